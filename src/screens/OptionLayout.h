#pragma once
// The option screen's look from the layout file "OPTION" (section 2), read
// once for the whole run (format/LayoutFile.h); an entry the file does not give keeps its default.

#include <array>
#include <cstdint>
#include <vector>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct OptionLayout {
    static constexpr int kCtrls = 38;
    static constexpr int kPage0Ctrls = 20;
    static constexpr int kScrollBars = 8;
    static constexpr int kNameSize = 256;
    using Name = std::array<char, kNameSize>;
    using NavRow = std::array<int32_t, 5>;  // up, down, left, right, Tab

    Name page0Name {};    // id 0
    Name parts0Name {};   // id 1
    Name hit0Name {};     // id 2
    Name testSEName {};   // id 3
    Name testVoiceName {};  // id 4
    Name page1Name {};    // id 5
    Name parts1Name {};   // id 6
    Name hit1Name {};     // id 7
    Name charName {};     // id 8
    std::array<int32_t, kCtrls> region {};                    // ids 10..47
    std::array<std::array<int32_t, 2>, kCtrls> pos {};        // ids 50..87
    std::array<std::array<int32_t, 10>, kCtrls> parts {};     // ids 90..127
    // ids 130..149: the rows the file gives for controls 0..19, indexed by
    // row number (rows the file skips lead nowhere).
    std::array<std::vector<NavRow>, kPage0Ctrls> nav;
    // ids 170..177: scroll bars 4, 5, 8, 12, 16, 30, 31, 32: direction, margins.
    std::array<std::array<int32_t, 3>, kScrollBars> scroll {};
    int32_t cancelFade = 0;                  // 210
    int32_t charCount = 0;                   // 211
    std::array<int32_t, 4> sampleArea {};    // 212: x, y, width, height
    Name sampleText {};                      // 213 (Shift-JIS)
    int32_t sampleFont = 0;                  // 214
    std::array<int32_t, 2> sampleShadow {};  // 215
    std::array<int32_t, 2> namePos {};       // 216
    std::array<uint8_t, 256> voiceSwitch {}; // 217: character, offered

    OptionLayout();
    // Reads the entries of a layout file over the defaults.
    void Read(CSnrBuffer& file);
    // The layout table of "OPTION" bound to this object's members.
    CLayoutTable Table();
    // Whether control `id` is a scroll bar, and its index in `scroll` (-1 none).
    static int ScrollIndex(int id);
};

// The layout file "OPTION" and the run's layout read from it. Reading it also
// tells the save data how many characters' settings it keeps.
CLayoutFile<OptionLayout>& OptionLayoutFile();
const OptionLayout& GetOptionLayout();
