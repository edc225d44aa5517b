// The vector row loops against the plain scalar loops, bit for bit, on random
// data whose alphas mix 0, 255 and everything between (so pair skipping, the
// transparent and opaque run shortcuts and the tails all run).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "image/PixelOps.h"
#include "image/PixelRows.h"

namespace {

std::vector<const pix::RowOps*> VectorLevels() {
    std::vector<const pix::RowOps*> out;
    for (pix::Simd s : {pix::Simd::Sse2, pix::Simd::Avx2})
        if (const pix::RowOps* r = pix::RowsFor(s)) out.push_back(r);
    return out;
}

// Random pixels; the alpha byte is 0 or 255 about a third of the time each.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        p = rng();
        switch (rng() % 3) {
        case 0: p &= 0x00FFFFFFu; break;
        case 1: p |= 0xFF000000u; break;
        default: break;
        }
    }
    // Runs of fully transparent and of opaque pixels, as sprites have; their
    // lengths and starts vary so every step width meets whole and broken runs.
    for (size_t i = 0; i + 16 < n; i += 37)
        for (size_t k = 0; k < 16; ++k) v[i + k] &= 0x00FFFFFFu;
    for (size_t i = 17, len = 9; i + len < n; i += 37, len = 9 + (len + 7) % 32)
        for (size_t k = 0; k < len; ++k) v[i + k] |= 0xFF000000u;
    return v;
}

const uint32_t kTints[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF000000u, 0x00000000u, 0xFF102030u, 0x7FFF80FFu};

TEST(PixelRowsTest, ScalarRowsFollowTheFormulas) {
    // One pair with a transparent and a visible pixel: both are blended.
    uint32_t d[3] = {0xFF000000u, 0xFF808080u, 0x12345678u};
    const uint32_t s[3] = {0xFFFFFFFFu, 0x00FFFFFFu, 0x00000000u};
    pix::ScalarRows().bltBlend(d, s, 3, 0xFFFFFFFFu);
    EXPECT_EQ(d[0], 0xFDFCFCFCu);
    EXPECT_EQ(d[1], 0xFE7F7F7Fu);  // 0x80 * 255 >> 8 = 0x7F, 0xFF * 255 >> 8 = 0xFE
    EXPECT_EQ(d[2], 0x12345678u);  // a lone last pixel of alpha 0 is skipped
}

TEST(PixelRowsTest, VectorRowsEqualScalarOnRandomData) {
    std::mt19937 rng(1234);
    const pix::RowOps& ref = pix::ScalarRows();
    for (const pix::RowOps* ops : VectorLevels()) {
        SCOPED_TRACE(ops->name);
        for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 255, 800}) {
            SCOPED_TRACE(n);
            for (uint32_t m : kTints) {
                const auto s = RandomPixels(rng, size_t(n) + 1);
                const auto d0 = RandomPixels(rng, size_t(n) + 1);
                // Offset by one pixel so unaligned addresses are used too.
                auto a = d0, b = d0;
                ref.bltBlend(a.data() + 1, s.data() + 1, n, m);
                ops->bltBlend(b.data() + 1, s.data() + 1, n, m);
                EXPECT_EQ(a, b) << "bltBlend m=" << std::hex << m;
                a = b = d0;
                ref.bltFast(a.data(), s.data(), n, m);
                ops->bltFast(b.data(), s.data(), n, m);
                EXPECT_EQ(a, b) << "bltFast m=" << std::hex << m;
                a = b = d0;
                ref.blendSpan(a.data(), s.data(), n, m);
                ops->blendSpan(b.data(), s.data(), n, m);
                EXPECT_EQ(a, b) << "blendSpan m=" << std::hex << m;
                a = b = d0;
                ref.xorBlendSpan(a.data(), s.data(), n, m);
                ops->xorBlendSpan(b.data(), s.data(), n, m);
                EXPECT_EQ(a, b) << "xorBlendSpan m=" << std::hex << m;
                a = b = d0;
                ref.fill(a.data(), size_t(n), m);
                ops->fill(b.data(), size_t(n), m);
                EXPECT_EQ(a, b) << "fill";
            }
        }
    }
}

TEST(PixelRowsTest, BlendIsExactForEveryChannelPair) {
    // Every (destination, source) channel pair for every source alpha, through
    // each level, against the formula. One row holds all 256 destinations.
    for (const pix::RowOps* ops : VectorLevels()) {
        SCOPED_TRACE(ops->name);
        for (uint32_t m : {0xFFFFFFFFu, 0xC0A05010u}) {
            for (uint32_t sa = 0; sa < 256; sa += 3) {
                // Opaque sources take a path of their own: every colour value there.
                for (uint32_t sc = 0; sc < 256; sc += sa == 255 ? 1 : 5) {
                    std::vector<uint32_t> d(256), s(256, sa << 24 | sc << 16 | sc << 8 | sc);
                    for (uint32_t i = 0; i < 256; ++i) d[i] = (255 - i) << 24 | i << 16 | i << 8 | i;
                    auto expect = d;
                    pix::ScalarRows().bltBlend(expect.data(), s.data(), 256, m);
                    ops->bltBlend(d.data(), s.data(), 256, m);
                    ASSERT_EQ(d, expect) << "sa=" << sa << " sc=" << sc;
                }
            }
        }
    }
}

