#pragma once
// A built game folder as the checker sees it: the six archives through the
// engine's own reader, the compiled scenarios and their line maps.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format/SnrBuffer.h"
#include "format/SnrLineMap.h"
#include "resource/FileJoin.h"

namespace gamecheck {

enum Archive { kData, kMgd, kMsd, kSe, kBgm, kVoice };
const char* ArchiveName(int archive);

class GameFiles {
public:
    // False with `error` set when the folder lacks an archive.
    bool Open(const std::string& folder, std::string& error);

    // Whether `archive` holds `name` (the archive's extension added to a
    // name without one, as the engine does).
    bool Has(int archive, const std::string& name);
    bool ReadWhole(int archive, const std::string& name, std::vector<uint8_t>& out);

    // The compiled scenarios by name without ".MSD", in name order; layout
    // files (whose records are LAYOUT rows) are left out.
    const std::vector<std::string>& Scenarios() const { return mScenarios; }
    // The layout files (and lists) by name, in name order.
    const std::vector<std::string>& Layouts() const { return mLayouts; }
    // A scenario's buffer (read once), or null when the archive has none.
    CSnrBuffer* Scenario(const std::string& name);
    // "file:line" of a record, or "NAME.MSD@position" without a line map.
    std::string Place(const std::string& scenario, uint32_t position);
    bool HasLineMaps() const { return mLineMaps; }

private:
    std::array<std::unique_ptr<CFileJoin>, 6> mJoins;
    std::vector<std::string> mScenarios;
    std::vector<std::string> mLayouts;
    std::map<std::string, std::unique_ptr<CSnrBuffer>> mBuffers;
    std::map<std::string, std::unique_ptr<CSnrLineMap>> mMaps;
    bool mLineMaps = false;
};

}  // namespace gamecheck
