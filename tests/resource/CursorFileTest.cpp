// The cursor file reader on files made by the demo's cursor writer (32-bit
// with alpha, 1-bit black and white, animated), on the sizes and hot spots the
// directory gives, on the choice among several images, and on damaged,
// truncated and foreign files, which are refused.

#include <gtest/gtest.h>

#include <vector>

#include "base/ByteIO.h"
#include "resource/CursorFile.h"

namespace {

// A w × h picture: opaque red left half, transparent right half, one
// half-transparent green pixel at (1, 0) when the picture has one.
CursorImage Picture(int w, int h, int hotX, int hotY) {
    CursorImage c;
    c.width = w;
    c.height = h;
    c.hotX = hotX;
    c.hotY = hotY;
    c.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.pixels[size_t(y) * size_t(w) + size_t(x)] = x < w / 2 ? 0xFFFF0000u : 0;
    if (c.pixels.size() > 1) c.pixels[1] = 0x8000FF00u;  // a 1 x 1 picture has no second pixel
    return c;
}

}  // namespace

TEST(CursorFileTest, ThirtyTwoBitCursorKeepsAlphaSizeAndHotSpot) {
    for (auto [w, h, hx, hy] : {std::array {32, 32, 1, 1}, {48, 16, 47, 15}, {256, 256, 128, 0}, {1, 1, 0, 0}}) {
        const CursorImage in = Picture(w, h, hx, hy);
        CursorImage out;
        ASSERT_TRUE(cursorfile::Parse(cursorfile::Build(in, 32), out)) << w << "x" << h;
        EXPECT_EQ(out.width, w);
        EXPECT_EQ(out.height, h);
        EXPECT_EQ(out.hotX, hx);
        EXPECT_EQ(out.hotY, hy);
        EXPECT_EQ(out.pixels, in.pixels) << w << "x" << h;
    }
}

TEST(CursorFileTest, OneBitCursorIsBlackAndWhiteThroughItsMask) {
    CursorImage in;
    in.width = in.height = 32;
    in.hotX = in.hotY = 15;
    in.pixels.assign(32 * 32, 0);
    in.pixels[0] = 0xFFFFFFFFu;  // white
    in.pixels[1] = 0xFF000000u;  // black
    in.pixels[2] = 0x40FFFFFFu;  // too faint: not drawn
    in.pixels[33] = 0xFFC0C0C0u; // light: white
    CursorImage out;
    ASSERT_TRUE(cursorfile::Parse(cursorfile::Build(in, 1), out));
    EXPECT_EQ(out.hotX, 15);
    EXPECT_EQ(out.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(out.pixels[1], 0xFF000000u);
    EXPECT_EQ(out.pixels[2], 0u);
    EXPECT_EQ(out.pixels[33], 0xFFFFFFFFu);
    EXPECT_EQ(out.pixels[31], 0u);
}

TEST(CursorFileTest, ThirtyTwoBitWithoutAlphaTakesTheMask) {
    CursorImage in = Picture(8, 8, 0, 0);
    std::vector<uint8_t> f = cursorfile::Build(in, 32);
    // Clear every alpha byte of the colour rows: the AND mask decides.
    const size_t colours = 6 + 16 + 40;
    for (size_t i = 0; i < 8 * 8; ++i) f[colours + i * 4 + 3] = 0;
    CursorImage out;
    ASSERT_TRUE(cursorfile::Parse(f, out));
    EXPECT_EQ(out.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(out.pixels[1], 0xFF00FF00u);  // shown by the mask, opaque
    EXPECT_EQ(out.pixels[7], 0u);
}

TEST(CursorFileTest, AnimatedCursorShowsItsFirstFrame) {
    const CursorImage first = Picture(32, 32, 3, 4), second = Picture(16, 16, 0, 0);
    const auto ani = cursorfile::BuildAnimated({cursorfile::Build(first, 32), cursorfile::Build(second, 32)}, 10);
    CursorImage out;
    ASSERT_TRUE(cursorfile::Parse(ani, out));
    EXPECT_EQ(out.width, 32);
    EXPECT_EQ(out.hotX, 3);
    EXPECT_EQ(out.hotY, 4);
    EXPECT_EQ(out.pixels, first.pixels);
}

TEST(CursorFileTest, TheRichestImageOfTheDirectoryIsTaken) {
    // Two images in one directory: a 1-bit 32 × 32 and a 32-bit 16 × 16.
    const auto mono = cursorfile::Build(Picture(32, 32, 2, 2), 1);
    const auto colour = cursorfile::Build(Picture(16, 16, 5, 6), 32);
    const size_t monoImage = mono.size() - 22;
    std::vector<uint8_t> f(6 + 32, 0);
    byteio::Put16(&f[2], 2);
    byteio::Put16(&f[4], 2);
    std::copy(mono.begin() + 6, mono.begin() + 22, f.begin() + 6);
    std::copy(colour.begin() + 6, colour.begin() + 22, f.begin() + 22);
    byteio::Put32(&f[6 + 12], uint32_t(38));
    byteio::Put32(&f[22 + 12], uint32_t(38 + monoImage));
    f.insert(f.end(), mono.begin() + 22, mono.end());
    f.insert(f.end(), colour.begin() + 22, colour.end());
    CursorImage out;
    ASSERT_TRUE(cursorfile::Parse(f, out));
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.hotX, 5);
    EXPECT_EQ(out.hotY, 6);
}

TEST(CursorFileTest, DamagedTruncatedAndForeignFilesAreRefused) {
    const auto good = cursorfile::Build(Picture(32, 32, 1, 1), 32);
    const auto goodAni = cursorfile::BuildAnimated({good}, 10);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"a bitmap file", {'B', 'M', 0, 0, 0, 0, 0, 0}});
    for (size_t cut : {size_t(5), size_t(21), size_t(30), good.size() - 1})
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(cut))});
    auto patched = [&](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> f = good;
        if (bytes == 2) byteio::Put16(&f[at], uint16_t(value));
        else byteio::Put32(&f[at], value);
        return f;
    };
    cases.push_back({"wrong type", patched(2, 3, 2)});
    cases.push_back({"no images", patched(4, 0, 2)});
    cases.push_back({"image beyond the file", patched(6 + 12, 0xFFFFFFF0u, 4)});
    cases.push_back({"image size beyond the file", patched(6 + 8, 0x7FFFFFFFu, 4)});
    cases.push_back({"odd height", patched(22 + 8, 63, 4)});
    cases.push_back({"huge width", patched(22 + 4, 100000, 4)});
    cases.push_back({"negative width", patched(22 + 4, 0xFFFFFFFFu, 4)});
    cases.push_back({"compressed", patched(22 + 16, 1, 4)});
    cases.push_back({"12 bits", patched(22 + 14, 12, 2)});
    cases.push_back({"palette too large", [&] {
        auto f = cursorfile::Build(Picture(32, 32, 1, 1), 1);
        byteio::Put32(&f[22 + 32], 1000);
        return f;
    }()});
    cases.push_back({"animated, frame cut", std::vector<uint8_t>(goodAni.begin(), goodAni.end() - 40)});
    cases.push_back({"animated, no frames", [&] {
        auto f = goodAni;
        f[64] = 'x';  // the "fram" list renamed
        return f;
    }()});
    for (const Case& c : cases) {
        CursorImage out;
        out.width = 77;
        EXPECT_FALSE(cursorfile::Parse(c.bytes, out)) << c.what;
        EXPECT_EQ(out.width, 77) << c.what << ": refused files leave the picture alone";
    }
}
