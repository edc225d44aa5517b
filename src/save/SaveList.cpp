// The gallery list "CGLIST" and the scene list "SCENELIST": compiled
// scenario files read at start-up from the scenario archive.

#include "resource/FileJoin.h"
#include "save/SaveData.h"
#include "save/SaveText.h"
#include "format/SnrBuffer.h"
#include "base/Trace.h"

// gCGList is indexed by group, then row, then variant; gCGRows counts each group's filled rows.
std::array<std::array<std::array<ListName, kCGVariants>, kCGRows>, kCGGroups> gCGList {};
std::array<int32_t, kCGGroups> gCGRows {};
// gSceneCount counts each group's filled names.
std::array<std::array<ListName, kScenesPerGroup>, kSceneGroups> gSceneList {};
std::array<int32_t, kSceneGroups> gSceneCount {};

namespace {

// The first parameter marking a list command; 0 must follow it.
constexpr int32_t kCGListMark = 100;
constexpr int32_t kSceneListMark = 101;
constexpr int kCGMaxParams = 24;

bool ReadList(CSnrBuffer& buffer, CFileJoin* archive, const char* name) {
    return archive ? buffer.Read(*archive, name) : buffer.Read(name);
}

}  // namespace

bool CSaveData::ReadCGList(CFileJoin* archive) {
    Trace("CSaveData::ReadCGList");
    // Tables are cleared first, so an unreadable list leaves them empty.
    for (auto& group : gCGList)
        for (auto& row : group) row.fill(ListName {});
    gCGRows.fill(0);
    CSnrBuffer buffer;
    if (!ReadList(buffer, archive, "CGLIST")) return false;
    for (; !buffer.IsFinish(); buffer.NextCommand()) {
        const int count = buffer.GetNumParam();
        // A CG command is the mark, 0, a name count and a group, then the names.
        if (count < 4 || count > kCGMaxParams) continue;
        SnrParam p = buffer.GetParam();
        int32_t head[4];
        bool numbers = true;
        for (int32_t& v : head) {
            numbers = numbers && !buffer.IsStringParam(p);
            v = buffer.GetValueParam(p);
            p = buffer.NextParam(p);
        }
        if (!numbers || head[0] != kCGListMark || head[1] != 0) continue;
        const int32_t names = head[2], group = head[3];
        // Commands for a full or unknown group are dropped.
        if (names < 1 || group < 0 || group >= kCGGroups || gCGRows[size_t(group)] >= kCGRows) continue;
        auto& row = gCGList[size_t(group)][size_t(gCGRows[size_t(group)])];
        // The smallest of the claimed count, the parameters left and kCGVariants. For example, a
        // count of 3 with 6 parameters takes 2.
        const int take = std::min({names, count - 4, kCGVariants});
        // Copying stops at the first non-string, but the row is still counted.
        for (int i = 0; i < take && buffer.IsStringParam(p); ++i, p = buffer.NextParam(p))
            savetext::CopyField(row[size_t(i)], buffer.GetStringParam(p));
        ++gCGRows[size_t(group)];
    }
    // True even when nothing matched; false only when the list cannot be read.
    return true;
}

bool CSaveData::ReadSceneList(CFileJoin* archive) {
    Trace("CSaveData::ReadSceneList");
    for (auto& group : gSceneList) group.fill(ListName {});
    gSceneCount.fill(0);
    CSnrBuffer buffer;
    if (!ReadList(buffer, archive, "SCENELIST")) return false;
    for (; !buffer.IsFinish(); buffer.NextCommand()) {
        // A scene command is exactly the mark, 0, a group and a name.
        if (buffer.GetNumParam() != 4) continue;
        SnrParam p = buffer.GetParam();
        int32_t head[3];
        bool numbers = true;
        for (int32_t& v : head) {
            numbers = numbers && !buffer.IsStringParam(p);
            v = buffer.GetValueParam(p);
            p = buffer.NextParam(p);
        }
        if (!numbers || head[0] != kSceneListMark || head[1] != 0 || !buffer.IsStringParam(p)) continue;
        const int32_t group = head[2];
        if (group < 0 || group >= kSceneGroups || gSceneCount[size_t(group)] >= kScenesPerGroup) continue;
        const char* name = buffer.GetStringParam(p);
        if (!name || !*name) continue;  // an empty name would end the group
        savetext::CopyField(gSceneList[size_t(group)][size_t(gSceneCount[size_t(group)])], name);
        ++gSceneCount[size_t(group)];
    }
    return true;
}
