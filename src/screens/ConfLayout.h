#pragma once
// The confirmation screen's look from the layout file "CONF" (section 1),
// read once for the whole run (format/LayoutFile.h); an entry the file does
// not give keeps its default.

#include <array>
#include <cstdint>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"

class CSnrBuffer;

struct ConfLayout {
    static constexpr int kQuestions = 5;
    static constexpr int kButtons = 2;
    static constexpr int kNavRows = 256;

    std::array<std::array<char, 256>, kQuestions> question {};  // ids 0..4
    std::array<char, 256> partsName {};                         // id 5
    // id 6: the buttons' hit map. The layout gives it no entry of its own (the
    // parts image's id would have set both), so it takes the next free id; an
    // empty name makes the buttons hit by their parts' shapes.
    std::array<char, 256> hitName {};
    std::array<int32_t, kButtons> region {};                // ids 10, 11
    std::array<std::array<int32_t, 2>, kButtons> pos {};    // ids 20, 21
    std::array<std::array<int32_t, 5>, kButtons> parts {};  // ids 30, 31
    // ids 40, 41: navigation row k: up, down, left, right, Tab (-1 none).
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kButtons> nav {};
    std::array<int32_t, kButtons> navRows {};

    ConfLayout();
    void Read(CSnrBuffer& file);
    CLayoutTable Table();
};

// The layout file "CONF" and the run's layout read from it.
CLayoutFile<ConfLayout>& ConfLayoutFile();
const ConfLayout& GetConfLayout();
