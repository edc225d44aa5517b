#pragma once
// The pixel formulas of the surface, one pixel at a time. These are the
// reference results: the vector row loops in PixelRows must give exactly the
// same bits (the tests compare them on random data).
//
// Pixels are 0xAARRGGBB with straight alpha. Channel c of pixel p is
// (p >> (8 * c)) & 255 with c = 0 (B), 1 (G), 2 (R), 3 (A).

#include <algorithm>
#include <cstdint>

namespace pix {

inline uint32_t Ch(uint32_t p, int c) { return (p >> (8 * c)) & 255u; }

// s' = (s.c * m.c) >> 8 on all four channels (0xFFFFFFFF still maps 255 to 254).
inline uint32_t Tint(uint32_t s, uint32_t m) {
    uint32_t r = 0;
    for (int c = 0; c < 4; ++c) r |= ((Ch(s, c) * Ch(m, c)) >> 8) << (8 * c);
    return r;
}

// The tinted alpha blend without any skipping:
// d.c = (d.c * (255 - a) + s'.c * a) >> 8, d.A = (d.A * (255 - a) + a * a) >> 8.
inline uint32_t BlendFormula(uint32_t d, uint32_t s, uint32_t m) {
    const uint32_t t = Tint(s, m);
    const uint32_t a = t >> 24;
    uint32_t r = 0;
    for (int c = 0; c < 4; ++c) r |= ((Ch(d, c) * (255 - a) + Ch(t, c) * a) >> 8) << (8 * c);
    return r;
}

// Blend of one sample: nothing when the sample is transparent.
inline void BlendPixel(uint32_t& d, uint32_t s, uint32_t m) {
    if (s >> 24) d = BlendFormula(d, s, m);
}

// As BlendPixel with blue, green and red inverted afterwards.
inline void XorBlendPixel(uint32_t& d, uint32_t s, uint32_t m) {
    if (s >> 24) d = BlendFormula(d, s, m) ^ 0x00FFFFFFu;
}

// The single colour m drawn through the sample's alpha.
inline void OneBlendPixel(uint32_t& d, uint32_t s, uint32_t m) {
    const uint32_t c = (s >> 24) * (m >> 24) / 255;
    uint32_t r = std::min<uint32_t>(255, Ch(d, 3) + c) << 24;
    for (int k = 0; k < 3; ++k) r |= ((Ch(d, k) * (255 - c) + Ch(m, k) * c) / 255) << (8 * k);
    d = r;
}

// Grey of the sample (single-precision weights) tinted by m, drawn through
// the tinted sample alpha.
inline void GrayBlendPixel(uint32_t& d, uint32_t s, uint32_t m) {
    uint32_t t[3] = {0, 0, 0};
    uint32_t a = 0;
    if (m != 0) {
        const float gf = 0.11f * float(Ch(s, 0)) + 0.3f * float(Ch(s, 2)) + 0.59f * float(Ch(s, 1));
        const uint32_t g = uint32_t(gf);
        for (int k = 0; k < 3; ++k) t[k] = Ch(m, k) * g / 255;
        a = (m >> 24) * (s >> 24) / 255;
    }
    uint32_t r = std::min<uint32_t>(255, Ch(d, 3) + a) << 24;
    for (int k = 0; k < 3; ++k) r |= ((t[k] * a + Ch(d, k) * (255 - a)) / 255) << (8 * k);
    d = r;
}

// The opaque tinted sample. m's alpha is not used.
inline uint32_t FastPixel(uint32_t s, uint32_t m) {
    const uint32_t rgb = m & 0x00FFFFFFu;
    if (rgb == 0) return 0xFF000000u;
    if (rgb == 0x00FFFFFFu) return s | 0xFF000000u;
    uint32_t r = s & 0xFF000000u;
    for (int k = 0; k < 3; ++k) r |= (Ch(m, k) * Ch(s, k) / 255) << (8 * k);
    return r;
}

// Additive blend; m = 0 draws nothing, m = 0xFFFFFFFF adds the sample as is.
inline void AddBlendPixel(uint32_t& d, uint32_t s, uint32_t m) {
    if (m == 0) return;
    uint32_t e, t[3];
    if (m == 0xFFFFFFFFu) {
        e = s >> 24;
        for (int k = 0; k < 3; ++k) t[k] = Ch(s, k);
    } else {
        e = (m >> 24) * (s >> 24) / 255;
        for (int k = 0; k < 3; ++k) t[k] = Ch(m, k) * Ch(s, k) / 255;
    }
    if (e == 0) return;
    uint32_t r = std::min<uint32_t>(255, Ch(d, 3) + e) << 24;
    for (int k = 0; k < 3; ++k) r |= std::min<uint32_t>(255, Ch(d, k) + e * t[k] / 255) << (8 * k);
    d = r;
}

// The cross-fade: d.c = (f.c * (255 - t) + e.c * t) >> 8 on all four
// channels, t in 0..255. A pixel equal in both pictures comes out the same at
// every t (dimmed to (c * 255) >> 8), which lets a fade redraw only where the
// pictures differ.
inline uint32_t FadePixel(uint32_t f, uint32_t e, uint32_t t) {
    uint32_t r = 0;
    for (int c = 0; c < 4; ++c) r |= ((Ch(f, c) * (255 - t) + Ch(e, c) * t) >> 8) << (8 * c);
    return r;
}

// The weighted mix of two pictures with a division by 255, opaque:
// d.c = (a.c * wa + b.c * wb) / 255 for B, G, R, alpha 255; wa + wb <= 255.
inline uint32_t MixPixel(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
    uint32_t r = 0xFF000000u;
    for (int c = 0; c < 3; ++c) r |= ((Ch(a, c) * wa + Ch(b, c) * wb) / 255) << (8 * c);
    return r;
}

// The opaque tinted copy of the rectangle blit: d.c = (s.c * m.c) >> 8, alpha 255.
inline uint32_t FastCopyPixel(uint32_t s, uint32_t m) {
    return (Tint(s, m) & 0x00FFFFFFu) | 0xFF000000u;
}

// Bilinear sample of the 2 x 2 block at (cx, cy) of a surface of `width`
// pixels per row, with 8-bit fractions fx, fy. The weights add up to 255^2.
inline uint32_t Bilinear(const uint32_t* src, int width, int cx, int cy, uint32_t fx, uint32_t fy) {
    const uint32_t* p = src + size_t(cy) * size_t(width) + size_t(cx);
    const uint32_t p00 = p[0], p10 = p[1], p01 = p[width], p11 = p[width + 1];
    const uint32_t w00 = (255 - fy) * (255 - fx), w10 = (255 - fy) * fx;
    const uint32_t w01 = fy * (255 - fx), w11 = fy * fx;
    uint32_t r = 0;
    for (int c = 0; c < 4; ++c)
        r |= ((Ch(p00, c) * w00 + Ch(p10, c) * w10 + Ch(p01, c) * w01 + Ch(p11, c) * w11) >> 16)
             << (8 * c);
    return r;
}

}  // namespace pix
