// libFuzzer harness for compiled scenario files: reads the fuzzed bytes with
// CSnrBuffer and walks them command by command with every decoder.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "format/SnrBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The value list and string table are static, so they are filled once and shared by every
    // input; each value starts as 3.
    static std::vector<int32_t> values(CSnrBuffer::kValueCount, 3);
    static char strings[CSnrBuffer::kStringCount][CSnrBuffer::kStringSize];
    static bool init = false;
    if (!init) {
        // Filling every string to its full size with 'x' leaves no terminator, so a decoder that
        // reads a string without its own bound runs past its slot.
        for (auto& s : strings) std::memset(s, 'x', sizeof s);  // no terminators: worst case
        init = true;
    }
    CSnrBuffer buf;
    if (!buf.ReadMemory("FUZZ", std::vector<uint8_t>(data, data + size))) return 0;
    buf.SetValList(values);
    for (int i = 0; i < CSnrBuffer::kStringCount; ++i) buf.SetStrList(i, strings[i]);

    volatile uint32_t sink = 0;
    // The step cap stops the walk on a scenario whose commands never reach the finish.
    for (int steps = 0; !buf.IsFinish() && steps < 100000; ++steps) {
        sink = sink + buf.GetCmdID();
        const int count = buf.GetNumParam();
        SnrParam p = buf.GetParam();
        for (int i = 0; i <= count; ++i, p = buf.NextParam(p)) {
            sink = sink + uint32_t(buf.IsStringParam(p));
            sink = sink + uint32_t(buf.GetValueParam(p));
            sink = sink + uint32_t(std::strlen(buf.GetStringParam(p)));
        }
        buf.NextCommand();
    }
    // Label jumps are capped at 1000; label -1 and point 0 of each load table are tried as well,
    // whatever the file holds.
    for (uint32_t n = 0; n < buf.GetLabelCount() && n < 1000; ++n) buf.JumpToLabel(int32_t(n));
    for (int t = 0; t < CSnrBuffer::kLoadTableCount; ++t) buf.JumpToLoadPoint(t, 0);
    buf.JumpToLabel(-1);
    buf.SeekBegin(0);
    int32_t a, b;
    char text[16];
    uint8_t flag;
    // Each format letter pairs with one output argument in order: here an int32_t, a byte and a
    // 16-byte text.
    buf.GetSetupParam(0, 0, "NBS", &a, &flag, text);
    buf.SeekBegin(0);
    buf.GetSetupParam(1, 2, "NN", &a, &b);
    // The block holds the save header plus four bytes per return-stack entry.
    uint8_t block[CSnrBuffer::kSaveHeaderSize + 4 * CSnrBuffer::kReturnStackSize];
    buf.Save(block);
    return 0;
}
