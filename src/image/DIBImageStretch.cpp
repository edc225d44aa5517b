// Quad-mapped drawing: the four-cornered outline is rasterised into one span
// per destination row with 16.16 fixed-point edges; source coordinates are
// interpolated along the edges and along each span, sampled (nearest or
// bilinear) and combined with the destination by the operation's pixel rule.
#include <algorithm>
#include <cstring>

#include "image/DIBImage.h"
#include "image/PixelOps.h"
#include "image/PixelRows.h"
#include "base/Trace.h"

namespace {

constexpr int32_t kEmptyMin = 32767;
constexpr int32_t kEmptyMax = -32768;

// All corners left of, right of, above or below the destination.
bool QuickReject(const VertexSet& v, int width, int height) {
    auto all = [&](auto pred) { return pred(0) && pred(1) && pred(2) && pred(3); };
    return all([&](int i) { return v.x[i] < 0; }) || all([&](int i) { return v.x[i] > width; }) ||
           all([&](int i) { return v.y[i] < 0; }) || all([&](int i) { return v.y[i] > height; });
}

// Restricts [lo, hi) to the i with 0 <= P + i * d < limit.
void KeepInside(int64_t P, int64_t d, int64_t limit, int64_t& lo, int64_t& hi) {
    int64_t first = 0, last = 0;  // inclusive
    if (d == 0) {
        if (P < 0 || P >= limit) hi = lo;
        return;
    }
    if (d > 0) {
        first = P >= 0 ? 0 : (-P + d - 1) / d;
        last = P <= limit - 1 ? (limit - 1 - P) / d : -1;
    } else {
        const int64_t e = -d;
        last = P >= 0 ? P / e : -1;
        first = P > limit - 1 ? (P - (limit - 1) + e - 1) / e : 0;
    }
    lo = std::max(lo, first);
    hi = std::min(hi, last + 1);
}

}  // namespace

// One run of a row to draw: `count` pixels from (x, y), whose samples all lie
// on the source.
struct CDIBImage::Span {
    int y, x, count;
    int32_t U, V, du, dv;
    int64_t S, dS;  // shade (16.16), shaded blend only
};

bool IsUnscaledRect(const VertexSet& v) {
    return v.x[0] < v.x[1] && v.x[3] < v.x[2] && v.x[0] == v.x[3] && v.x[1] == v.x[2] &&
           v.y[0] < v.y[3] && v.y[1] < v.y[2] && v.y[0] == v.y[1] && v.y[2] == v.y[3] &&
           v.u[1] - v.u[0] == v.x[1] - v.x[0] && v.u[2] - v.u[3] == v.x[2] - v.x[3] &&
           v.u[0] == v.u[3] && v.u[1] == v.u[2] && v.v[3] - v.v[0] == v.y[3] - v.y[0] &&
           v.v[2] - v.v[1] == v.y[2] - v.y[1] && v.v[0] == v.v[1] && v.v[2] == v.v[3];
}

// An axis-aligned record whose texture rectangle matches it corner for corner
// but whose width or height is zero or negative: what SetVertex makes of a
// zero or negative size. The outline rule would draw a reversed sliver of it;
// like the rectangle blits it stands for, it draws nothing.
bool IsEmptyRect(const VertexSet& v) {
    Trace("IsEmptyRect");
    return (v.x[1] < v.x[0] || v.y[3] < v.y[0]) && v.x[0] == v.x[3] && v.x[1] == v.x[2] && v.y[0] == v.y[1] &&
           v.y[2] == v.y[3] && v.u[1] - v.u[0] == v.x[1] - v.x[0] && v.u[2] - v.u[3] == v.x[2] - v.x[3] &&
           v.u[0] == v.u[3] && v.u[1] == v.u[2] && v.v[3] - v.v[0] == v.y[3] - v.y[0] &&
           v.v[2] - v.v[1] == v.y[2] - v.y[1] && v.v[0] == v.v[1] && v.v[2] == v.v[3];
}

// Resets the rows T..B of the span table (grown to the destination's height)
// and scans the four edges. `shades` (four corner shades) or null.
bool CDIBImage::PrepareSpans(CDIBImage* dest, const VertexSet& v, const int* shades, Limits& lim) {
    Trace("CDIBImage::PrepareSpans");
    if (!DestLimits(dest, lim)) return false;
    if (mSpanTable.size() < size_t(dest->mHeight)) mSpanTable.resize(size_t(dest->mHeight));
    for (int y = lim.T; y <= lim.B; ++y) mSpanTable[size_t(y)] = {kEmptyMin, kEmptyMax, 0, 0, 0, 0, 0, 0};
    int c[4][5];
    for (int i = 0; i < 4; ++i) {
        c[i][0] = v.x[i];
        c[i][1] = v.y[i];
        c[i][2] = v.u[i];
        c[i][3] = v.v[i];
        c[i][4] = shades ? shades[i] : 0;
    }
    for (int i = 0; i < 4; ++i) ScanEdge(lim, c[i], c[(i + 1) & 3], shades != nullptr);
    return true;
}

