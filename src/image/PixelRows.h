#pragma once
// Row loops of the surface operations, in three versions: plain scalar loops
// of the formulas in PixelOps.h, SSE2 (the x86-64 baseline) and AVX2. The
// vector versions give exactly the bits of the scalar ones. The best version
// the processor supports is chosen once, at the first call of Rows().

#include <cstddef>
#include <cstdint>

namespace pix {

struct RowOps {
    const char* name;
    void (*fill)(uint32_t* d, size_t n, uint32_t color);
    // Tinted alpha blend taken in pixel pairs from d[0]: a pair is left alone
    // when both source alphas are 0; an odd last pixel alone when its alpha is 0.
    void (*bltBlend)(uint32_t* d, const uint32_t* s, int n, uint32_t m);
    // d.c = (s.c * m.c) >> 8 for B, G, R; alpha 255.
    void (*bltFast)(uint32_t* d, const uint32_t* s, int n, uint32_t m);
    // BlendPixel / XorBlendPixel on each pixel (a transparent sample is skipped alone).
    void (*blendSpan)(uint32_t* d, const uint32_t* s, int n, uint32_t m);
    void (*xorBlendSpan)(uint32_t* d, const uint32_t* s, int n, uint32_t m);
    // n samples of the source (width w, height h) at 16.16 positions U + i*du,
    // V + i*dv. The caller guarantees every position lies on the source.
    // Bilinear where the 2 x 2 block fits, otherwise the nearest pixel.
    void (*sample)(uint32_t* out, int n, const uint32_t* src, int w, int h, int32_t U, int32_t V,
                   int32_t du, int32_t dv, bool bilinear);
    // FadePixel of f and e into d (d may be f or e), t in 0..255.
    void (*fade)(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t);
    // MixPixel of a and b into d (d may be a or b), wa + wb <= 255.
    void (*mix)(uint32_t* d, const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb);
    // The alpha byte of n pixels := alpha; colours unchanged.
    void (*fillAlpha)(uint32_t* d, size_t n, uint8_t alpha);
};

enum class Simd { Scalar, Sse2, Avx2 };

// The row loops in use.
const RowOps& Rows();
// The row loops of a given level; null when the processor lacks it.
const RowOps* RowsFor(Simd level);
// The best level this processor supports.
Simd BestSimd();
// Tests and benchmarks: use this level from now on (ignored when unsupported).
void ForceSimd(Simd level);

// The versions themselves (RowsFor is the checked way in).
const RowOps& ScalarRows();
const RowOps& Sse2Rows();
const RowOps& Avx2Rows();

}  // namespace pix
