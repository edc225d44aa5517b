#pragma once
// The message window's look from the layout file "MESWND" (section 3), read
// once for the whole run (format/LayoutFile.h); an entry the file does not
// give keeps its default.

#include <array>
#include <cstdint>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct MesWndLayout {
    static constexpr int kButtons = 12;
    static constexpr int kNavRows = 256;

    // Defaults and ids are those of Table().
    std::array<char, 256> partsName {};   // id 0
    std::array<char, 256> hitName {};     // id 1
    std::array<char, 256> nameName {};    // id 2
    std::array<int32_t, kButtons> region {};                    // ids 10..21
    std::array<std::array<int32_t, 2>, kButtons> pos {};        // ids 30..41
    std::array<std::array<int32_t, 10>, kButtons> parts {};     // ids 50..61 (checks: ten)
    // ids 70..81: navigation row k of control c: up, down, left, right, Tab
    // (-1 where the file gives none).
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kButtons> nav {};
    std::array<int32_t, kButtons> navRows {};  // rows given (highest + 1)
    int32_t openTime = 0;                       // 90
    int32_t pageTime = 0;                       // 91
    std::array<int32_t, 3> autoTime {};         // 92: per character, minimum, maximum
    int32_t saveTime = 0, loadTime = 0, systemTime = 0, confirmTime = 0;  // 93..96
    std::array<int32_t, 3> titleTime {};        // 97
    std::array<int32_t, 2> exitTime {};         // 98
    std::array<int32_t, 4> area {};             // 110
    int32_t lineSpacing = 0;                    // 111
    int32_t charSpacing = 0;                    // 112
    int32_t fontSize = 0;                       // 113
    std::array<int32_t, 2> wndPos {};           // 114
    int32_t slide = 0;                          // 115
    std::array<int32_t, 2> namePos {};          // 116
    std::array<int32_t, 3> waitIcon {};         // 117: part, x, y

    // The defaults of Table(); no navigation rows.
    MesWndLayout();
    // Reads the entries of a layout file over the defaults.
    void Read(CSnrBuffer& file);
    // The layout table of "MESWND" bound to this object's members.
    CLayoutTable Table();
};

// The layout file "MESWND" and the run's layout read from it.
CLayoutFile<MesWndLayout>& MesWndLayoutFile();
const MesWndLayout& GetMesWndLayout();