// One edge from a to b, each {x, y, u, v, shade}. Rows outside T..B are not
// stored; the 16.16 accumulators start at the first stored row with the
// same values stepping row by row would give them.
void CDIBImage::ScanEdge(const Limits& lim, const int* a, const int* b, bool shade) {
    Trace("CDIBImage::ScanEdge");
    const int ya = a[1], yb = b[1];
    if ((ya < lim.T && yb < lim.T) || (ya > lim.B && yb > lim.B)) return;
    if (ya == yb) {
        SpanRow& row = mSpanTable[size_t(ya)];
        for (const int* p : {a, b}) {
            if (p[0] < row.minX) {
                row.minX = p[0];
                row.uMin = p[2];
                row.vMin = p[3];
                row.shadeMin = p[4];
            }
            if (p[0] > row.maxX) {
                row.maxX = p[0];
                row.uMax = p[2];
                row.vMax = p[3];
                row.shadeMax = p[4];
            }
        }
        return;
    }
    const int* s = ya < yb ? a : b;
    const int* e = ya < yb ? b : a;
    const int64_t dy = e[1] - s[1];
    const int64_t dx = (int64_t(e[0] - s[0]) * 65536) / dy;
    const int64_t du = (int64_t(e[2] - s[2]) * 65536) / dy;
    const int64_t dv = (int64_t(e[3] - s[3]) * 65536) / dy;
    const int64_t ds = shade ? (int64_t(e[4] - s[4]) * 65536) / dy : 0;
    int64_t X = int64_t(s[0]) * 65536, U = int64_t(s[2]) * 65536, V = int64_t(s[3]) * 65536;
    int64_t S = int64_t(s[4]) * 65536;
    int y = s[1];
    if (y < lim.T) {
        const int64_t skip = lim.T - y;
        X += dx * skip;
        U += du * skip;
        V += dv * skip;
        S += ds * skip;
        y = lim.T;
    }
    const int yEnd = std::min(e[1], lim.B);
    for (; y <= yEnd; ++y, X += dx, U += du, V += dv, S += ds) {
        SpanRow& row = mSpanTable[size_t(y)];
        const int32_t x = int32_t(X >> 16);
        if (x < row.minX) {
            row.minX = x;
            row.uMin = int32_t(U >> 16);
            row.vMin = int32_t(V >> 16);
            row.shadeMin = int32_t(S >> 16);
        }
        if (x > row.maxX) {
            row.maxX = x;
            row.uMax = int32_t(U >> 16);
            row.vMax = int32_t(V >> 16);
            row.shadeMax = int32_t(S >> 16);
        }
    }
}

// Walks the prepared rows: per row the step of the source coordinates is
// ((end - start + k) * 65536) / pixels, the start is moved to the left limit,
// the end cut at the right limit, and pixels whose sample would fall outside
// the source are left out. Calls op(span) for what remains.
template <class SpanOp>
void CDIBImage::DrawSpans(const Limits& lim, int k, bool shade, SpanOp&& op) {
    Trace("CDIBImage::DrawSpans");
    // Source positions are 16.16 in 32 bits: columns and rows past 32766 are
    // out of reach of the record's 16-bit coordinates anyway.
    const int64_t uLimit = int64_t(std::min(mWidth, 32767)) << 16;
    const int64_t vLimit = int64_t(std::min(mHeight, 32767)) << 16;
    for (int y = lim.T; y <= lim.B; ++y) {
        const SpanRow& row = mSpanTable[size_t(y)];
        if (row.minX > row.maxX) continue;
        const int64_t n = int64_t(row.maxX) - row.minX + 1;
        const int64_t du = ((int64_t(row.uMax) - row.uMin + k) * 65536) / n;
        const int64_t dv = ((int64_t(row.vMax) - row.vMin + k) * 65536) / n;
        const int64_t dS = shade ? ((int64_t(row.shadeMax) - row.shadeMin) * 65536) / n : 0;
        int64_t U = int64_t(row.uMin) * 65536, V = int64_t(row.vMin) * 65536;
        int64_t S = int64_t(row.shadeMin) * 65536;
        int64_t x = row.minX;
        if (x < lim.L) {
            const int64_t skip = lim.L - x;
            U += du * skip;
            V += dv * skip;
            S += dS * skip;
            x = lim.L;
        }
        const int64_t end = std::min<int64_t>(row.maxX, lim.R);
        if (x > end) continue;
        int64_t lo = 0, hi = end - x + 1;
        KeepInside(U, du, uLimit, lo, hi);
        KeepInside(V, dv, vLimit, lo, hi);
        if (lo >= hi) continue;
        Span span;
        span.y = y;
        span.x = int(x + lo);
        span.count = int(hi - lo);
        span.U = int32_t(U + lo * du);
        span.V = int32_t(V + lo * dv);
        // With one pixel the step is never taken (and may not fit 32 bits).
        span.du = span.count > 1 ? int32_t(du) : 0;
        span.dv = span.count > 1 ? int32_t(dv) : 0;
        span.S = S + lo * dS;
        span.dS = dS;
        op(span);
    }
}

