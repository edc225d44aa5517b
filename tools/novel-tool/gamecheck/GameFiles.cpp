/*
 * Opens the six archives of a game folder with the engine's archive reader, sorts the compiled MSD
 * entries into scenarios and layout files, and serves lookups, whole reads, scenario buffers and
 * "file:line" places. Open must succeed before any other call, because Has, ReadWhole and Scenario
 * index mJoins directly. Scenario reads each buffer and its line map once and caches both by name.
 * A failed read is cached as null, so it is not retried. Place goes through the same cache, so it
 * can be called before Scenario.
 */
#include "gamecheck/GameFiles.h"

#include <algorithm>

#include "resource/ArchiveFormat.h"
#include "resource/ArchivePath.h"

namespace gamecheck {

namespace {
constexpr const char* kNames[6] = {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"};
}

// An index outside 0..5 gives "?" instead of reading past kNames.
const char* ArchiveName(int archive) { return archive >= 0 && archive < 6 ? kNames[archive] : "?"; }

bool GameFiles::Open(const std::string& folder, std::string& error) {
    std::string dir = folder;
    // The archive names are appended directly to this folder, so it needs a trailing slash.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    for (int i = 0; i < 6; ++i) {
        mJoins[size_t(i)] = std::make_unique<CFileJoin>();
        if (!mJoins[size_t(i)]->Initialize(dir.c_str(), kNames[i], archive::DefaultExtFor(kNames[i]).c_str())) {
            error = dir + kNames[i] + " cannot be read: " + dir +
                    " is not a game folder (novel-tool build makes one: DATA, MGD, MSD, SE, BGM, VOICE and Novel.ini)";
            return false;
        }
    }
    for (const CFileJoin::EntryInfo& e : mJoins[kMsd]->ListEntries()) {
        const std::string& n = e.name;
        // Any ".MAP" entry marks the game as having line maps, whichever scenario it belongs to.
        if (n.size() > 4 && archive::CompareName(n.substr(n.size() - 4), ".MAP") == 0) mLineMaps = true;
        if (n.size() <= 4 || archive::CompareName(n.substr(n.size() - 4), ".MSD") != 0) continue;
        const std::string name = n.substr(0, n.size() - 4);
        CSnrBuffer* b = Scenario(name);
        if (!b) continue;
        // A record whose first command id is 0 marks a layout file. An empty buffer, or one that
        // cannot be positioned, is listed as a scenario.
        const bool layout = b->SeekBegin(0) && !b->IsFinish() && b->GetCmdID() == 0;
        (layout ? mLayouts : mScenarios).push_back(name);
    }
    // Sorting gives a name order that does not depend on the order of the archive table.
    std::sort(mScenarios.begin(), mScenarios.end());
    std::sort(mLayouts.begin(), mLayouts.end());
    return true;
}

bool GameFiles::Has(int archive, const std::string& name) {
    // An empty name is never looked up; any nonzero handle from OpenMulti counts as present.
    return !name.empty() && mJoins[size_t(archive)]->OpenMulti(name.c_str()) != 0;
}

bool GameFiles::ReadWhole(int archive, const std::string& name, std::vector<uint8_t>& out) {
    return mJoins[size_t(archive)]->ReadWhole(name.c_str(), out);
}

CSnrBuffer* GameFiles::Scenario(const std::string& name) {
    auto it = mBuffers.find(name);
    if (it != mBuffers.end()) return it->second.get();
    auto buffer = std::make_unique<CSnrBuffer>();
    buffer->Initialize();
    // The entry is still stored below when the read fails, so the next call returns null from the
    // cache.
    if (!buffer->Read(*mJoins[kMsd], name.c_str())) buffer.reset();
    auto map = std::make_unique<CSnrLineMap>();
    std::vector<uint8_t> bytes;
    // A missing or unreadable map is stored as null, and Place then falls back to the position
    // form.
    if (!ReadWhole(kMsd, CSnrLineMap::MapName(name.c_str()), bytes) || !map->Read(bytes)) map.reset();
    mMaps[name] = std::move(map);
    return (mBuffers[name] = std::move(buffer)).get();
}

std::string GameFiles::Place(const std::string& scenario, uint32_t position) {
    Scenario(scenario);
    const auto it = mMaps.find(scenario);
    if (it != mMaps.end() && it->second) {
        const std::string place = it->second->Find(position);
        if (!place.empty()) return place;
    }
    // For example, a record at position 120 in START without a map gives "START.MSD@120".
    return scenario + ".MSD@" + std::to_string(position);
}

}  // namespace gamecheck
