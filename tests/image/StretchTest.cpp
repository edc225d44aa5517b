// Quad-mapped drawing: every Stretch operation against a literal, unoptimised
// rasteriser written in this file on random quads (all SIMD levels), plus the
// edge cases of the rectangle shortcut, clipping and bad records.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "image/DIBImage.h"
#include "image/ImageTestUtil.h"
#include "image/PixelOps.h"
#include "image/PixelRows.h"

using imgtest::At;
using imgtest::Make;
using imgtest::MakeRandom;

namespace {

// ---- the reference: spans, steps and samples exactly as described -----------

struct RefRow {
    // minX starts at 32767 and maxX at -32768 so that the first x recorded in a row sets both; a
    // row no edge reaches keeps minX > maxX. The u, v and s pairs hold the texture and shade
    // values found at the leftmost and rightmost x.
    int minX = 32767, maxX = -32768, uMin = 0, vMin = 0, uMax = 0, vMax = 0, sMin = 0, sMax = 0;
};

// Walks one quad edge from its upper to its lower end in 16.16 fixed point and widens each crossed
// row in t to include it. T and B are inclusive row bounds, and t is indexed by y, so it needs B +
// 1 entries. Each point is {x, y, u, v, shade}.
void RefEdge(std::vector<RefRow>& t, int T, int B, const int* a, const int* b) {
    const int ya = a[1], yb = b[1];
    // An edge wholly above T or below B adds nothing. An edge that crosses the band still walks
    // from its real start, so its clipped rows receive the stepped values.
    if ((ya < T && yb < T) || (ya > B && yb > B)) return;
    // A horizontal edge has no dy to divide by, so both endpoints are merged into their row
    // directly; the test above already puts that row within T..B.
    if (ya == yb) {
        RefRow& r = t[size_t(ya)];
        for (const int* p : {a, b}) {
            if (p[0] < r.minX) { r.minX = p[0]; r.uMin = p[2]; r.vMin = p[3]; r.sMin = p[4]; }
            if (p[0] > r.maxX) { r.maxX = p[0]; r.uMax = p[2]; r.vMax = p[3]; r.sMax = p[4]; }
        }
        return;
    }
    // s is the upper endpoint and e the lower, so dy is always positive.
    const int* s = ya < yb ? a : b;
    const int* e = ya < yb ? b : a;
    const int dy = e[1] - s[1];
    // Per-row steps scaled by 65536, truncated by integer division: x 0 to 10 over dy 3 steps
    // 655360 / 3 = 218453 a row.
    const int dx = ((e[0] - s[0]) * 65536) / dy, du = ((e[2] - s[2]) * 65536) / dy;
    const int dv = ((e[3] - s[3]) * 65536) / dy, ds = ((e[4] - s[4]) * 65536) / dy;
    int X = s[0] * 65536, U = s[2] * 65536, V = s[3] * 65536, S = s[4] * 65536;
    // Both endpoint rows are visited. The accumulators keep advancing through rows outside the
    // band, so rows inside it get the same values an unclipped walk would give.
    for (int y = s[1]; y <= e[1]; ++y, X += dx, U += du, V += dv, S += ds) {
        if (y < T || y > B) continue;
        RefRow& r = t[size_t(y)];
        // The shift floors, so a negative X of -1.5 gives x = -2.
        const int x = X >> 16;
        // Each row keeps only its leftmost and rightmost crossing with the values there; on a tie
        // the edge seen first wins.
        if (x < r.minX) { r.minX = x; r.uMin = U >> 16; r.vMin = V >> 16; r.sMin = S >> 16; }
        if (x > r.maxX) { r.maxX = x; r.uMax = U >> 16; r.vMax = V >> 16; r.sMax = S >> 16; }
    }
}

// pixel(d, sample, shade16) for every span pixel; samples need not be taken (fill).
void RefDraw(const CDIBImage& src, CDIBImage& dst, const VertexSet& v, int k, bool bilinear, const int* shades,
             const std::function<void(uint32_t&, uint32_t, int)>& pixel) {
    const int W = dst.GetWidth(), H = dst.GetHeight();
    // One RefRow per destination row, so only rows 0..H-1 are ever recorded.
    std::vector<RefRow> t(static_cast<size_t>(H));
    for (int i = 0; i < 4; ++i) {
        // Edges run 0-1, 1-2, 2-3 and 3-0, which closes the outline whatever the winding.
        const int j = (i + 1) & 3;
        // With no shades array every corner has shade 0.
        const int a[5] = {v.x[i], v.y[i], v.u[i], v.v[i], shades ? shades[i] : 0};
        const int b[5] = {v.x[j], v.y[j], v.u[j], v.v[j], shades ? shades[j] : 0};
        RefEdge(t, 0, H - 1, a, b);
    }
    const int sw = src.GetWidth(), sh = src.GetHeight();
    for (int y = 0; y < H; ++y) {
        const RefRow& r = t[size_t(y)];
        // A row is skipped only when minX >= W and maxX < 0, which an untouched row (32767,
        // -32768) always is. A row lying wholly right of the image passes this test, but its loop
        // below runs zero times.
        if (!(r.minX < W || r.maxX >= 0)) continue;
        // The span counts both end pixels, so n >= 1 for any row an edge reached.
        const int n = r.maxX - r.minX + 1;
        // k widens the texture span by one texel. For u 0..7 over 16 pixels, k = 1 steps (8 *
        // 65536) / 16 = 32768 and k = 0 steps 7 * 65536 / 16 = 28672. The shade never gets k.
        const int du = ((r.uMax - r.uMin + k) * 65536) / n, dv = ((r.vMax - r.vMin + k) * 65536) / n;
        const int ds = ((r.sMax - r.sMin) * 65536) / n;
        int U = r.uMin * 65536, V = r.vMin * 65536, S = r.sMin * 65536, x = r.minX;
        // Left clipping advances every accumulator by the skipped pixels, so x = 0 samples where
        // it would unclipped. With minX = -10 and du = 32768, U gains 327680, which is 5 texels.
        if (x < 0) { U += du * -x; V += dv * -x; S += ds * -x; x = 0; }
        for (; x <= std::min(r.maxX, W - 1); ++x, U += du, V += dv, S += ds) {
            uint32_t sample = 0;
            // A source with no bits gives sample 0, as with the fill, whose pixel rule ignores the
            // sample.
            if (src.GetBits()) {
                const int cx = U >> 16, cy = V >> 16;
                // Bilinear sampling needs neighbours cx + 1 and cy + 1, so the last column and row
                // fall back to nearest. The fractions are bits 8..15 of the 16.16 coordinates,
                // 0..255.
                if (bilinear && cx < sw - 1 && cy < sh - 1)
                    sample = pix::Bilinear(src.GetBits(), sw, cx, cy, uint32_t(U >> 8) & 255, uint32_t(V >> 8) & 255);
                else
                    sample = src.GetBits()[cy * sw + cx];
            }
            // The rule receives the destination pixel by reference, the sample and the integer
            // part of the shade.
            pixel(dst.GetBits()[y * W + x], sample, S >> 16);
        }
    }
}

// A random quad within a box around the destination; texture corners on the source.
VertexSet RandomQuad(std::mt19937& rng, int sw, int sh, int W, int H) {
    VertexSet v;
    // Gives values in [-size/2, size * 3/2); for W = 61 that is rng % 122 - 30, so -30..91, and
    // quads often cross every edge of the image.
    auto coord = [&](int size) { return int16_t(int(rng() % uint32_t(size * 2)) - size / 2); };
    for (int i = 0; i < 4; ++i) {
        v.x[i] = coord(W);
        v.y[i] = coord(H);
        // Texture corners stay inside the source, so every reference sample reads an existing
        // texel.
        v.u[i] = int16_t(rng() % uint32_t(sw));
        v.v[i] = int16_t(rng() % uint32_t(sh));
        // z spans -100..299, so the shade clamp in the test reaches both 0 and 255.
        v.z[i] = int16_t(int(rng() % 400) - 100);
    }
    // Fixed tints: opaque white, half-alpha white, opaque black, a mixed colour and all zero; one
    // trial in three uses a random value instead.
    const uint32_t tints[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF000000u, 0xC0408020u, 0u};
    v.value = tints[rng() % 5];
    if (rng() % 3 == 0) v.value = rng();
    return v;
}

// Runs each parameterised test at one SIMD level. The test is skipped when pix::RowsFor reports
// the level unavailable, and TearDown restores the best level so that later tests are unaffected.
struct SimdLevels : testing::TestWithParam<pix::Simd> {
    void SetUp() override {
        if (!pix::RowsFor(GetParam())) GTEST_SKIP() << "processor lacks this level";
        pix::ForceSimd(GetParam());
    }
    void TearDown() override { pix::ForceSimd(pix::BestSimd()); }
};

TEST_P(SimdLevels, EveryOperationEqualsTheReferenceOnRandomQuads) {
    // A fixed seed lets a failure be reproduced from its trial number.
    std::mt19937 rng(2024);
    // Neither size is a multiple of 4 or 8.
    const int W = 61, H = 47;
    auto src = MakeRandom(23, 19, 77);
    for (int trial = 0; trial < 300; ++trial) {
        VertexSet v = RandomQuad(rng, src->GetWidth(), src->GetHeight(), W, H);
        // A fresh random destination each trial, seeded by the trial number.
        const auto base = MakeRandom(W, H, uint32_t(trial));
        const uint32_t m = v.value;
        int shades[4];
        // shade = 255 - clamp(z, 0, 255): z 0 or negative gives 255, z 155 gives 100 and z 255 or
        // more gives 0.
        for (int i = 0; i < 4; ++i) shades[i] = 255 - std::clamp<int>(v.z[i], 0, 255);
        // Draws with the real operation on one clone and with the reference on another, then
        // demands identical pixels. Here k, bilinear and the shades must describe the same mapping
        // the operation uses.
        auto check = [&](const char* what, auto draw, int k, bool bilinear, const int* sh, auto pixel) {
            auto got = imgtest::Clone(*base), want = imgtest::Clone(*base);
            draw(*got);
            RefDraw(*src, *want, v, k, bilinear, sh, pixel);
            ASSERT_TRUE(imgtest::SamePixels(*got, *want)) << what << " trial " << trial;
        };
        // Copy, blend and shadow use k = 1 and fast uses k = 0, each in both sampling modes; the
        // later operations are checked with nearest sampling only.
        for (bool bl : {false, true}) {
            check("copy", [&](CDIBImage& d) { src->StretchBltCopy(&d, v, bl); }, 1, bl, nullptr,
                  [](uint32_t& d, uint32_t s, int) { d = s; });
            check("blend", [&](CDIBImage& d) { src->StretchBltBlend(&d, v, bl); }, 1, bl, nullptr,
                  [m](uint32_t& d, uint32_t s, int) { pix::BlendPixel(d, s, m); });
            check("fast", [&](CDIBImage& d) { src->StretchBltFast(&d, v, bl); }, 0, bl, nullptr,
                  [m](uint32_t& d, uint32_t s, int) { d = pix::FastPixel(s, m); });
            check("shadow", [&](CDIBImage& d) { src->StretchBltBlendShadow(&d, v, bl); }, 1, bl, shades,
                  [m](uint32_t& d, uint32_t s, int shade) {
                      // The tint keeps m's alpha, and each of the three low channels is scaled by
                      // shade >> 8, so at shade 255 a channel of 0xC0 becomes 0xBF.
                      uint32_t tint = m & 0xFF000000u;
                      for (int c = 0; c < 3; ++c) tint |= ((pix::Ch(m, c) * uint32_t(shade)) >> 8) << (8 * c);
                      pix::BlendPixel(d, s, tint);
                  });
        }
        check("add", [&](CDIBImage& d) { src->StretchBltAddBlend(&d, v); }, 0, false, nullptr,
              [m](uint32_t& d, uint32_t s, int) { pix::AddBlendPixel(d, s, m); });
        check("xor", [&](CDIBImage& d) { src->StretchBltXorBlend(&d, v); }, 0, false, nullptr,
              [m](uint32_t& d, uint32_t s, int) { pix::XorBlendPixel(d, s, m); });
        check("one", [&](CDIBImage& d) { src->StretchBltOneBlend(&d, v); }, 0, false, nullptr,
              [m](uint32_t& d, uint32_t s, int) { pix::OneBlendPixel(d, s, m); });
        check("gray", [&](CDIBImage& d) { src->StretchBltGrayBlend(&d, v); }, 0, false, nullptr,
              [m](uint32_t& d, uint32_t s, int) { pix::GrayBlendPixel(d, s, m); });
        // The fill draws on d itself and ignores the source; the reference still reads samples,
        // but the rule discards them.
        check("fill", [&](CDIBImage& d) { d.StretchFillBox(v); }, 0, false, nullptr,
              [m](uint32_t& d, uint32_t, int) { d = m; });
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SimdLevels, testing::Values(pix::Simd::Scalar, pix::Simd::Sse2, pix::Simd::Avx2),
                         [](const auto& info) {
                             // Gives each instantiation a readable name suffix.
                             return info.param == pix::Simd::Scalar ? "Scalar"
                                    : info.param == pix::Simd::Sse2 ? "Sse2" : "Avx2";
                         });

// ---- edge cases ---------------------------------------------------------------

TEST(StretchTest, SetVertexTakesTheRectangleShortcut) {
    auto src = MakeRandom(16, 16, 5);
    VertexSet v;
    src->SetVertex(v, -3, 4, 2, 1, 9, 7, 0xFFFFFFFFu);
    EXPECT_TRUE(IsUnscaledRect(v));
    // Corners are inclusive: x[1] = -3 + 9 - 1 = 5, y[2] = 4 + 7 - 1 = 10, u[2] = 2 + 9 - 1 = 10
    // and v[3] = 1 + 7 - 1 = 7.
    EXPECT_EQ(v.x[1], 5); EXPECT_EQ(v.y[2], 10); EXPECT_EQ(v.u[2], 10); EXPECT_EQ(v.v[3], 7);
    auto base = MakeRandom(12, 12, 6);
    auto a = imgtest::Clone(*base), b = imgtest::Clone(*base);
    src->StretchBltBlend(a.get(), v, true);  // the bilinear flag is moot on the shortcut
    // The shortcut must match the rectangle blit with the same arguments pixel for pixel; the same
    // holds for Copy, BltFast and FillBox below.
    src->BltBlend(b.get(), -3, 4, 2, 1, 9, 7, 0xFFFFFFFFu);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    src->StretchBltCopy(a.get(), v, false);
    src->Copy(b.get(), -3, 4, 2, 1, 9, 7);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    v.value = 0xFF8040C0u;
    src->StretchBltFast(a.get(), v, false);
    src->BltFast(b.get(), -3, 4, 2, 1, 9, 7, 0xFF8040C0u);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    a->StretchFillBox(v);
    b->FillBox(0xFF8040C0u, -3, 4, 9, 7);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
}

TEST(StretchTest, SetStretchVertexDoublesEveryColumn) {
    auto src = MakeRandom(8, 4, 9);
    auto dst = Make(16, 4, 0);
    VertexSet v;
    // Maps the whole 8 × 4 source onto 16 × 4; the texture corners are inclusive, so u[1] is the
    // last column, 7.
    src->SetStretchVertex(v, 0, 0, 16, 4, 0xFFFFFFFFu);
    EXPECT_EQ(v.u[1], 7);
    EXPECT_EQ(v.v[2], 3);
    src->StretchBltCopy(dst.get(), v, false);  // step (7 - 0 + 1) * 65536 / 16 = 32768
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(At(*dst, x, y), At(*src, x / 2, y)) << x << "," << y;
}

TEST(StretchTest, MirroredOutlineFillsTheSamePixelsWithoutTheShortcut) {
    auto src = Make(8, 8, 0xFF204060u);
    for (int y = 0; y < 8; ++y) src->GetBits()[y * 8] = 0x00FFFFFFu;  // transparent column 0 beside visible 1
    VertexSet v;
    src->SetVertex(v, 2, 2, 0, 0, 8, 8, 0xFFFFFFFFu);
    VertexSet m = v;  // top-left, bottom-left, bottom-right, top-right
    // Swapping corners 1 and 3 reverses the winding but describes the same outline.
    for (auto [to, from] : {std::pair{1, 3}, {3, 1}}) {
        m.x[to] = v.x[from]; m.y[to] = v.y[from]; m.u[to] = v.u[from]; m.v[to] = v.v[from];
    }
    EXPECT_FALSE(IsUnscaledRect(m));
    auto a = Make(12, 12, 0xFF000000u), b = Make(12, 12, 0xFF000000u);
    // Both windings fill the same pixels, since each row spans between its extreme crossings
    // whatever order the edges come in.
    a->StretchFillBox(v);
    b->StretchFillBox(m);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    // The rectangle blit blends a transparent pixel paired with a visible one;
    // the per-pixel quad path leaves it: so the mirrored record took no shortcut.
    auto c = Make(12, 12, 0xFF808080u), d = Make(12, 12, 0xFF808080u);
    src->StretchBltBlend(c.get(), v, false);
    src->StretchBltBlend(d.get(), m, false);
    EXPECT_EQ(At(*c, 2, 5), 0xFE7F7F7Fu);
    EXPECT_EQ(At(*d, 2, 5), 0xFF808080u);
    // At the visible column 3 both paths agree.
    EXPECT_EQ(At(*c, 3, 5), At(*d, 3, 5));
}

TEST(StretchTest, ClippingAboveAndLeft) {
    auto src = MakeRandom(10, 10, 3);
    auto dst = Make(20, 20, 0x11111111u);
    VertexSet v;
    src->SetStretchVertex(v, 0, -30, 20, 25, 0xFFFFFFFFu);  // rows -30..-6: wholly above
    // Both sampling modes and both operations leave every pixel untouched.
    src->StretchBltCopy(dst.get(), v, true);
    src->StretchBltFast(dst.get(), v, false);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(dst->GetBits()[i], 0x11111111u);
    // Crossing the left edge: each row starts at the source position of x = 0.
    src->SetStretchVertex(v, -10, 0, 20, 10, 0xFFFFFFFFu);  // 2× wide, columns -10..9
    src->StretchBltCopy(dst.get(), v, false);
    // Destination x samples source (x + 10) / 2, so x = 0 starts at source column 5.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(*dst, x, 4), At(*src, (x + 10) / 2, 4)) << x;
    // The quad covers columns -10..9, so column 10 keeps the background.
    EXPECT_EQ(At(*dst, 10, 4), 0x11111111u);
}

TEST(StretchTest, BilinearFallsBackToNearestAtTheLastColumnAndRow) {
    // 2 × 2 source drawn 4 × 4: U steps by 32768; columns 2 and 3 (U >> 16 = 1)
    // and rows 2 and 3 take the nearest pixel.
    auto src = Make(2, 2, 0);
    src->GetBits()[0] = 0xFF000000u; src->GetBits()[1] = 0xFFFFFFFFu;
    src->GetBits()[2] = 0xFF0000FFu; src->GetBits()[3] = 0xFF00FF00u;
    auto dst = Make(4, 4, 0);
    VertexSet v;
    src->SetStretchVertex(v, 0, 0, 4, 4, 0xFFFFFFFFu);
    src->StretchBltCopy(dst.get(), v, true);
    EXPECT_EQ(At(*dst, 0, 0), pix::Bilinear(src->GetBits(), 2, 0, 0, 0, 0));
    // Row 1 starts at V = 0 (the edge's V >> 16); the +1 of the row step moves V
    // by 16384 a pixel, so (1, 1) samples at U = 0.5, V = 0.25.
    EXPECT_EQ(At(*dst, 1, 1), pix::Bilinear(src->GetBits(), 2, 0, 0, 128, 64));
    // At (2, 0), U >> 16 = 1 = sw - 1, so nearest sampling returns source pixel 1, the white one.
    EXPECT_EQ(At(*dst, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(*dst, 3, 1), 0xFFFFFFFFu);
    // At row 3, V >> 16 = 1 = sh - 1, so column 0 takes source pixel 2 unblended.
    EXPECT_EQ(At(*dst, 0, 3), 0xFF0000FFu);
    EXPECT_EQ(At(*dst, 3, 3), 0xFF00FF00u);
}

TEST(StretchTest, FastWithWhiteAndBlackTints) {
    auto src = MakeRandom(8, 8, 4);
    VertexSet v;
    src->SetStretchVertex(v, 0, 0, 16, 16, 0xFFFFFFFFu);
    auto dst = Make(16, 16, 0);
    src->StretchBltFast(dst.get(), v, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // k = 0: U steps 7 * 65536 / 16 a pixel; V is the left edge's, 7 * 65536 / 15
            // a row. (The bottom row mixes the right edge's v = 6 and the bottom edge's 7.)
            ASSERT_EQ(At(*dst, x, y) >> 24, 255u);
            if (y == 15) continue;
            const int sx = (x * ((7 * 65536) / 16)) >> 16, sy = (y * ((7 * 65536) / 15)) >> 16;
            ASSERT_EQ(At(*dst, x, y), At(*src, sx, sy) | 0xFF000000u) << x << "," << y;
        }
    // An opaque black tint turns every pixel opaque black, whatever the sampling mode.
    v.value = 0xFF000000u;
    src->StretchBltFast(dst.get(), v, true);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dst->GetBits()[i], 0xFF000000u);
}

TEST(StretchTest, ShadedBlendRules) {
    auto src = MakeRandom(16, 16, 8);
    VertexSet v;
    src->SetStretchVertex(v, 1, 2, 30, 20, 0xE0C08040u);  // scaled: no shortcut
    auto a = MakeRandom(32, 32, 1), b = imgtest::Clone(*a);
    src->StretchBltBlendShadow(a.get(), v, true);
    src->StretchBltBlend(b.get(), v, true);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));  // all z = 0: the plain blend
    // Unscaled rectangle: the tint colour times the shade of corner 0 (255 at z = 0), >> 8.
    src->SetVertex(v, 3, 3, 0, 0, 16, 16, 0xE0C08040u);
    a = MakeRandom(32, 32, 2);
    b = imgtest::Clone(*a);
    src->StretchBltBlendShadow(a.get(), v, false);
    // Each channel is scaled by 255 >> 8: 0xC0 * 255 >> 8 = 0xBF, 0x80 to 0x7F, 0x40 to 0x3F;
    // alpha 0xE0 is kept.
    src->BltBlend(b.get(), 3, 3, 0, 0, 16, 16, 0xE0BF7F3Fu);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    v.z[0] = 155;  // shade 100: 0xC0 * 100 >> 8 = 0x4B, 0x80 -> 0x32, 0x40 -> 0x19
    a = MakeRandom(32, 32, 2);
    b = imgtest::Clone(*a);
    src->StretchBltBlendShadow(a.get(), v, false);
    src->BltBlend(b.get(), 3, 3, 0, 0, 16, 16, 0xE04B3219u);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
}

