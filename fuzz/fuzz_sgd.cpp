// libFuzzer harness: the SGD decoder alone. The first four bytes choose the
// picture size (up to 256 × 256), the rest is the SGD stream. A decoded
// stream is re-encoded and must decode to the same pixels.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "resource/Sgd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t w = size_t(data[0]) + 1, h = size_t(data[1]) + 1;
    std::vector<uint32_t> pixels(w * h);
    size_t used = 0;
    if (!sgd::Decode(std::span<const uint8_t>(data + 4, size - 4), pixels.data(), pixels.size(), used)) return 0;
    if (used > size - 4) abort();
    if (data[2] & 1) {
        const std::vector<uint8_t> again = sgd::Encode(pixels.data(), pixels.size());
        std::vector<uint32_t> back(pixels.size());
        if (!sgd::Decode(again, back.data(), back.size(), used) || back != pixels || used != again.size()) abort();
    }
    return 0;
}
