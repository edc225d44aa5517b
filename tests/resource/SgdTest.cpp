// The SGD pixel encoding: the code edge cases, hostile streams, and the
// encoder's round trip.

#include <gtest/gtest.h>

#include "base/ByteIO.h"
#include "resource/Sgd.h"

namespace {

// Builds the input Decode expects: a 32-bit byte count and the alpha part, then a 32-bit byte
// count and the colour part, each part empty when its vector is.
std::vector<uint8_t> Stream(const std::vector<uint8_t>& alpha, const std::vector<uint8_t>& colour) {
    std::vector<uint8_t> out;
    byteio::Writer w(out);
    w.U32(uint32_t(alpha.size()));
    w.Bytes(alpha);
    w.U32(uint32_t(colour.size()));
    w.Bytes(colour);
    return out;
}

// Packs alpha into the top byte, then red, green and blue, so Px(255, 1, 2, 3) is 0xFF010203.
constexpr uint32_t Px(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// Alpha 255 for all `n` pixels (one run code).
std::vector<uint8_t> Opaque(size_t n) { return {uint8_t(n - 1), uint8_t(0x80 | ((n - 1) >> 8)), 0xFF}; }

TEST(Sgd, CodeEdgeCases) {
    struct Case {
        const char* what;
        std::vector<uint8_t> alpha, colour;
        std::vector<uint32_t> want;  // the first pixels; the rest must be 0 or as given
        size_t count;
    };
    // Alpha codes are two-byte words taken low byte first: Opaque(3) gives 0x02, 0x80 (word
    // 0x8002, a run of 3), then the value 0xFF. Colour bytes come blue, green, red, so the literal
    // 1, 2, 3 yields R=3, G=2, B=1. A delta word such as 0x8421 is likewise stored as 0x21, 0x84.
    const Case cases[] = {
        {"alpha run 0x8000 0x80 sets one pixel", {0x00, 0x80, 0x80}, {}, {Px(128, 0, 0, 0), 0, 0}, 3},
        {"alpha 0x0000 is an empty literal", {0x00, 0x00, 0x02, 0x00, 7, 9}, {}, {Px(7, 0, 0, 0), Px(9, 0, 0, 0), 0}, 3},
        {"colour run 0x40 sets one pixel", Opaque(3), {0x40, 3, 2, 1},
         {Px(255, 1, 2, 3), Px(255, 0, 0, 0), Px(255, 0, 0, 0)}, 3},
        {"colour literal", Opaque(2), {0x02, 1, 2, 3, 4, 5, 6}, {Px(255, 3, 2, 1), Px(255, 6, 5, 4)}, 2},
        {"delta 0x8421 adds 1 to R, G, B",
         Opaque(2), {0x40, 30, 20, 10, 0x81, 0x21, 0x84}, {Px(255, 10, 20, 30), Px(255, 11, 21, 31)}, 2},
        {"delta 0x4C31: R-3, G+1, B-1",
         Opaque(2), {0x40, 30, 20, 10, 0x81, 0x31, 0x4C}, {Px(255, 10, 20, 30), Px(255, 7, 21, 29)}, 2},
        {"delta 0x4210 leaves the colour", Opaque(2), {0x40, 30, 20, 10, 0x81, 0x10, 0x42},
         {Px(255, 10, 20, 30), Px(255, 10, 20, 30)}, 2},
        {"delta wraps: R 250 + 31 = 25", Opaque(2), {0x40, 0, 0, 250, 0x81, 0x00, 0xFC},
         {Px(255, 250, 0, 0), Px(255, 25, 0, 0)}, 2},
        {"delta chain runs on from the previous word",
         Opaque(3), {0x40, 0, 0, 0, 0x82, 0x21, 0x84, 0x21, 0x84}, {Px(255, 0, 0, 0), Px(255, 1, 1, 1), Px(255, 2, 2, 2)}, 3},
        {"invalid code 0xC5 is skipped", Opaque(2), {0xC5, 0x41, 9, 8, 7}, {Px(255, 7, 8, 9), Px(255, 7, 8, 9)}, 2},
        {"delta at the first pixel starts from black", Opaque(1), {0x81, 0x21, 0x84}, {Px(255, 1, 1, 1)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0xDEADBEEF fill shows that Decode writes every pixel: pixels that no code reaches
        // must come out 0, as the trailing zeros in want require.
        std::vector<uint32_t> pixels(c.count, 0xDEADBEEF);
        size_t used = 0;
        const std::vector<uint8_t> data = Stream(c.alpha, c.colour);
        ASSERT_TRUE(sgd::Decode(data, pixels.data(), pixels.size(), used));
        // Decode reports in used how many input bytes it consumed, and a valid stream must be
        // consumed to its last byte.
        EXPECT_EQ(used, data.size());
        for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(pixels[i], i < c.want.size() ? c.want[i] : 0u) << i;
    }
}

// 0x7F is the longest colour run, covering 64 pixels. The 65th pixel gets alpha 255 from the alpha
// run but no colour, so it stays black.
TEST(Sgd, RunOf64Pixels) {
    std::vector<uint32_t> pixels(65, 0);
    size_t used = 0;
    ASSERT_TRUE(sgd::Decode(Stream(Opaque(65), {0x7F, 1, 2, 3}), pixels.data(), pixels.size(), used));
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(pixels[i], Px(255, 3, 2, 1));
    EXPECT_EQ(pixels[64], Px(255, 0, 0, 0));
}

// Each stream either runs past the 4-pixel picture, ends inside a code, or has a size field that
// claims more bytes than follow.
TEST(Sgd, HostileStreamsFail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const std::vector<Case> cases = {
        {"alpha run past the picture", Stream({0x04, 0x80, 0xFF}, {})},
        {"alpha literal past the picture", Stream({0x05, 0x00, 1, 2, 3, 4, 5}, {})},
        {"alpha literal past its part", Stream({0x03, 0x00, 1, 2}, {})},
        {"alpha run without its byte", Stream({0x00, 0x80}, {})},
        {"half an alpha word", Stream({0x01}, {})},
        {"colour literal past the picture", Stream(Opaque(4), {0x05, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})},
        {"colour literal past its part", Stream(Opaque(4), {0x02, 1, 2, 3, 1})},
        {"colour run past the picture", Stream(Opaque(4), {0x44, 1, 2, 3})},
        {"colour run without its bytes", Stream(Opaque(4), {0x40, 1, 2})},
        {"delta past the picture", Stream(Opaque(4), {0x85, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80})},
        {"delta past its part", Stream(Opaque(4), {0x82, 0, 0x80, 0})},
        {"alpha size past the input", {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}},
        {"colour size missing", {0x00, 0x00, 0x00, 0x00, 0x01}},
        {"colour size past the input", {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x40}},
        {"empty input", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels(4);
        size_t used = 99;
        // used starts at 99 so that the check below proves a failed decode resets it to 0.
        EXPECT_FALSE(sgd::Decode(c.data, pixels.data(), pixels.size(), used));
        EXPECT_EQ(used, 0u);
    }
}

// The generator advances the seed once per pixel whatever the kind, so every kind is
// deterministic. Kind 3 gives each pixel its own alpha from the seed.
std::vector<uint32_t> Picture(int kind, int w, int h) {
    std::vector<uint32_t> p(size_t(w) * h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& px = p[size_t(y) * w + x];
            seed = seed * 1103515245 + 12345;
            switch (kind) {
                case 0: px = Px(255, uint8_t(x), uint8_t(y), uint8_t(x + y)); break;      // gradient
                case 1: px = seed | 0xFF000000; break;                                        // noise
                case 2: px = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * h / 8
                                 ? Px(255, 200, uint8_t(100 + y / 4), 50)
                                 : 0; break;                                                  // shape on clear
                default: px = Px(uint8_t(seed >> 24), uint8_t(x * 3), uint8_t(seed >> 16 & 7), 0); break;
            }
        }
    return p;
}

TEST(Sgd, EncoderRoundTripsAndCompresses) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const int w = 173, h = 61;
        const std::vector<uint32_t> picture = Picture(kind, w, h);
        // Encode takes a pixel pointer and a count, and its output must decode back to the same
        // pixels over a buffer prefilled with 0x12345678.
        const std::vector<uint8_t> data = sgd::Encode(picture.data(), picture.size());
        std::vector<uint32_t> back(picture.size(), 0x12345678);
        size_t used = 0;
        ASSERT_TRUE(sgd::Decode(data, back.data(), back.size(), used));
        EXPECT_EQ(used, data.size());
        EXPECT_EQ(back, picture);
        // Smooth pictures take about 2 bytes a pixel (deltas), flat shapes far less.
        if (kind == 0) {
            // 173 × 61 = 10553 pixels make 42212 raw bytes, so the gradient must encode in fewer
            // than 23216 bytes.
            EXPECT_LT(data.size(), picture.size() * 4 * 55 / 100);
        } else if (kind == 2) {
            // The shape on a clear ground must take less than one byte a pixel: fewer than 10553
            // bytes.
            EXPECT_LT(data.size(), picture.size() * 4 / 4);
        }
    }
    // Long runs use the longest codes: 32768-pixel alpha runs, 64-pixel colour runs.
    const std::vector<uint32_t> flat(100000, Px(255, 1, 2, 3));
    const std::vector<uint8_t> data = sgd::Encode(flat.data(), flat.size());
    // 8 bytes for the two size fields, and 12 for four 3-byte alpha runs (3 × 32768 + 1696
    // pixels). Then 100000 / 64 = 1562 full colour runs plus one for the last 32 pixels, at 4
    // bytes each: 6272 bytes at most.
    EXPECT_LE(data.size(), 8u + 4 * 3 + (100000 / 64 + 1) * 4);
}

}  // namespace