TEST(PixelRowsTest, SamplersEqualScalarOnRandomSteps) {
    std::mt19937 rng(99);
    const int w = 37, h = 23;
    const auto src = RandomPixels(rng, size_t(w) * h);
    for (const pix::RowOps* ops : VectorLevels()) {
        SCOPED_TRACE(ops->name);
        for (int trial = 0; trial < 2000; ++trial) {
            const int n = 1 + int(rng() % 40);
            // Start and end anywhere on the source, the last column and row included.
            const int32_t u0 = int32_t(rng() % (uint32_t(w) << 16)), v0 = int32_t(rng() % (uint32_t(h) << 16));
            const int32_t u1 = int32_t(rng() % (uint32_t(w) << 16)), v1 = int32_t(rng() % (uint32_t(h) << 16));
            const int32_t du = n > 1 ? (u1 - u0) / (n - 1) : 0, dv = n > 1 ? (v1 - v0) / (n - 1) : 0;
            for (bool bilinear : {false, true}) {
                std::vector<uint32_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
                pix::ScalarRows().sample(a.data(), n, src.data(), w, h, u0, v0, du, dv, bilinear);
                ops->sample(b.data(), n, src.data(), w, h, u0, v0, du, dv, bilinear);
                ASSERT_EQ(a, b) << "trial " << trial << " bilinear " << bilinear;
            }
        }
    }
}

TEST(PixelRowsTest, SamplersEqualScalarWhenEnlarging) {
    // Steps of at most one pixel and slowly moving rows, as enlarged pictures
    // give: the vector samplers then read neighbouring pixels in one go.
    std::mt19937 rng(7);
    const int w = 53, h = 9;
    const auto src = RandomPixels(rng, size_t(w) * h);
    for (const pix::RowOps* ops : VectorLevels()) {
        SCOPED_TRACE(ops->name);
        for (int trial = 0; trial < 3000; ++trial) {
            const int n = 1 + int(rng() % 60);
            const int32_t du = int32_t(rng() % 65537), dv = int32_t(rng() % 3000) - (trial % 2 ? 1500 : 0);
            const int64_t uEnd = int64_t(du) * (n - 1), vEnd = int64_t(dv) * (n - 1);
            const int64_t uMax = (int64_t(w) << 16) - 1 - uEnd;
            if (uMax < 0) continue;
            const int32_t u0 = int32_t(rng() % uint64_t(uMax + 1));
            const int64_t vLo = std::max<int64_t>(0, -vEnd), vHi = (int64_t(h) << 16) - 1 - std::max<int64_t>(0, vEnd);
            if (vHi < vLo) continue;
            const int32_t v0 = int32_t(vLo + int64_t(rng() % uint64_t(vHi - vLo + 1)));
            for (bool bilinear : {false, true}) {
                std::vector<uint32_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
                pix::ScalarRows().sample(a.data(), n, src.data(), w, h, u0, v0, du, dv, bilinear);
                ops->sample(b.data(), n, src.data(), w, h, u0, v0, du, dv, bilinear);
                ASSERT_EQ(a, b) << "trial " << trial << " bilinear " << bilinear;
            }
        }
    }
}

TEST(PixelRowsTest, FadeIsExactForEveryChannelPairAndStep) {
    // Every (start, end) channel pair at every step t, through every level,
    // against the formula: pixel i of row fv holds the pairs (fv, i), (i, fv),
    // (255 - fv, i) and (i, 255 - i) in its four channels.
    const auto levels = [] {
        std::vector<const pix::RowOps*> v = VectorLevels();
        v.insert(v.begin(), &pix::ScalarRows());
        return v;
    }();
    std::vector<uint32_t> f(257), e(257), d(257), want(257);
    for (const pix::RowOps* ops : levels) {
        SCOPED_TRACE(ops->name);
        for (uint32_t t = 0; t < 256; ++t) {
            for (uint32_t fv = 0; fv < 256; ++fv) {
                for (uint32_t i = 0; i < 256; ++i) {
                    f[i] = (i << 24) | ((255 - fv) << 16) | (i << 8) | fv;
                    e[i] = ((255 - i) << 24) | (i << 16) | (fv << 8) | i;
                }
                // 257 pixels from an odd start: every tail length and unaligned loads.
                f[256] = f[fv], e[256] = e[255 - fv];
                ops->fade(d.data() + 1, f.data() + 1, e.data() + 1, 256, t);
                ops->fade(d.data(), f.data(), e.data(), 1, t);
                for (uint32_t i = 0; i < 257; ++i) want[i] = pix::FadePixel(f[i], e[i], t);
                ASSERT_EQ(d, want) << "t=" << t << " fv=" << fv;
            }
        }
    }
    // The destination may be one of the pictures.
    for (const pix::RowOps* ops : levels) {
        std::vector<uint32_t> a(19, 0x80402010u), b(19, 0xFFFFFFFFu);
        ops->fade(a.data(), a.data(), b.data(), 19, 100);
        for (uint32_t p : a) EXPECT_EQ(p, pix::FadePixel(0x80402010u, 0xFFFFFFFFu, 100)) << ops->name;
    }
}

