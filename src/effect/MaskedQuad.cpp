/*
 * Scan-converts a quad. Each edge is walked row by row into a per-row span that holds the leftmost
 * and rightmost x with their 16.16 texture coordinates. Each span is then stepped pixel by pixel,
 * blending texels with non-zero alpha into unmarked pixels and marking them. The mask is shared
 * across quads and is reset only by Clear or by a size change.
 */
#include "effect/MaskedQuad.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "image/DIBImage.h"
#include "image/PixelOps.h"
#include "image/VertexSet.h"
#include "base/Trace.h"

void BlendMask::Clear(const CDIBImage* dest) {
    Trace("BlendMask::Clear");
    // A null destination leaves an empty 0 × 0 mask.
    width = dest ? dest->GetWidth() : 0;
    height = dest ? dest->GetHeight() : 0;
    bytes.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
}

namespace {

struct Edge {
    int32_t minX = INT32_MAX, maxX = INT32_MIN;
    int64_t uMin = 0, vMin = 0, uMax = 0, vMax = 0;  // 16.16
};

}  // namespace

void BltMasked(CDIBImage* src, CDIBImage* dest, const VertexSet& q, BlendMask& mask) {
    Trace("BltMasked");
    if (!src || !dest || !src->GetBits() || !dest->GetBits()) return;
    // Unscaled rectangles take the same path: the mask must hold for them
    // too, or the edges they share with their neighbours are blended twice.
    if (IsEmptyRect(q)) return;
    const int W = dest->GetWidth(), H = dest->GetHeight();
    // A mask of another size is rebuilt and cleared, which drops its marks.
    if (mask.width != W || mask.height != H) mask.Clear(dest);
    int top = INT32_MAX, bottom = INT32_MIN;
    for (int i = 0; i < 4; ++i) top = std::min<int>(top, q.y[i]), bottom = std::max<int>(bottom, q.y[i]);
    top = std::max(top, 0);
    bottom = std::min(bottom, H - 1);
    if (top > bottom) return;
    // Reused across calls on each thread, so it is not reallocated for every quad.
    static thread_local std::vector<Edge> rows;
    rows.assign(size_t(bottom - top + 1), Edge {});
    for (int i = 0; i < 4; ++i) {
        // (i + 1) & 3 closes the quad, with edge 3 running back to corner 0.
        const int j = (i + 1) & 3;
        const int y0 = q.y[i], y1 = q.y[j];
        const int lo = std::max(std::min(y0, y1), top), hi = std::min(std::max(y0, y1), bottom);
        for (int y = lo; y <= hi; ++y) {
            int64_t x, u, v;
            if (y0 == y1) {
                // A flat edge adds both of its ends.
                for (int e : {i, j}) {
                    Edge& r = rows[size_t(y - top)];
                    const int64_t ex = q.x[e], eu = int64_t(q.u[e]) << 16, ev = int64_t(q.v[e]) << 16;
                    if (ex < r.minX) r.minX = int32_t(ex), r.uMin = eu, r.vMin = ev;
                    if (ex > r.maxX) r.maxX = int32_t(ex), r.uMax = eu, r.vMax = ev;
                }
                continue;
            }
            // y0 = 10, y1 = 20, y = 15 gives t = 32768, halfway along the edge.
            const int64_t t = (int64_t(y - y0) << 16) / (y1 - y0);  // 0..1 in 16.16
            x = q.x[i] + (((q.x[j] - q.x[i]) * t) >> 16);
            u = (int64_t(q.u[i]) << 16) + (q.u[j] - q.u[i]) * t;
            v = (int64_t(q.v[i]) << 16) + (q.v[j] - q.v[i]) * t;
            Edge& r = rows[size_t(y - top)];
            if (x < r.minX) r.minX = int32_t(x), r.uMin = u, r.vMin = v;
            if (x > r.maxX) r.maxX = int32_t(x), r.uMax = u, r.vMax = v;
        }
    }
    const int SW = src->GetWidth(), SH = src->GetHeight();
    const uint32_t* sp = src->GetBits();
    uint32_t* dp = dest->GetBits();
    for (int y = top; y <= bottom; ++y) {
        const Edge& r = rows[size_t(y - top)];
        // Rows that no edge reached are skipped.
        if (r.minX > r.maxX) continue;
        const int span = r.maxX - r.minX;
        // These are the per-pixel texture steps; a zero-width span has none.
        const int64_t du = span ? (r.uMax - r.uMin) / span : 0, dv = span ? (r.vMax - r.vMin) / span : 0;
        int x0 = r.minX;
        int64_t u = r.uMin, v = r.vMin;
        // Left clipping advances u and v by the number of skipped pixels.
        if (x0 < 0) {
            u += du * -int64_t(x0), v += dv * -int64_t(x0);
            x0 = 0;
        }
        const int x1 = std::min(r.maxX, W - 1);
        uint32_t* drow = dp + size_t(y) * size_t(W);
        uint8_t* mrow = mask.bytes.data() + size_t(y) * size_t(W);
        for (int x = x0; x <= x1; ++x, u += du, v += dv) {
            if (mrow[x]) continue;
            const int tu = int(u >> 16), tv = int(v >> 16);
            // Texels outside the source are skipped and leave the pixel unmarked.
            if (tu < 0 || tv < 0 || tu >= SW || tv >= SH) continue;
            const uint32_t s = sp[size_t(tv) * size_t(SW) + size_t(tu)];
            // Transparent texels are not marked, so another quad may still fill that pixel.
            if (!(s >> 24)) continue;
            pix::BlendPixel(drow[x], s, q.value);
            mrow[x] = 1;
        }
    }
}
