// AVX2 row loops: eight pixels per step. Compiled for AVX2 through function
// target attributes (the rest of the program stays at the SSE2 baseline);
// only reached when the processor reports AVX2. Exactly the scalar results.
#include <immintrin.h>

#include "image/PixelOps.h"
#include "image/PixelRows.h"

#define AVX2_FN __attribute__((target("avx2")))

namespace pix {
namespace {

AVX2_FN inline __m256i Load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
AVX2_FN inline void Store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight pixels of the blend formula. With bytes taken as signed offsets
// from 128 the products of one channel fit a signed 16-bit pair sum:
// d * (255 - a) + t * a = (d - 128) * (255 - a) + (t - 128) * a + 128 * 255,
// the first two terms from one multiply-add of interleaved (d, t) bytes with
// interleaved (255 - a, a) weights; the total lies in 0..65025, so adding
// 32640 in 16-bit wrap-around and a logical shift give exactly (...) >> 8.
template <bool plainTint>
AVX2_FN inline __m256i Blend8(__m256i dv, __m256i sv, __m256i m16, __m256i alphaBytes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    __m256i t;
    if (plainTint) {
        t = _mm256_subs_epu8(sv, _mm256_set1_epi8(1));
    } else {
        __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), m16), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), m16), 8);
        t = _mm256_packus_epi16(lo, hi);
    }
    const __m256i a = _mm256_shuffle_epi8(t, alphaBytes);  // alpha in every byte of its pixel
    const __m256i na = _mm256_xor_si256(a, _mm256_set1_epi8(char(0xFF)));
    const __m256i dx = _mm256_xor_si256(dv, bias), tx = _mm256_xor_si256(t, bias);
    const __m256i k = _mm256_set1_epi16(32640);
    __m256i rlo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(na, a), _mm256_unpacklo_epi8(dx, tx));
    __m256i rhi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(na, a), _mm256_unpackhi_epi8(dx, tx));
    rlo = _mm256_srli_epi16(_mm256_add_epi16(rlo, k), 8);
    rhi = _mm256_srli_epi16(_mm256_add_epi16(rhi, k), 8);
    return _mm256_packus_epi16(rlo, rhi);
}

// Eight opaque source pixels with the plain tint: t = s - 1 (s > 0), a = 254,
// so each channel is (d + 254 * t) >> 8 = t + floor((d - 2t) / 256), that is
// t - [t > d / 2] - [t > d / 2 + 128]. With g = t -sat (d >> 1) (0..254) the
// two tests add up to (g + 127) >> 7, taken as avg(g, 126) >> 6 in bytes.
AVX2_FN inline __m256i BlendOpaquePlain8(__m256i dv, __m256i sv) {
    const __m256i t = _mm256_subs_epu8(sv, _mm256_set1_epi8(1));
    const __m256i h = _mm256_and_si256(_mm256_srli_epi16(dv, 1), _mm256_set1_epi8(0x7F));
    const __m256i g = _mm256_subs_epu8(t, h);
    const __m256i k = _mm256_and_si256(_mm256_srli_epi16(_mm256_avg_epu8(g, _mm256_set1_epi8(126)), 6), _mm256_set1_epi8(3));
    return _mm256_sub_epi8(t, k);
}

// Eight opaque source pixels with the plain tint, stored.
template <bool invert>
AVX2_FN inline void OpaqueStep8(uint32_t* d, __m256i sv) {
    const __m256i r = BlendOpaquePlain8(Load8(d), sv);
    Store8(d, invert ? _mm256_xor_si256(r, _mm256_set1_epi32(0x00FFFFFF)) : r);
}

// Eight pixels, none of the shortcuts of the caller taken yet.
template <bool pairs, bool invert, bool plainTint>
AVX2_FN inline void BlendStep8(uint32_t* d, __m256i sv, __m256i m16, __m256i alphaBytes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i sa = _mm256_and_si256(sv, amask);
    if (plainTint && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, amask)) == -1) {
        OpaqueStep8<invert>(d, sv);
        return;
    }
    const __m256i z = _mm256_cmpeq_epi32(sa, zero);
    if (_mm256_movemask_epi8(z) == -1) return;
    const __m256i dv = Load8(d);
    __m256i r = Blend8<plainTint>(dv, sv, m16, alphaBytes);
    if (invert) r = _mm256_xor_si256(r, rgb);
    if (!_mm256_testz_si256(z, z)) {  // some transparent source pixels: keep what is skipped
        const __m256i keep = pairs ? _mm256_and_si256(z, _mm256_shuffle_epi32(z, 0xB1)) : z;
        r = _mm256_blendv_epi8(r, dv, keep);
    }
    Store8(d, r);
}

