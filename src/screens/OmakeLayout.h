#pragma once
// The extras screen's look from the layout file "OMAKE" (section 5), read once
// for the whole run (format/LayoutFile.h); an entry the file does not give
// keeps its default. The music list of the music room and the item picture
// sets are part of it.

#include <array>
#include <cstdint>
#include <vector>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct OmakeLayout {
    static constexpr int kModes = 2;
    static constexpr int kCtrls = 66;
    static constexpr int kMusic = 100;
    static constexpr int kChars = 20;
    static constexpr int kPages = 10;
    static constexpr int kItemsMax = 30;
    static constexpr int kNameSize = 256;
    using Name = std::array<char, kNameSize>;
    using NavRow = std::array<int32_t, 5>;  // up, down, left, right, Tab

    struct Mode {
        Name back {};   // 10 / 20
        Name parts {};  // 11 / 21
        Name hit {};    // 12 / 22
        std::array<int32_t, kCtrls> region {};               // 100.. / 200..
        std::array<std::array<int32_t, 2>, kCtrls> pos {};   // 300.. / 400..
        std::array<std::array<int32_t, 5>, kCtrls> parts5 {};  // 500.. / 600..
        std::array<std::vector<NavRow>, kCtrls> nav;          // 700.. / 800..
        int32_t itemsPerPage = 0;                             // 1100 / 1101
        int32_t charCount = 0;                                // 1200 / 1201
        std::array<int32_t, 2> titlePos {};                   // 1300 / 1301
    };

    Name musicTitle {};  // 0
    std::array<Mode, kModes> mode;
    int32_t leaveFade = 0;                // 1000
    int32_t viewFade = 0;                 // 1001
    std::array<int32_t, 2> replayFade {};  // 1002
    Name viewScenario {};                 // 1400: name, then the three variables
    std::array<int32_t, 3> viewVars {};
    int32_t allOpen = 0;                  // 1500
    // The music room's pieces (id 1): 100 names, "" for none. The pieces are
    // the names from number 0 up to the first empty one. When the file names
    // any piece, the list is the file's.
    std::array<Name, kMusic> musicList {};
    // The item buttons' picture set per mode, character and page (ids 13, 23).
    std::array<std::array<std::array<Name, kPages>, kChars>, kModes> itemParts {};

    OmakeLayout();
    // Reads the entries of a layout file over the defaults.
    void Read(CSnrBuffer& file);
    CLayoutTable Table();
};

// The layout file "OMAKE" and the run's layout read from it.
CLayoutFile<OmakeLayout>& OmakeLayoutFile();
const OmakeLayout& GetOmakeLayout();
