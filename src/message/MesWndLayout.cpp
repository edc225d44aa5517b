#include "message/MesWndLayout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>

#include "format/SnrBuffer.h"
#include "base/Trace.h"

namespace {

MesWndLayout& Layout() {
    static MesWndLayout layout;
    return layout;
}
bool gLayoutRead = false;

void SetName(std::array<char, 256>& dst, const char* s) {
    dst.fill(0);
    std::strncpy(dst.data(), s, dst.size() - 1);
}

}  // namespace

MesWndLayout::MesWndLayout() {
    Trace("MesWndLayout::MesWndLayout");
    SetName(partsName, "GAME_P.MGD");
    SetName(hitName, "GAME_C.BMP");
    SetName(nameName, "NAME_P.MGD");
    static constexpr int32_t kPos[kButtons][2] = {{180, 429}, {640, 441}, {666, 441}, {701, 451},
                                                  {749, 451}, {701, 472}, {701, 482}, {701, 493},
                                                  {701, 514}, {701, 535}, {701, 556}, {701, 577}};
    static constexpr int32_t kFirstPart[kButtons] = {2, 7, 12, 17, 22, 27, 27, 32, 42, 52, 57, 62};
    for (int i = 0; i < kButtons; ++i) {
        region[size_t(i)] = i;
        pos[size_t(i)] = {kPos[i][0], kPos[i][1]};
        const int count = (i == 7 || i == 8) ? 10 : 5;
        parts[size_t(i)].fill(0);
        for (int k = 0; k < count; ++k) parts[size_t(i)][size_t(k)] = kFirstPart[i] + k;
        for (auto& row : nav[size_t(i)]) row.fill(-1);
        navRows[size_t(i)] = 0;
    }
}

void MesWndLayout::Read(CSnrBuffer& f) {
    Trace("MesWndLayout::Read");
    constexpr int32_t kSection = 3;
    // Each entry is read into a scratch copy and taken only when whole.
    auto text = [&](int32_t id, std::array<char, 256>& dst) {
        std::array<char, 256> tmp {};
        f.SeekBegin(0);
        if (f.GetSetupParam(kSection, id, "S", std::span<char>(tmp))) dst = tmp;
    };
    auto nums = [&](int32_t id, int32_t* dst, int count) {
        std::array<int32_t, 10> tmp {};
        std::array<SnrSetupOut, 10> outs {tmp.data(), tmp.data() + 1, tmp.data() + 2, tmp.data() + 3,
                                          tmp.data() + 4, tmp.data() + 5, tmp.data() + 6, tmp.data() + 7,
                                          tmp.data() + 8, tmp.data() + 9};
        f.SeekBegin(0);
        const std::string format(size_t(count), 'N');
        if (f.GetSetupParam(kSection, id, format, std::span<const SnrSetupOut>(outs.data(), size_t(count))))
            std::memcpy(dst, tmp.data(), sizeof(int32_t) * size_t(count));
    };
    text(0, partsName);
    text(1, hitName);
    text(2, nameName);
    for (int i = 0; i < kButtons; ++i) {
        nums(10 + i, &region[size_t(i)], 1);
        nums(30 + i, pos[size_t(i)].data(), 2);
        nums(50 + i, parts[size_t(i)].data(), (i == 7 || i == 8) ? 10 : 5);
    }
    nums(90, &openTime, 1);
    nums(91, &pageTime, 1);
    nums(92, autoTime.data(), 3);
    nums(93, &saveTime, 1);
    nums(94, &loadTime, 1);
    nums(95, &systemTime, 1);
    nums(96, &confirmTime, 1);
    nums(97, titleTime.data(), 3);
    nums(98, exitTime.data(), 2);
    nums(110, area.data(), 4);
    nums(111, &lineSpacing, 1);
    nums(112, &charSpacing, 1);
    nums(113, &fontSize, 1);
    nums(114, wndPos.data(), 2);
    nums(115, &slide, 1);
    nums(116, namePos.data(), 2);
    nums(117, waitIcon.data(), 3);

    // Navigation rows: every entry of ids 70..81 in the whole file sets the
    // row its first number names.
    f.SeekBegin(0);
    for (; !f.IsFinish(); f.NextCommand()) {
        if (f.GetCmdID() != 0 || f.GetNumParam() != 8) continue;
        SnrParam p = f.GetParam();
        int32_t v[8];
        bool ok = true;
        for (int k = 0; k < 8 && ok; ++k, p = f.NextParam(p)) {
            ok = !f.IsStringParam(p);
            if (ok) v[k] = f.GetValueParam(p);
        }
        if (!ok || v[0] != kSection || v[1] < 70 || v[1] > 81 || v[2] < 0 || v[2] >= kNavRows) continue;
        const size_t c = size_t(v[1] - 70);
        nav[c][size_t(v[2])] = {v[3], v[4], v[5], v[6], v[7]};
        navRows[c] = std::max(navRows[c], v[2] + 1);
    }
    // Sizes the window depends on must stay usable.
    if (fontSize < 1) fontSize = 1;
    if (fontSize > 256) fontSize = 256;
    if (area[2] < area[0]) area[2] = area[0];
    if (area[3] < area[1]) area[3] = area[1];
    for (int k = 0; k < 4; ++k) area[size_t(k)] = std::clamp(area[size_t(k)], 0, 799);
    if (openTime < 0) openTime = 0;
    if (pageTime < 0) pageTime = 0;
}

const MesWndLayout& GetMesWndLayout() {
    Trace("GetMesWndLayout");
    return Layout();
}

void MesWndSetupStatic(bool force) {
    Trace("MesWndSetupStatic");
    if (gLayoutRead && !force) return;
    gLayoutRead = true;
    Layout() = MesWndLayout();
    auto file = std::make_unique<CSnrBuffer>();
    file->Initialize();
    if (file->Read("MESWND")) Layout().Read(*file);
}