// Sixteen pixels per step: the commonest cases in pictures, a run of opaque
// pixels (tested first) or of transparent ones, cost one test for all sixteen.
template <bool pairs, bool invert, bool plainTint>
AVX2_FN void BlendRow(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i m16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(m)), zero);
    // Copies the alpha byte of each pixel to its four bytes.
    const __m256i alphaBytes = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                                3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i s0 = Load8(s + i), s1 = Load8(s + i + 8);
        if (plainTint && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                             _mm256_and_si256(_mm256_and_si256(s0, s1), amask), amask)) == -1) {
            OpaqueStep8<invert>(d + i, s0);
            OpaqueStep8<invert>(d + i + 8, s1);
            continue;
        }
        if (_mm256_testz_si256(_mm256_or_si256(s0, s1), amask)) continue;  // all transparent
        BlendStep8<pairs, invert, plainTint>(d + i, s0, m16, alphaBytes);
        BlendStep8<pairs, invert, plainTint>(d + i + 8, s1, m16, alphaBytes);
    }
    if (i + 8 <= n) {
        BlendStep8<pairs, invert, plainTint>(d + i, Load8(s + i), m16, alphaBytes);
        i += 8;
    }
    // The few pixels left (an even start, so pairs stay aligned) by the plain loops.
    const RowOps& plain = ScalarRows();
    (pairs ? plain.bltBlend : invert ? plain.xorBlendSpan : plain.blendSpan)(d + i, s + i, n - i, m);
}

template <bool pairs, bool invert>
AVX2_FN void BlendRowAny(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    if (m == 0xFFFFFFFFu)
        BlendRow<pairs, invert, true>(d, s, n, m);
    else
        BlendRow<pairs, invert, false>(d, s, n, m);
}

AVX2_FN void Fill(uint32_t* d, size_t n, uint32_t color) {
    const __m256i c = _mm256_set1_epi32(int(color));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Store8(d + i, c);
        Store8(d + i + 8, c);
    }
    for (; i < n; ++i) d[i] = color;
}

AVX2_FN void BltFast(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    if ((m & 0x00FFFFFFu) == 0x00FFFFFFu) {
        const __m256i one = _mm256_set1_epi8(1);
        for (; i + 8 <= n; i += 8)
            Store8(d + i, _mm256_or_si256(_mm256_subs_epu8(Load8(s + i), one), amask));
    } else {
        const __m256i m16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(m)), zero);
        for (; i + 8 <= n; i += 8) {
            __m256i sv = Load8(s + i);
            __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), m16), 8);
            __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), m16), 8);
            Store8(d + i, _mm256_or_si256(_mm256_packus_epi16(lo, hi), amask));
        }
    }
    for (; i < n; ++i) d[i] = FastCopyPixel(s[i], m);
}

