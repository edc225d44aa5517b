// Plain loops of the pixel formulas: the reference the vector rows are held to.
#include <algorithm>

#include "image/PixelOps.h"
#include "image/PixelRows.h"

namespace pix {
namespace {

void Fill(uint32_t* d, size_t n, uint32_t color) {
    for (size_t i = 0; i < n; ++i) d[i] = color;
}

// A pair is skipped only when both source alphas are 0, so a transparent pixel beside a visible
// one in its pair is still blended. For alphas 0, 255 both are blended. An odd last pixel is
// blended only when its alpha is nonzero.
void BltBlend(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        if ((s[i] >> 24) == 0 && (s[i + 1] >> 24) == 0) continue;
        d[i] = BlendFormula(d[i], s[i], m);
        d[i + 1] = BlendFormula(d[i + 1], s[i + 1], m);
    }
    if (i < n && (s[i] >> 24) != 0) d[i] = BlendFormula(d[i], s[i], m);
}

void BltFast(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    for (int i = 0; i < n; ++i) d[i] = FastCopyPixel(s[i], m);
}

void BlendSpan(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    for (int i = 0; i < n; ++i) BlendPixel(d[i], s[i], m);
}

void XorBlendSpan(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
    for (int i = 0; i < n; ++i) XorBlendPixel(d[i], s[i], m);
}

void Sample(uint32_t* out, int n, const uint32_t* src, int w, int h, int32_t U, int32_t V, int32_t du,
            int32_t dv, bool bilinear) {
    for (int i = 0; i < n; ++i, U += du, V += dv) {
        const int cx = U >> 16, cy = V >> 16;
        // Bilinear needs the right and lower neighbours, so the last column and row fall back to
        // the nearest texel.
        if (bilinear && cx < w - 1 && cy < h - 1)
            out[i] = Bilinear(src, w, cx, cy, uint32_t(U >> 8) & 255, uint32_t(V >> 8) & 255);
        else
            out[i] = src[size_t(cy) * size_t(w) + size_t(cx)];
    }
}

void Fade(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t) {
    for (int i = 0; i < n; ++i) d[i] = FadePixel(f[i], e[i], t);
}

void Mix(uint32_t* d, const uint32_t* a, const uint32_t* b, int n, uint32_t wa, uint32_t wb) {
    for (int i = 0; i < n; ++i) d[i] = MixPixel(a[i], b[i], wa, wb);
}

void FillAlpha(uint32_t* d, size_t n, uint8_t alpha) {
    const uint32_t a = uint32_t(alpha) << 24;
    // The colour bytes are kept and only the top byte is replaced.
    for (size_t i = 0; i < n; ++i) d[i] = (d[i] & 0x00FFFFFFu) | a;
}

// The initializers must follow the field order of RowOps, because the entries are positional.
const RowOps kScalar = {"scalar", Fill, BltBlend, BltFast, BlendSpan, XorBlendSpan, Sample, Fade, Mix, FillAlpha};

}  // namespace

const RowOps& ScalarRows() { return kScalar; }

}  // namespace pix
