/*
 * Turns a text list of button rectangles into a hit map for an 800 x 600 screen. Each rectangle is
 * painted into a byte buffer that starts as all 255; later lines overwrite earlier ones. The
 * buffer is then stored as an 8-bit bitmap with a grey palette and bottom-up rows.
 */
#include "gamebuild/HitMapMaker.h"

#include <algorithm>
#include <sstream>

#include "base/ByteIO.h"

namespace gamebuild {

namespace {

constexpr int kWidth = 800, kHeight = 600;
// This is also the offset of the pixel rows: 14 + 40 + 1024 = 1078.
constexpr uint32_t kPixels = 14 + 40 + 256 * 4;  // file header, info header, palette

}  // namespace

bool MakeHitMap(const std::string& name, const std::string& text, std::vector<uint8_t>& out, std::string& error) {
    // Every pixel starts as 255, which means no button.
    std::vector<uint8_t> screen(size_t(kWidth) * kHeight, 255);
    std::istringstream in(text);
    std::string line;
    int number = 0, rects = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        long region, x, y, w, h;
        std::string extra;
        const auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        // Exactly five integers are required; any further field on the line is rejected.
        if (!(fields >> region >> x >> y >> w >> h) || (fields >> extra))
            return fail("expected \"REGION X Y WIDTH HEIGHT\"");
        if (region < 0 || region > 254) return fail("a region number is 0 to 254 (255 means no button)");
        // x = 700 with w = 100 reaches 800 and is accepted, while w = 101 is rejected.
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > kWidth || y + h > kHeight)
            return fail("the rectangle must lie inside the 800 x 600 screen");
        for (long row = y; row < y + h; ++row)
            for (long col = x; col < x + w; ++col) screen[size_t(row) * kWidth + size_t(col)] = uint8_t(region);
        ++rects;
    }
    if (!rects) {
        error = name + ": no button rectangles";
        return false;
    }
    // Bottom-up rows with a grey palette, as the engine's reader expects.
    out.assign(kPixels + size_t(kWidth) * kHeight, 0);
    out[0] = 'B';
    out[1] = 'M';
    byteio::Put32(&out[2], uint32_t(out.size()));
    byteio::Put32(&out[10], kPixels);
    byteio::Put32(&out[14], 40);
    byteio::Put32(&out[18], kWidth);
    byteio::Put32(&out[22], kHeight);
    byteio::Put16(&out[26], 1);
    byteio::Put16(&out[28], 8);
    byteio::Put32(&out[34], uint32_t(kWidth) * kHeight);
    byteio::Put32(&out[46], 256);
    // i * 0x010101 puts i in each of the three colour bytes, so entry 5 is 0x050505, a grey.
    for (int i = 0; i < 256; ++i) byteio::Put32(&out[54 + 4 * i], uint32_t(i * 0x010101));
    // Screen row y is stored as bitmap row 599 - y.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&screen[size_t(y) * kWidth], kWidth, &out[kPixels + size_t(kHeight - 1 - y) * kWidth]);
    return true;
}

}  // namespace gamebuild