// Nearest samples eight at a time: indices from the 16.16 positions, one gather.
AVX2_FN void SampleNearest(uint32_t* out, int n, const uint32_t* src, int w, int32_t U, int32_t V, int32_t du,
                           int32_t dv) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Positions wrap harmlessly past the span's end (those lanes are never used).
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(U), _mm256_mullo_epi32(_mm256_set1_epi32(du), lanes));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(V), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lanes));
    const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i wv = _mm256_set1_epi32(w);
    const __m256i eight = _mm256_set1_epi32(8), minusOne = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
        const __m256i cx = _mm256_srai_epi32(u, 16), cy = _mm256_srai_epi32(v, 16);
        // Common case (enlarging, one source row): the eight samples lie among
        // eight neighbouring pixels, so one load and a permute replace the gather.
        const int cx0 = _mm256_cvtsi256_si32(cx), cy0 = _mm256_cvtsi256_si32(cy);
        const __m256i off = _mm256_sub_epi32(cx, _mm256_set1_epi32(cx0));
        const __m256i near = _mm256_and_si256(
            _mm256_cmpeq_epi32(cy, _mm256_set1_epi32(cy0)),
            _mm256_and_si256(_mm256_cmpgt_epi32(eight, off), _mm256_cmpgt_epi32(off, minusOne)));
        if (_mm256_movemask_epi8(near) == -1 && cx0 + 8 <= w) {
            const __m256i row = Load8(src + size_t(cy0) * size_t(w) + size_t(cx0));
            Store8(out + i, _mm256_permutevar8x32_epi32(row, off));
            continue;
        }
        const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(cy, wv), cx);
        Store8(out + i, _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), idx, 4));
    }
    for (; i < n; ++i) {
        const int32_t ui = int32_t(uint32_t(U) + uint32_t(du) * uint32_t(i));
        const int32_t vi = int32_t(uint32_t(V) + uint32_t(dv) * uint32_t(i));
        out[i] = src[size_t(vi >> 16) * size_t(w) + size_t(ui >> 16)];
    }
}

// Bilinear samples eight at a time, two per 256-bit register. Per channel the
// horizontal pair (255 - fx) * c0 + fx * c1 is one multiply-add of 16-bit
// values (exact in 32 bits), the vertical step two 32-bit products:
// ((255 - fy) * h0 + fy * h1) >> 16, the same integers as the weights
// w00..w11 of the formula summed directly.
AVX2_FN void SampleBilinear(uint32_t* out, int n, const uint32_t* src, int w, int h, int32_t U, int32_t V,
                            int32_t du, int32_t dv) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(U), _mm256_mullo_epi32(_mm256_set1_epi32(du), lanes));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(V), _mm256_mullo_epi32(_mm256_set1_epi32(dv), lanes));
    const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(int32_t(uint32_t(dv) * 8u));
    const __m256i wv = _mm256_set1_epi32(w);
    const __m256i lastCol = _mm256_set1_epi32(w - 1), lastRow = _mm256_set1_epi32(h - 1);
    const __m256i c255 = _mm256_set1_epi32(255);
    // Two pixels' bytes B G R A B G R A to 16-bit words B0 B1 G0 G1 R0 R1 A0 A1.
    const __m256i interleave = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                                0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    alignas(32) int32_t idx[8];
    int i = 0;
    for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
        const __m256i cx = _mm256_srai_epi32(u, 16), cy = _mm256_srai_epi32(v, 16);
        const __m256i inner = _mm256_and_si256(_mm256_cmpgt_epi32(lastCol, cx), _mm256_cmpgt_epi32(lastRow, cy));
        if (_mm256_movemask_epi8(inner) != -1) {  // a block in the last column or row: per pixel
            const int32_t ui = int32_t(uint32_t(U) + uint32_t(du) * uint32_t(i));
            const int32_t vi = int32_t(uint32_t(V) + uint32_t(dv) * uint32_t(i));
            Sse2Rows().sample(out + i, 8, src, w, h, ui, vi, du, dv, true);
            continue;
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx), _mm256_add_epi32(_mm256_mullo_epi32(cy, wv), cx));
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), c255);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), c255);
        const __m256i wx = _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(c255, fx));
        const __m256i wy0 = _mm256_sub_epi32(c255, fy);
        __m256i res[4];
        for (int k = 0; k < 4; ++k) {
            const uint32_t* p = src + idx[2 * k];
            const uint32_t* q = src + idx[2 * k + 1];
            const __m256i r0 = _mm256_shuffle_epi8(
                _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), 1),
                interleave);
            const __m256i r1 = _mm256_shuffle_epi8(
                _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + w))),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + w)), 1),
                interleave);
            const __m256i sel = _mm256_setr_epi32(2 * k, 2 * k, 2 * k, 2 * k, 2 * k + 1, 2 * k + 1, 2 * k + 1, 2 * k + 1);
            const __m256i wxk = _mm256_permutevar8x32_epi32(wx, sel);
            const __m256i h0 = _mm256_madd_epi16(r0, wxk), h1 = _mm256_madd_epi16(r1, wxk);
            const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(h0, _mm256_permutevar8x32_epi32(wy0, sel)),
                                                 _mm256_mullo_epi32(h1, _mm256_permutevar8x32_epi32(fy, sel)));
            res[k] = _mm256_srli_epi32(sum, 16);  // lane 0: pixel 2k, lane 1: pixel 2k + 1
        }
        const __m256i a = _mm256_packus_epi32(res[0], res[1]);  // lane 0: px 0, 2; lane 1: px 1, 3
        const __m256i b = _mm256_packus_epi32(res[2], res[3]);  // lane 0: px 4, 6; lane 1: px 5, 7
        const __m256i bytes = _mm256_packus_epi16(a, b);        // lane 0: 0 2 4 6; lane 1: 1 3 5 7
        Store8(out + i, _mm256_permutevar8x32_epi32(bytes, order));
    }
    if (i < n) {
        const int32_t ui = int32_t(uint32_t(U) + uint32_t(du) * uint32_t(i));
        const int32_t vi = int32_t(uint32_t(V) + uint32_t(dv) * uint32_t(i));
        Sse2Rows().sample(out + i, n - i, src, w, h, ui, vi, du, dv, true);
    }
}