// ---- the operations ---------------------------------------------------------

void CDIBImage::StretchFillBox(const VertexSet& v) {
    Trace("CDIBImage::StretchFillBox");
    if (!mpBits || IsEmptyRect(v)) return;
    if (IsUnscaledRect(v)) {
        FillBox(v.value, v.x[0], v.y[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1);
        return;
    }
    Limits lim;
    if (!PrepareSpans(this, v, nullptr, lim)) return;
    const auto fill = pix::Rows().fill;
    for (int y = lim.T; y <= lim.B; ++y) {
        const SpanRow& row = mSpanTable[size_t(y)];
        const int x0 = std::max(row.minX, lim.L), x1 = std::min(row.maxX, lim.R);
        if (x0 <= x1) fill(mpBits + size_t(y) * mWidth + x0, size_t(x1 - x0 + 1), v.value);
    }
}

void CDIBImage::StretchBltCopy(CDIBImage* dest, const VertexSet& v, bool bilinear) {
    Trace("CDIBImage::StretchBltCopy");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (IsUnscaledRect(v)) {
        Copy(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1);
        return;
    }
    Limits lim;
    if (!PrepareSpans(dest, v, nullptr, lim)) return;
    const auto sample = pix::Rows().sample;
    DrawSpans(lim, 1, false, [&](const Span& s) {
        sample(dest->mpBits + size_t(s.y) * dest->mWidth + s.x, s.count, mpBits, mWidth, mHeight, s.U, s.V,
               s.du, s.dv, bilinear);
    });
}

void CDIBImage::StretchBltBlend(CDIBImage* dest, const VertexSet& v, bool bilinear) {
    Trace("CDIBImage::StretchBltBlend");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (IsUnscaledRect(v)) {
        BltBlend(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1, v.value);
        return;
    }
    Limits lim;
    if (!PrepareSpans(dest, v, nullptr, lim)) return;
    if (mSampleRow.size() < size_t(dest->mWidth)) mSampleRow.resize(size_t(dest->mWidth));
    const pix::RowOps& rows = pix::Rows();
    uint32_t* buf = mSampleRow.data();
    DrawSpans(lim, 1, false, [&](const Span& s) {
        rows.sample(buf, s.count, mpBits, mWidth, mHeight, s.U, s.V, s.du, s.dv, bilinear);
        rows.blendSpan(dest->mpBits + size_t(s.y) * dest->mWidth + s.x, buf, s.count, v.value);
    });
}

void CDIBImage::StretchBltBlendShadow(CDIBImage* dest, const VertexSet& v, bool bilinear) {
    Trace("CDIBImage::StretchBltBlendShadow");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    int shades[4];
    bool anyShade = false;
    for (int i = 0; i < 4; ++i) {
        const int z = std::clamp<int>(v.z[i], 0, 255);
        shades[i] = 255 - z;
        anyShade |= z != 0;
    }
    const uint32_t m = v.value;
    auto shadeTint = [m](uint32_t shade) {
        uint32_t r = m & 0xFF000000u;
        for (int c = 0; c < 3; ++c) r |= ((pix::Ch(m, c) * shade) >> 8) << (8 * c);
        return r;
    };
    if (IsUnscaledRect(v)) {
        BltBlend(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1,
                 shadeTint(uint32_t(shades[0])));
        return;
    }
    if (!anyShade) {
        StretchBltBlend(dest, v, bilinear);
        return;
    }
    Limits lim;
    if (!PrepareSpans(dest, v, shades, lim)) return;
    if (mSampleRow.size() < size_t(dest->mWidth)) mSampleRow.resize(size_t(dest->mWidth));
    const pix::RowOps& rows = pix::Rows();
    uint32_t* buf = mSampleRow.data();
    DrawSpans(lim, 1, true, [&](const Span& s) {
        rows.sample(buf, s.count, mpBits, mWidth, mHeight, s.U, s.V, s.du, s.dv, bilinear);
        uint32_t* d = dest->mpBits + size_t(s.y) * dest->mWidth + s.x;
        int64_t S = s.S;
        for (int i = 0; i < s.count; ++i, S += s.dS)
            pix::BlendPixel(d[i], buf[i], shadeTint(uint32_t(std::clamp<int64_t>(S >> 16, 0, 255))));
    });
}

void CDIBImage::StretchBltFast(CDIBImage* dest, const VertexSet& v, bool bilinear) {
    Trace("CDIBImage::StretchBltFast");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (QuickReject(v, dest->mWidth, dest->mHeight)) return;
    if (IsUnscaledRect(v)) {
        BltFast(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1, v.value);
        return;
    }
    Limits lim;
    if (!PrepareSpans(dest, v, nullptr, lim)) return;
    const auto sample = pix::Rows().sample;
    const uint32_t m = v.value;
    DrawSpans(lim, 0, false, [&](const Span& s) {
        uint32_t* d = dest->mpBits + size_t(s.y) * dest->mWidth + s.x;
        sample(d, s.count, mpBits, mWidth, mHeight, s.U, s.V, s.du, s.dv, bilinear);
        if ((m & 0x00FFFFFFu) == 0x00FFFFFFu) {
            for (int i = 0; i < s.count; ++i) d[i] |= 0xFF000000u;
        } else {
            for (int i = 0; i < s.count; ++i) d[i] = pix::FastPixel(d[i], m);
        }
    });
}

// The nearest-sample operations that combine each sample with a scalar rule.
#define NEAREST_SPAN_OP(rule)                                                                       \
    Limits lim;                                                                                     \
    if (!PrepareSpans(dest, v, nullptr, lim)) return;                                               \
    if (mSampleRow.size() < size_t(dest->mWidth)) mSampleRow.resize(size_t(dest->mWidth));         \
    const auto sample = pix::Rows().sample;                                                         \
    uint32_t* buf = mSampleRow.data();                                                              \
    const uint32_t m = v.value;                                                                     \
    DrawSpans(lim, 0, false, [&](const Span& s) {                                      \
        sample(buf, s.count, mpBits, mWidth, mHeight, s.U, s.V, s.du, s.dv, false);                 \
        uint32_t* d = dest->mpBits + size_t(s.y) * dest->mWidth + s.x;                              \
        for (int i = 0; i < s.count; ++i) rule(d[i], buf[i], m);                                    \
    });

void CDIBImage::StretchBltAddBlend(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::StretchBltAddBlend");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v) || v.value == 0) return;
    if (QuickReject(v, dest->mWidth, dest->mHeight)) return;
    NEAREST_SPAN_OP(pix::AddBlendPixel)
}

void CDIBImage::StretchBltXorBlend(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::StretchBltXorBlend");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (QuickReject(v, dest->mWidth, dest->mHeight)) return;
    Limits lim;
    if (!PrepareSpans(dest, v, nullptr, lim)) return;
    if (mSampleRow.size() < size_t(dest->mWidth)) mSampleRow.resize(size_t(dest->mWidth));
    const pix::RowOps& rows = pix::Rows();
    uint32_t* buf = mSampleRow.data();
    DrawSpans(lim, 0, false, [&](const Span& s) {
        rows.sample(buf, s.count, mpBits, mWidth, mHeight, s.U, s.V, s.du, s.dv, false);
        rows.xorBlendSpan(dest->mpBits + size_t(s.y) * dest->mWidth + s.x, buf, s.count, v.value);
    });
}

void CDIBImage::StretchBltOneBlend(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::StretchBltOneBlend");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (QuickReject(v, dest->mWidth, dest->mHeight)) return;
    NEAREST_SPAN_OP(pix::OneBlendPixel)
}

void CDIBImage::StretchBltGrayBlend(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::StretchBltGrayBlend");
    if (!mpBits || !dest || !dest->mpBits || IsEmptyRect(v)) return;
    if (QuickReject(v, dest->mWidth, dest->mHeight)) return;
    NEAREST_SPAN_OP(pix::GrayBlendPixel)
}
