#pragma once
// The title screen's look from the layout file "TITLE" (section 0), read once
// for the whole run (format/LayoutFile.h); an entry the file does not give
// keeps its default.

#include <array>
#include <cstdint>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct TitleLayout {
    // The menu: five entries unless the file lists its own (id 5), at most
    // kButtons. Entry i reads its button from ids 10+i, 20+i, 30+i and 40+i
    // for the first five and from ids 100+i, 120+i, 140+i and 160+i after.
    static constexpr int kClassicButtons = 5;
    static constexpr int kButtons = 20;
    static constexpr int kNavRows = 256;
    using Name = std::array<char, 256>;

    // A menu entry: what it opens ("START", "END", or a screen of the screen
    // table) and its fade in ms (-1: the entry's own time row, else the
    // screen's).
    struct Entry {
        Name name {};
        int32_t fade = -1;
    };

    // id 0: first picture, its entry rule, second picture, its rule, menu
    // background, its rule ("" rule: a plain fade).
    std::array<Name, 6> pictures {};
    Name partsName {};   // 1: logo (part 0) and the buttons' parts
    Name hitName {};     // 2
    Name musicName {};   // 3
    Name movieName {};   // 4
    // 5, once per entry: entry index, fade ms, name.
    std::array<Entry, kButtons> menu {};
    int32_t menuCount = 0;
    std::array<int32_t, kButtons> region {};                 // 10..14, 105..119
    std::array<std::array<int32_t, 2>, kButtons> pos {};     // 20..24, 125..139
    std::array<std::array<int32_t, 5>, kButtons> parts {};   // 30..34, 145..159
    // 40..44, 165..179: navigation row k of button b: up, down, left, right,
    // Tab (-1 none).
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

    // The ids of entry `b`'s rows: region, position, parts, navigation.
    static int32_t RegionId(int b) { return b < kClassicButtons ? 10 + b : 100 + b; }
    static int32_t PosId(int b) { return b < kClassicButtons ? 20 + b : 120 + b; }
    static int32_t PartsId(int b) { return b < kClassicButtons ? 30 + b : 140 + b; }
    static int32_t NavId(int b) { return b < kClassicButtons ? 40 + b : 160 + b; }
    // The fade into what entry `b` opens: its own, else the time row of the
    // classic entries (LOAD 62, OMAKE 63, OPTION 64), else `screenFade`.
    int32_t EntryFade(int b, int32_t screenFade) const;

    // The picture names by what they are.
    const char* Picture(int imageNo) const { return pictures[size_t(imageNo * 2)].data(); }
    const char* Rule(int imageNo) const { return pictures[size_t(imageNo * 2 + 1)].data(); }
};

// The layout file "TITLE" and the run's title layout read from it.
CLayoutFile<TitleLayout>& TitleLayoutFile();
const TitleLayout& GetTitleLayout();
