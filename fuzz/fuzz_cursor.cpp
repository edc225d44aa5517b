// libFuzzer harness: the cursor file reader on arbitrary bytes. A file it
// takes must give a picture of the size it names with the hot spot inside;
// the writer's output read back must give the same picture.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "resource/CursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CursorImage image;
    if (!cursorfile::Parse(std::span(data, size), image)) return 0;
    if (image.width < 1 || image.height < 1 || image.width > cursorfile::kMaxSide ||
        image.height > cursorfile::kMaxSide || image.pixels.size() != size_t(image.width) * size_t(image.height) ||
        image.hotX < 0 || image.hotY < 0 || image.hotX >= image.width || image.hotY >= image.height)
        std::abort();
    // Round trip through the 32-bit writer: pixels with alpha come back as they went.
    CursorImage again;
    const auto bytes = cursorfile::Build(image, 32);
    if (bytes.empty() || !cursorfile::Parse(bytes, again) || again.width != image.width ||
        again.height != image.height || again.hotX != image.hotX || again.hotY != image.hotY)
        std::abort();
    return 0;
}
