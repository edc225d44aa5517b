// SSE2 row loops (the x86-64 baseline): four pixels per step in 16-bit lanes.
// Every result is exactly the scalar formula of PixelOps.h.
#include <emmintrin.h>

#include <cstring>

#include "image/PixelOps.h"
#include "image/PixelRows.h"

namespace pix {
namespace {

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The tint split into its even bytes (blue, red) and odd bytes (green,
// alpha), each in the low half of a 16-bit lane.
struct TintLanes {
    __m128i even, odd;
};
inline TintLanes SplitTint(uint32_t m) {
    const __m128i v = _mm_set1_epi32(int(m));
    return {_mm_and_si128(v, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(v, 8)};
}

// Four pixels of the blend formula (no skipping). The channels are taken as
// even bytes (blue, red) and odd bytes (green, alpha) in 16-bit lanes, so one
// shuffle spreads the alpha of all four pixels and the odd results stay in
// place. d * (255 - a) + t * a lies in 0..65025 and fits a lane exactly.
// plainTint: m = 0xFFFFFFFF, where (s * 255) >> 8 is s - 1 for s > 0, a
// saturating byte subtraction.
template <bool plainTint>
inline __m128i Blend4(__m128i dv, __m128i sv, const TintLanes& m) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    __m128i te, to;
    if (plainTint) {
        const __m128i t = _mm_subs_epu8(sv, _mm_set1_epi8(1));
        te = _mm_and_si128(t, lowBytes);
        to = _mm_srli_epi16(t, 8);
    } else {
        te = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(sv, lowBytes), m.even), 8);
        to = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(sv, 8), m.odd), 8);
    }
    // Alpha is the second odd lane of each pixel.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(to, 0xF5), 0xF5);
    const __m128i na = _mm_xor_si128(a, lowBytes);
    const __m128i xe = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(dv, lowBytes), na), _mm_mullo_epi16(te, a));
    const __m128i xo = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(dv, 8), na), _mm_mullo_epi16(to, a));
    return _mm_or_si128(_mm_srli_epi16(xe, 8), _mm_andnot_si128(lowBytes, xo));
}

// Four opaque source pixels with the plain tint: t = s - 1 (s > 0), a = 254,
// so each channel is (d + 254 * t) >> 8 = t + floor((d - 2t) / 256), that is
// t - [t > d / 2] - [t > d / 2 + 128]. With g = t -sat (d >> 1) (0..254) the
// two tests add up to (g + 127) >> 7, taken as avg(g, 126) >> 6 in bytes.
inline __m128i BlendOpaquePlain4(__m128i dv, __m128i sv) {
    const __m128i t = _mm_subs_epu8(sv, _mm_set1_epi8(1));
    const __m128i h = _mm_and_si128(_mm_srli_epi16(dv, 1), _mm_set1_epi8(0x7F));
    const __m128i g = _mm_subs_epu8(t, h);
    const __m128i k = _mm_and_si128(_mm_srli_epi16(_mm_avg_epu8(g, _mm_set1_epi8(126)), 6), _mm_set1_epi8(3));
    return _mm_sub_epi8(t, k);
}

// Four opaque source pixels with the plain tint, stored.
template <bool invert>
inline void OpaqueStep4(uint32_t* d, __m128i sv) {
    const __m128i r = BlendOpaquePlain4(Load(d), sv);
    Store(d, invert ? _mm_xor_si128(r, _mm_set1_epi32(0x00FFFFFF)) : r);
}

// Four pixels whose transparent lanes are z (all ones where the source alpha
// is 0; not all four). pairs: a transparent pixel beside a visible one of its
// pair is still blended; otherwise each transparent pixel is kept alone.
template <bool pairs, bool invert, bool plainTint>
inline void BlendStep4(uint32_t* d, __m128i sv, __m128i z, const TintLanes& m) {
    const __m128i dv = Load(d);
    __m128i r = Blend4<plainTint>(dv, sv, m);
    if (invert) r = _mm_xor_si128(r, _mm_set1_epi32(0x00FFFFFF));
    if (_mm_movemask_epi8(z) != 0) {  // some transparent source pixels: keep what is skipped
        const __m128i keep = pairs ? _mm_and_si128(z, _mm_shuffle_epi32(z, 0xB1)) : z;
        r = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, r));
    }
    Store(d, r);
}

