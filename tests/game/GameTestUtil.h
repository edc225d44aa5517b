#pragma once
// Helpers of the game-object tests: the headless platform on the virtual
// clock with a clean key state, and 8-bit bitmaps for hit maps.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "base/ByteIO.h"

namespace gametest {

// Headless platform, virtual clock, every key up and the cursor at (0, 0).
class PlatformScope {
public:
    PlatformScope() {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        plat::Startup(o);
        ResetKeys();
        std::string error;
        plat::ParseInputScript("", error);  // no scripted events left from another test
    }
    ~PlatformScope() {
        ResetKeys();
        plat::Shutdown();
    }
    static void ResetKeys() {
        for (int vk = 0; vk < 256; ++vk) plat::SetKeyState(vk, false);
        plat::SetCursorPos(0, 0);
    }
};

// A Windows bitmap file: 14-byte file header, 40-byte information header,
// 256 palette entries, then rows of `width` bytes (bits 8) or more.
// `pixel(x, y)` gives the region number of screen row y (0 = top).
template <class Pixel>
std::vector<uint8_t> MakeBitmap(int32_t width, int32_t height, uint16_t bits, Pixel pixel) {
    const int32_t rows = height < 0 ? -height : height;
    const uint32_t bytesPerPixel = bits / 8 ? bits / 8 : 1;
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    std::vector<uint8_t> f(1078 + rowBytes * size_t(rows), 0);
    f[0] = 'B';
    f[1] = 'M';
    byteio::Put32(&f[2], uint32_t(f.size()));
    byteio::Put32(&f[10], 1078);
    byteio::Put32(&f[14], 40);
    byteio::Put32(&f[18], uint32_t(width));
    byteio::Put32(&f[22], uint32_t(height));
    byteio::Put16(&f[26], 1);
    byteio::Put16(&f[28], bits);
    for (int32_t j = 0; j < rows; ++j) {
        const int32_t screenRow = height > 0 ? rows - 1 - j : j;  // positive height: bottom-up
        for (int32_t x = 0; x < width; ++x)
            f[1078 + size_t(j) * rowBytes + size_t(x) * bytesPerPixel] = uint8_t(pixel(x, screenRow));
    }
    return f;
}

}  // namespace gametest
