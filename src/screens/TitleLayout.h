#pragma once
// The title screen's look from the layout file "TITLE" (section 0), read once
// for the whole run; an entry the file does not give keeps its default.

#include <array>
#include <cstdint>

#include "format/LayoutTable.h"

class CSnrBuffer;

struct TitleLayout {
    static constexpr int kButtons = 5;
    static constexpr int kNavRows = 256;
    using Name = std::array<char, 256>;

    // id 0: first picture, its entry rule, second picture, its rule, menu
    // background, its rule ("" rule: a plain fade).
    std::array<Name, 6> pictures {};
    Name partsName {};   // 1: logo (part 0) and the buttons' parts
    Name hitName {};     // 2
    Name musicName {};   // 3
    Name movieName {};   // 4
    std::array<int32_t, kButtons> region {};                 // 10..14
    std::array<std::array<int32_t, 2>, kButtons> pos {};     // 20..24
    std::array<std::array<int32_t, 5>, kButtons> parts {};   // 30..34
    // 40..44: navigation row k of button b: up, down, left, right, Tab (-1 none).
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kButtons> nav {};
    std::array<int32_t, kButtons> navRows {};
    std::array<int32_t, 5> logo {};      // 50: x, y, extra width, extra height, zoom ms
    std::array<int32_t, 2> opening {};   // 60: into the opening, first and second stage
    std::array<int32_t, 2> startTime {}; // 61
    int32_t loadTime = 0;                // 62
    int32_t omakeTime = 0;               // 63
    int32_t optionTime = 0;              // 64
    std::array<int32_t, 3> endTime {};   // 65: into the question, yes, no
    int32_t idleTime = 0;                // 66: ms on the menu before the opening again

    TitleLayout();
    void Read(CSnrBuffer& file);
    CLayoutTable Table();

    // The picture names by what they are.
    const char* Picture(int imageNo) const { return pictures[size_t(imageNo * 2)].data(); }
    const char* Rule(int imageNo) const { return pictures[size_t(imageNo * 2 + 1)].data(); }
};

// The run's title layout: defaults until TitleSetupStatic has read "TITLE".
const TitleLayout& GetTitleLayout();
// Reads "TITLE" from the MSD archive (once; again with `force`).
void TitleSetupStatic(bool force = false);
// Whether the game has the layout file "TITLE" (after TitleSetupStatic).
bool TitleLayoutFound();