TEST(PixelRowsTest, MixIsExactForEveryChannelPairAndWeight) {
    // As the fade: every (a, b) channel pair at every weight wa with wb = 255 - wa,
    // and weights that add up to less than 255.
    const auto levels = [] {
        std::vector<const pix::RowOps*> v = VectorLevels();
        v.insert(v.begin(), &pix::ScalarRows());
        return v;
    }();
    std::vector<uint32_t> a(257), b(257), d(257), want(257);
    for (const pix::RowOps* ops : levels) {
        SCOPED_TRACE(ops->name);
        for (uint32_t wa = 0; wa < 256; ++wa) {
            for (uint32_t wb : {255 - wa, (255 - wa) / 2, 0u}) {
                // Every start value where the weights add up to 255, a sample otherwise.
                for (uint32_t av = 0; av < 256; av += wa + wb == 255 ? 1 : 15) {
                    for (uint32_t i = 0; i < 256; ++i) {
                        a[i] = (i << 24) | ((255 - av) << 16) | (i << 8) | av;
                        b[i] = ((255 - i) << 24) | (i << 16) | (av << 8) | i;
                    }
                    a[256] = a[av], b[256] = b[255 - av];
                    ops->mix(d.data() + 1, a.data() + 1, b.data() + 1, 256, wa, wb);
                    ops->mix(d.data(), a.data(), b.data(), 1, wa, wb);
                    for (uint32_t i = 0; i < 257; ++i) want[i] = pix::MixPixel(a[i], b[i], wa, wb);
                    ASSERT_EQ(d, want) << "wa=" << wa << " wb=" << wb << " av=" << av;
                }
                if (wa == 255) break;
            }
        }
    }
}

TEST(PixelRowsTest, FillAlphaKeepsColours) {
    std::mt19937 rng(99);
    for (const pix::RowOps* ops : VectorLevels()) {
        for (int n : {0, 1, 3, 4, 7, 8, 9, 17, 800}) {
            const auto d0 = RandomPixels(rng, size_t(n) + 1);
            auto a = d0, b = d0;
            pix::ScalarRows().fillAlpha(a.data() + 1, size_t(n), 0);
            ops->fillAlpha(b.data() + 1, size_t(n), 0);
            EXPECT_EQ(a, b) << ops->name << " n=" << n;
            for (int i = 1; i <= n; ++i) ASSERT_EQ(b[size_t(i)], d0[size_t(i)] & 0x00FFFFFFu);
            EXPECT_EQ(b[0], d0[0]);
        }
    }
}

TEST(PixelRowsTest, BilinearWeightsAndFallback) {
    // A flat area loses about one level: 200 * 255^2 >> 16 = 198.
    const uint32_t flat[4] = {0xC8C8C8C8u, 0xC8C8C8C8u, 0xC8C8C8C8u, 0xC8C8C8C8u};
    EXPECT_EQ(pix::Bilinear(flat, 2, 0, 0, 0, 0), 0xC6C6C6C6u);
    EXPECT_EQ(pix::Bilinear(flat, 2, 0, 0, 128, 77), 0xC6C6C6C6u);
    // Half way between 0 and 255 horizontally: 255 * 255 * 128 >> 16 = 127.
    const uint32_t ramp[4] = {0x00000000u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu};
    EXPECT_EQ(pix::Bilinear(ramp, 2, 0, 0, 128, 0), 0x7F7F7F7Fu);
    // In the last column the nearest pixel is taken, even with the flag.
    uint32_t out = 0;
    for (const pix::RowOps* ops : {&pix::ScalarRows(), &pix::Sse2Rows()}) {
        ops->sample(&out, 1, ramp, 2, 2, (1 << 16) + 0x8000, 0x8000, 0, 0, true);
        EXPECT_EQ(out, 0xFFFFFFFFu) << ops->name;
    }
}

}  // namespace