// Eight pixels per step: their alphas are gathered into 16-bit lanes once, so
// the common transparent and opaque runs cost one test each for all eight.
template <bool pairs, bool invert, bool plainTint>
void BlendRow(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque16 = _mm_set1_epi16(255);
    const TintLanes tint = SplitTint(m);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i s0 = Load(s + i), s1 = Load(s + i + 4);
        const __m128i a16 = _mm_packs_epi32(_mm_srli_epi32(s0, 24), _mm_srli_epi32(s1, 24));
        // Opaque runs are the commonest in pictures, so they are tested first.
        if (plainTint && _mm_movemask_epi8(_mm_cmpeq_epi16(a16, opaque16)) == 0xFFFF) {
            OpaqueStep4<invert>(d + i, s0);
            OpaqueStep4<invert>(d + i + 4, s1);
            continue;
        }
        const __m128i z16 = _mm_cmpeq_epi16(a16, zero);
        const int zm = _mm_movemask_epi8(z16);
        if (zm == 0xFFFF) continue;
        if ((zm & 0xFF) != 0xFF) BlendStep4<pairs, invert, plainTint>(d + i, s0, _mm_unpacklo_epi16(z16, z16), tint);
        if ((zm >> 8) != 0xFF) BlendStep4<pairs, invert, plainTint>(d + i + 4, s1, _mm_unpackhi_epi16(z16, z16), tint);
    }
    if (i + 4 <= n) {
        const __m128i sv = Load(s + i);
        const __m128i z = _mm_cmpeq_epi32(_mm_and_si128(sv, _mm_set1_epi32(int(0xFF000000u))), zero);
        if (_mm_movemask_epi8(z) != 0xFFFF) BlendStep4<pairs, invert, plainTint>(d + i, sv, z, tint);
        i += 4;
    }
    // The few pixels left (an even start, so pairs stay aligned) by the plain loops.
    const RowOps& plain = ScalarRows();
    (pairs ? plain.bltBlend : invert ? plain.xorBlendSpan : plain.blendSpan)(d + i, s + i, n - i, m);
}

template <bool pairs, bool invert>
void BlendRowAny(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    if (m == 0xFFFFFFFFu)
        BlendRow<pairs, invert, true>(d, s, n, m);
    else
        BlendRow<pairs, invert, false>(d, s, n, m);
}

void Fill(uint32_t* d, size_t n, uint32_t color) {
    const __m128i c = _mm_set1_epi32(int(color));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Store(d + i, c);
        Store(d + i + 4, c);
    }
    for (; i < n; ++i) d[i] = color;
}

void BltFast(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    if ((m & 0x00FFFFFFu) == 0x00FFFFFFu) {
        const __m128i one = _mm_set1_epi8(1);
        for (; i + 4 <= n; i += 4) Store(d + i, _mm_or_si128(_mm_subs_epu8(Load(s + i), one), amask));
    } else {
        const __m128i m16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(m)), zero);
        for (; i + 4 <= n; i += 4) {
            __m128i sv = Load(s + i);
            __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), m16), 8);
            __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), m16), 8);
            Store(d + i, _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
        }
    }
    for (; i < n; ++i) d[i] = FastCopyPixel(s[i], m);
}

