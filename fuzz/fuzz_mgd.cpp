// libFuzzer harness: the MGD picture reader (header, raw/SGD/PNG pixel data,
// element block) on arbitrary bytes.

#include <cstdint>
#include <span>

#include "resource/DIBSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Large pictures only cost time under the sanitizers (their refusal above
    // 16 M pixels is a unit test); keep the run fast.
    if (size >= 16 && size_t(data[12] | data[13] << 8) * size_t(data[14] | data[15] << 8) > (1u << 18)) return 0;
    CDIBSprite sprite;
    if (sprite.Decode(std::span<const uint8_t>(data, size))) {
        // A decoded picture is fully readable and its elements are in range.
        volatile uint32_t sum = 0;
        const uint32_t* bits = sprite.GetBits();
        const size_t count = size_t(sprite.GetWidth()) * size_t(sprite.GetHeight());
        for (size_t i = 0; i < count; i += 97) sum = sum + bits[i];
        for (int i = 0; i <= sprite.GetElementCount(); ++i) {
            VertexSet v;
            sprite.SetVertex(v, i, 0, 0, 0xFFFFFFFF);
        }
    }
    return 0;
}
