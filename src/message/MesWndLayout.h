#pragma once
// The message window's look from the layout file "MESWND" (section 3), read
// once for the whole run; an entry the file does not give keeps its default.

#include <array>
#include <cstdint>

class CSnrBuffer;

struct MesWndLayout {
    static constexpr int kButtons = 12;
    static constexpr int kNavRows = 256;

    std::array<char, 256> partsName {};   // id 0
    std::array<char, 256> hitName {};     // id 1
    std::array<char, 256> nameName {};    // id 2
    std::array<int32_t, kButtons> region {};                    // ids 10..21
    std::array<std::array<int32_t, 2>, kButtons> pos {};        // ids 30..41
    std::array<std::array<int32_t, 10>, kButtons> parts {};     // ids 50..61 (checks: ten)
    // ids 70..81: navigation row k of control c: up, down, left, right, Tab.
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kButtons> nav {};
    std::array<int32_t, kButtons> navRows {};  // rows given (highest + 1)
    int32_t openTime = 500;                     // 90
    int32_t pageTime = 1000;                    // 91
    std::array<int32_t, 3> autoTime {100, 2000, 8000};  // 92: per character, minimum, maximum
    int32_t saveTime = 300, loadTime = 300, systemTime = 300, confirmTime = 300;  // 93..96
    std::array<int32_t, 3> titleTime {1000, 1000, 300};  // 97
    std::array<int32_t, 2> exitTime {1000, 300};         // 98
    std::array<int32_t, 4> area {8, 8, 645, 116};        // 110
    int32_t lineSpacing = 4;                             // 111
    int32_t charSpacing = 1;                             // 112
    int32_t fontSize = 24;                               // 113
    std::array<int32_t, 2> wndPos {15, 469};             // 114
    int32_t slide = 200;                                 // 115
    std::array<int32_t, 2> namePos {15, 427};            // 116
    std::array<int32_t, 3> waitIcon {67, 663, 563};      // 117: part, x, y

    MesWndLayout();
    // Reads the entries of a layout file over the defaults.
    void Read(CSnrBuffer& file);
};

// The run's layout: defaults until SetupStatic has read "MESWND".
const MesWndLayout& GetMesWndLayout();
// Reads "MESWND" from the MSD archive (once; again with `force`).
void MesWndSetupStatic(bool force = false);