TEST(StretchTest, BadRecordsDrawNothingOrStayInside) {
    auto src = MakeRandom(16, 16, 10);
    auto dst = Make(40, 30, 0x22222222u);
    auto before = imgtest::Clone(*dst);
    VertexSet v;
    // Corners far outside in every direction, with extreme texture coordinates.
    const int16_t big[] = {-32768, 32767, -30000, 30000, 0, 5};
    std::mt19937 rng(5);
    // There are no pixel checks in this loop. It passes if every operation, including the
    // rectangle calls that take a record, returns without failing.
    for (int trial = 0; trial < 2000; ++trial) {
        for (int i = 0; i < 4; ++i) {
            v.x[i] = big[rng() % 6]; v.y[i] = big[rng() % 6];
            v.u[i] = big[rng() % 6]; v.v[i] = big[rng() % 6];
            v.z[i] = big[rng() % 6];
        }
        v.value = rng();
        src->StretchBltCopy(dst.get(), v, trial & 1);
        src->StretchBltBlend(dst.get(), v, trial & 1);
        src->StretchBltBlendShadow(dst.get(), v, trial & 1);
        src->StretchBltFast(dst.get(), v, trial & 1);
        src->StretchBltAddBlend(dst.get(), v);
        src->StretchBltXorBlend(dst.get(), v);
        src->StretchBltOneBlend(dst.get(), v);
        src->StretchBltGrayBlend(dst.get(), v);
        dst->StretchFillBox(v);
        src->Copy(dst.get(), v);
        src->BltBlend(dst.get(), v);
        src->BltFast(dst.get(), v);
    }
    // Zero-sized records and empty surfaces draw nothing.
    auto clean = imgtest::Clone(*before);
    VertexSet zero;
    src->StretchBltCopy(clean.get(), zero, false);  // a single point at (0, 0) is a 1-pixel quad
    // Zero and negative widths or heights must produce empty records, which each operation then
    // ignores.
    for (auto [w, h] : {std::pair{0, 0}, {0, 4}, {4, 0}, {-3, 5}, {5, -3}}) {
        src->SetVertex(v, 5, 5, 2, 2, w, h, 0xFFFFFFFFu);
        EXPECT_TRUE(IsEmptyRect(v));
        src->StretchBltBlend(clean.get(), v, false);
        src->StretchBltCopy(clean.get(), v, true);
        src->StretchBltAddBlend(clean.get(), v);
        clean->StretchFillBox(v);
        src->Copy(clean.get(), v);
        src->BltFast(clean.get(), v);
    }
    // A default-constructed image has no pixels; it draws nothing either as source or as
    // destination.
    CDIBImage none;
    none.StretchBltCopy(clean.get(), zero, false);
    src->StretchBltCopy(&none, zero, false);
    // Index 0 is skipped, because the one-pixel quad at (0, 0) from the all-zero record may have
    // drawn there.
    for (int i = 1; i < 40 * 30; ++i) ASSERT_EQ(clean->GetBits()[i], before->GetBits()[i]) << i;
}

