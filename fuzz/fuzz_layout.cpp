// libFuzzer harness for layout files: the fuzzed bytes as a compiled layout
// file, read through the layout reader by the message window's, the title's
// and the save screen's tables and by a table with every kind of row a
// screen uses (numbers, coordinates, texts, scan rows over id ranges).
// Coordinates must come out within the layout's limit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "format/LayoutTable.h"
#include "format/SnrBuffer.h"
#include "message/MesWndLayout.h"
#include "screens/SaveLoadLayout.h"
#include "screens/TitleLayout.h"

namespace {

void CheckPlace(std::span<const int32_t> values) {
    for (int32_t v : values)
        if (v < -kLayoutCoordLimit || v > kLayoutCoordLimit) std::abort();
}

template <class Places>
void CheckPlaces(const Places& places) {
    for (const auto& p : places) CheckPlace(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSnrBuffer file;
    if (!file.ReadMemory("FUZZ", std::vector<uint8_t>(data, data + size))) return 0;

    MesWndLayout mes;
    mes.Read(file);
    CheckPlaces(mes.pos);
    TitleLayout title;
    title.Read(file);
    CheckPlaces(title.pos);
    SaveLoadLayout saveLoad;
    saveLoad.Read(file);
    CheckPlaces(saveLoad.pos);
    CheckPlace(saveLoad.thumb);

    // Section 0 and a few ids, as the system screens lay theirs out.
    std::array<char, 64> name {};
    std::array<int32_t, 4> rect {};
    std::array<int32_t, 2> one {};
    std::array<int32_t, 2> place {};
    volatile int32_t sink = 0;
    int scanned = 0;
    CLayoutTable table(0);
    table.Text(0, name, "DEFAULT")
        .Numbers(1, rect, {1, 2, 3, 4})
        .Coords(3, place, {7, 8})
        .Row(2, {LayoutValue(&one[0], 5), LayoutValue(std::span<char>(name.data(), 16), "X"), LayoutValue(&one[1], 6)})
        .Scan(10, 40, 3, [&](int32_t id, std::span<const int32_t> values) {
            ++scanned;
            for (int32_t v : values) sink = sink + v + id;
        })
        .Scan(50, 50, 0, [&](int32_t id, std::span<const int32_t>) { sink = sink + id; });
    table.SetDefaults();
    table.Read(file);
    CheckPlace(place);
    sink = sink + name[63] + scanned;
    return 0;
}
