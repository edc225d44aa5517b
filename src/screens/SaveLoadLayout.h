#pragma once
// The save/load screen's look from the layout file "SAVELOAD" (section 4),
// read once for the whole run (format/LayoutFile.h); an entry the file does not give keeps its
// default.

#include <array>
#include <cstdint>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct SaveLoadLayout {
    static constexpr int kMaxPages = 5;
    static constexpr int kMaxSlots = 20;              // per page
    static constexpr int kControls = 6 + kMaxSlots;   // return, five pages, slots
    static constexpr int kNavRows = 256;
    static constexpr int kStates = 5;

    // The font and place of one caption (ids 240, 241, 243).
    struct Caption {
        int32_t x = 0, y = 0, shadowX = 0, shadowY = 0;
        std::array<char, 256> face {};
        int32_t height = 0, weight = 0;
    };

    std::array<char, 256> saveImage {};   // id 0
    std::array<char, 256> loadImage {};   // id 1
    std::array<char, 256> partsName {};   // id 2
    std::array<char, 256> hitName {};     // id 3
    std::array<int32_t, kControls> region {};                  // ids 10..35
    std::array<std::array<int32_t, 2>, kControls> pos {};      // ids 50..75
    std::array<std::array<int32_t, 5>, kControls> parts {};    // ids 100..125
    // ids 150..175: navigation row k of control c: up, down, left, right, Tab
    // (-1 where the file gives none).
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kControls> nav {};
    std::array<int32_t, kControls> navRows {};
    int32_t returnTime = 0;                 // 200
    int32_t noTime = 0;                     // 201
    int32_t savedTime = 0;                  // 202
    std::array<int32_t, 2> loadTime {};     // 203
    std::array<int32_t, 2> pages {};        // 210: pages, slots per page
    // ids 220..234: four bytes each, packed first to last into bits 31..0.
    std::array<std::array<int32_t, 4>, kStates> textColor {};
    std::array<std::array<int32_t, 4>, kStates> thumbColor {};
    std::array<std::array<int32_t, 4>, kStates> shadowColor {};
    Caption number;                         // 240
    Caption subTitle;                       // 241
    std::array<int32_t, 4> thumb {};        // 242: x, y, width, height
    Caption date;                           // 243

    SaveLoadLayout();
    // Reads the entries of a layout file over the defaults.
    void Read(CSnrBuffer& file);
    CLayoutTable Table();

    int32_t PageCount() const { return pages[0]; }
    int32_t SlotsPerPage() const { return pages[1]; }
    static uint32_t Pack(const std::array<int32_t, 4>& c) {
        return uint32_t(c[0] & 0xFF) << 24 | uint32_t(c[1] & 0xFF) << 16 | uint32_t(c[2] & 0xFF) << 8 |
               uint32_t(c[3] & 0xFF);
    }
};

// The layout file "SAVELOAD" and the run's layout read from it.
CLayoutFile<SaveLoadLayout>& SaveLoadLayoutFile();
const SaveLoadLayout& GetSaveLoadLayout();