AVX2_FN void Sample(uint32_t* out, int n, const uint32_t* src, int w, int h, int32_t U, int32_t V, int32_t du,
                    int32_t dv, bool bilinear) {
    if (bilinear)
        SampleBilinear(out, n, src, w, h, U, V, du, dv);
    else
        SampleNearest(out, n, src, w, U, V, du, dv);
}

// Eight pixels of the fade, as the SSE2 rows do it with four.
AVX2_FN inline __m256i Fade8(__m256i fv, __m256i ev, __m256i s16, __m256i t16) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i xe = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(fv, lowBytes), s16),
                                        _mm256_mullo_epi16(_mm256_and_si256(ev, lowBytes), t16));
    const __m256i xo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(fv, 8), s16),
                                        _mm256_mullo_epi16(_mm256_srli_epi16(ev, 8), t16));
    return _mm256_or_si256(_mm256_srli_epi16(xe, 8), _mm256_andnot_si256(lowBytes, xo));
}

AVX2_FN void Fade(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t) {
    const __m256i s16 = _mm256_set1_epi16(short(255 - t)), t16 = _mm256_set1_epi16(short(t));
    int i = 0;
    for (; i + 8 <= n; i += 8) Store8(d + i, Fade8(Load8(f + i), Load8(e + i), s16, t16));
    ScalarRows().fade(d + i, f + i, e + i, n - i, t);
}

AVX2_FN inline __m256i Div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// As the SSE2 rows, eight pixels a step.
AVX2_FN void Mix(uint32_t* d, const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF), alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i wa16 = _mm256_set1_epi16(short(wa)), wb16 = _mm256_set1_epi16(short(wb));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i av = Load8(a + i), bv = Load8(b + i);
        const __m256i xe = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(av, lowBytes), wa16),
                                                      _mm256_mullo_epi16(_mm256_and_si256(bv, lowBytes), wb16)));
        const __m256i xo = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(av, 8), wa16),
                                                      _mm256_mullo_epi16(_mm256_srli_epi16(bv, 8), wb16)));
        Store8(d + i, _mm256_or_si256(_mm256_or_si256(xe, _mm256_slli_epi16(xo, 8)), alpha));
    }
    ScalarRows().mix(d + i, a + i, b + i, n - i, wa, wb);
}

AVX2_FN void FillAlpha(uint32_t* d, size_t n, uint8_t alpha) {
    const __m256i keep = _mm256_set1_epi32(0x00FFFFFF), a = _mm256_set1_epi32(int(uint32_t(alpha) << 24));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) Store8(d + i, _mm256_or_si256(_mm256_and_si256(Load8(d + i), keep), a));
    ScalarRows().fillAlpha(d + i, n - i, alpha);
}

}  // namespace

const RowOps& Avx2Rows() {
    static const RowOps rows = {"avx2",
                                Fill,
                                BlendRowAny<true, false>,
                                BltFast,
                                BlendRowAny<false, false>,
                                BlendRowAny<false, true>,
                                Sample,
                                Fade,
                                Mix,
                                FillAlpha};
    return rows;
}

}  // namespace pix
