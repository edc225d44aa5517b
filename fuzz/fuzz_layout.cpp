// libFuzzer harness for layout files: the fuzzed bytes as a compiled layout
// file, read through the layout reader by the message window's table
// ("MESWND") and by a table with every kind of row a screen uses (numbers,
// texts, scan rows over id ranges).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/LayoutTable.h"
#include "format/SnrBuffer.h"
#include "message/MesWndLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSnrBuffer file;
    if (!file.ReadMemory("FUZZ", std::vector<uint8_t>(data, data + size))) return 0;

    MesWndLayout mes;
    mes.Read(file);

    // Section 0 and a few ids, as the system screens lay theirs out.
    std::array<char, 64> name {};
    std::array<int32_t, 4> rect {};
    std::array<int32_t, 2> one {};
    volatile int32_t sink = 0;
    int scanned = 0;
    CLayoutTable table(0);
    table.Text(0, name, "DEFAULT")
        .Numbers(1, rect, {1, 2, 3, 4})
        .Row(2, {LayoutValue(&one[0], 5), LayoutValue(std::span<char>(name.data(), 16), "X"), LayoutValue(&one[1], 6)})
        .Scan(10, 40, 3, [&](int32_t id, std::span<const int32_t> values) {
            ++scanned;
            for (int32_t v : values) sink = sink + v + id;
        })
        .Scan(50, 50, 0, [&](int32_t id, std::span<const int32_t>) { sink = sink + id; });
    table.SetDefaults();
    table.Read(file);
    sink = sink + name[63] + scanned;
    return 0;
}