// One bilinear sample: vertical weights in 16 bits (each column sum <= 65025),
// then the horizontal weights as exact 32-bit products split into high and
// low halves; the carry of the low halves completes the >> 16.
inline uint32_t BilinearSse2(const uint32_t* p, int w, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + w)), zero);
    __m128i fyv = _mm_set1_epi16(short(fy));
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, _mm_xor_si128(fyv, _mm_set1_epi16(255))),
                              _mm_mullo_epi16(b, fyv));
    __m128i wx = _mm_xor_si128(_mm_set1_epi16(short(fx)), _mm_set_epi16(0, 0, 0, 0, 255, 255, 255, 255));
    __m128i lo = _mm_mullo_epi16(v, wx);
    __m128i hi = _mm_mulhi_epu16(v, wx);
    __m128i lo1 = _mm_srli_si128(lo, 8), hi1 = _mm_srli_si128(hi, 8);
    __m128i sum = _mm_add_epi16(lo, lo1);
    __m128i carry = _mm_srli_epi16(
        _mm_or_si128(_mm_and_si128(lo, lo1), _mm_andnot_si128(sum, _mm_or_si128(lo, lo1))), 15);
    __m128i r = _mm_add_epi16(_mm_add_epi16(hi, hi1), carry);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
}

void Sample(uint32_t* out, int n, const uint32_t* src, int w, int h, int32_t U, int32_t V, int32_t du,
            int32_t dv, bool bilinear) {
    if (!bilinear) {
        for (int i = 0; i < n; ++i, U += du, V += dv)
            out[i] = src[size_t(V >> 16) * size_t(w) + size_t(U >> 16)];
        return;
    }
    for (int i = 0; i < n; ++i, U += du, V += dv) {
        const int cx = U >> 16, cy = V >> 16;
        const uint32_t* p = src + size_t(cy) * size_t(w) + size_t(cx);
        if (cx < w - 1 && cy < h - 1)
            out[i] = BilinearSse2(p, w, uint32_t(U >> 8) & 255, uint32_t(V >> 8) & 255);
        else
            out[i] = *p;
    }
}

// Four pixels of the fade, channels as even bytes (blue, red) and odd bytes
// (green, alpha) in 16-bit lanes: f * (255 - t) + e * t stays below 2^16.
inline __m128i Fade4(__m128i fv, __m128i ev, __m128i s16, __m128i t16) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i xe = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(fv, lowBytes), s16),
                                     _mm_mullo_epi16(_mm_and_si128(ev, lowBytes), t16));
    const __m128i xo = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(fv, 8), s16),
                                     _mm_mullo_epi16(_mm_srli_epi16(ev, 8), t16));
    return _mm_or_si128(_mm_srli_epi16(xe, 8), _mm_andnot_si128(lowBytes, xo));
}

void Fade(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t) {
    const __m128i s16 = _mm_set1_epi16(short(255 - t)), t16 = _mm_set1_epi16(short(t));
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, Fade4(Load(f + i), Load(e + i), s16, t16));
    ScalarRows().fade(d + i, f + i, e + i, n - i, t);
}

// x / 255 for x in 0..65025 as (x + 1 + (x >> 8)) >> 8, which stays below 2^16.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

void Mix(uint32_t* d, const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF), alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i wa16 = _mm_set1_epi16(short(wa)), wb16 = _mm_set1_epi16(short(wb));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i av = Load(a + i), bv = Load(b + i);
        const __m128i xe = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(av, lowBytes), wa16),
                                                _mm_mullo_epi16(_mm_and_si128(bv, lowBytes), wb16)));
        const __m128i xo = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(av, 8), wa16),
                                                _mm_mullo_epi16(_mm_srli_epi16(bv, 8), wb16)));
        Store(d + i, _mm_or_si128(_mm_or_si128(xe, _mm_slli_epi16(xo, 8)), alpha));
    }
    ScalarRows().mix(d + i, a + i, b + i, n - i, wa, wb);
}

void FillAlpha(uint32_t* d, size_t n, uint8_t alpha) {
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF), a = _mm_set1_epi32(int(uint32_t(alpha) << 24));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, _mm_or_si128(_mm_and_si128(Load(d + i), keep), a));
    ScalarRows().fillAlpha(d + i, n - i, alpha);
}

const RowOps kSse2 = {"sse2",
                      Fill,
                      BlendRowAny<true, false>,
                      BltFast,
                      BlendRowAny<false, false>,
                      BlendRowAny<false, true>,
                      Sample,
                      Fade,
                      Mix,
                      FillAlpha};

}  // namespace

const RowOps& Sse2Rows() { return kSse2; }

}  // namespace pix