TEST(StretchTest, SamplesOutsideTheSourceAreNotDrawn) {
    auto src = Make(4, 4, 0xFF0000FFu);
    auto dst = Make(12, 4, 0xFF000000u);
    VertexSet v;
    src->SetVertex(v, 0, 0, 0, 0, 12, 4, 0xFFFFFFFFu);  // texture 0..11 on a 4-wide source
    v.x[1] = v.x[2] = 11;
    v.y[2] = v.y[3] = 2;  // not a rectangle of the same size: no shortcut
    src->StretchBltCopy(dst.get(), v, false);
    // Row 0 runs u 0..11 at (11 - 0 + 1) * 65536 / 12 = 65536 a pixel, so columns 4..11 would
    // sample past the 4-wide source; they keep the black background.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(At(*dst, x, 0), x < 4 ? 0xFF0000FFu : 0xFF000000u) << x;
}

TEST(StretchTest, DestinationsTallerThan4096Rows) {
    auto src = MakeRandom(2, 2, 1);
    auto dst = Make(3, 5000, 0);
    VertexSet v;
    src->SetStretchVertex(v, 0, 0, 3, 5000, 0xFFFFFFFFu);
    src->StretchBltCopy(dst.get(), v, false);
    // The bottom-right pixel holds the last source texel, so rows past 4096 are drawn and mapped
    // to the end of the texture.
    EXPECT_EQ(At(*dst, 2, 4999), At(*src, 1, 1));
    EXPECT_EQ(At(*dst, 0, 0), At(*src, 0, 0));
}

}  // namespace
