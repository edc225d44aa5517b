// In-place filters of a surface: mosaic and box blur.
#include <algorithm>
#include <new>
#include <vector>

#include "image/DIBImage.h"
#include "platform/Random.h"
#include "base/Trace.h"

void CDIBImage::Mozaiku(int n, bool noisy, bool centred) {
    Trace("CDIBImage::Mozaiku");
    if (n < 1 || !mpBits) return;
    const int rowsRem = mHeight % n, colsRem = mWidth % n;
    const int blockRows = mHeight / n + (rowsRem > 0 ? 1 : 0);
    const int blockCols = mWidth / n + (colsRem > 0 ? 1 : 0);
    const int offY = centred ? rowsRem / 2 : 0, offX = centred ? colsRem / 2 : 0;
    for (int i = 0; i < blockRows; ++i) {
        for (int j = 0; j < blockCols; ++j) {
            // The window [j*n - offX, j*n + n) × [i*n - offY, i*n + n), cut to the surface.
            const int64_t wx0 = int64_t(j) * n - offX, wy0 = int64_t(i) * n - offY;
            const int x0 = int(std::max<int64_t>(wx0, 0));
            const int x1 = int(std::min<int64_t>(wx0 + n + offX, mWidth));
            const int y0 = int(std::max<int64_t>(wy0, 0));
            const int y1 = int(std::min<int64_t>(wy0 + n + offY, mHeight));
            if (x0 >= x1 || y0 >= y1) continue;
            uint64_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint32_t* p = mpBits + size_t(y) * mWidth;
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += (p[x] >> (8 * c)) & 255u;
            }
            const uint64_t count = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            int avg[3];
            for (int c = 0; c < 3; ++c) avg[c] = int(sum[c] / count);
            if (noisy) {
                for (int c = 2; c >= 0; --c)  // drawn for R, G, B in this order
                    avg[c] = std::clamp(avg[c] + plat::Random() % 96 - 48, 0, 255);
            }
            const uint32_t rgb = uint32_t(avg[0]) | uint32_t(avg[1]) << 8 | uint32_t(avg[2]) << 16;
            for (int y = y0; y < y1; ++y) {
                uint32_t* p = mpBits + size_t(y) * mWidth;
                for (int x = x0; x < x1; ++x) p[x] = (p[x] & 0xFF000000u) | rgb;
            }
        }
    }
}

// Each pixel becomes (average of the 7 × 7 window + itself) / 2 per colour
// channel, worked in place from the top-left so that the window already holds
// the new values of the pixels before it. Column 0 and row 0 never take part
// in a window. The window sums are kept as running column sums, updated as
// pixels change: the same integers as summing every window afresh.
void CDIBImage::Befog(int passes) {
    Trace("CDIBImage::Befog");
    if (!mpBits || passes <= 0) return;
    const int w = mWidth, h = mHeight;
    std::unique_ptr<uint32_t[]> work(new (std::nothrow) uint32_t[size_t(w) * size_t(h)]);
    std::unique_ptr<int32_t[]> col(new (std::nothrow) int32_t[size_t(w) * 3]);
    if (!work || !col) return;
    std::copy(mpBits, mpBits + size_t(w) * size_t(h), work.get());
    uint32_t* buf = work.get();
    auto addRow = [&](int r, int sign) {
        if (r < 1 || r >= h) return;
        const uint32_t* p = buf + size_t(r) * w;
        for (int x = 1; x < w; ++x)
            for (int c = 0; c < 3; ++c) col[size_t(x) * 3 + c] += sign * int32_t((p[x] >> (8 * c)) & 255u);
    };
    for (int pass = 0; pass < passes; ++pass) {
        std::fill(col.get(), col.get() + size_t(w) * 3, 0);
        for (int r = 0; r <= 3; ++r) addRow(r, 1);
        for (int y = 0; y < h; ++y) {
            if (y > 0) {
                addRow(y - 4, -1);
                addRow(y + 3, 1);
            }
            const int rows = std::min(y + 3, h - 1) - std::max(y - 3, 1) + 1;
            uint32_t* p = buf + size_t(y) * w;
            // Window sum over the columns [x - 3, x + 3] ∩ [1, w - 1].
            int32_t win[3] = {0, 0, 0};
            for (int x = 1; x <= std::min(3, w - 1); ++x)
                for (int c = 0; c < 3; ++c) win[c] += col[size_t(x) * 3 + c];
            for (int x = 0; x < w; ++x) {
                if (x > 0) {
                    if (x - 4 >= 1)
                        for (int c = 0; c < 3; ++c) win[c] -= col[size_t(x - 4) * 3 + c];
                    if (x + 3 <= w - 1)
                        for (int c = 0; c < 3; ++c) win[c] += col[size_t(x + 3) * 3 + c];
                }
                const int cols = std::min(x + 3, w - 1) - std::max(x - 3, 1) + 1;
                const int count = rows > 0 && cols > 0 ? rows * cols : 0;
                if (count == 0) continue;  // a 1-pixel-wide or -high surface has no window
                uint32_t out = p[x] & 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const int32_t old = int32_t((p[x] >> (8 * c)) & 255u);
                    const int32_t v = (win[c] / count + old) / 2;
                    out |= uint32_t(v) << (8 * c);
                    if (x >= 1 && y >= 1) {  // the pixel takes part in windows: keep the sums current
                        col[size_t(x) * 3 + c] += v - old;
                        win[c] += v - old;
                    }
                }
                p[x] = out;
            }
        }
    }
    std::copy(buf, buf + size_t(w) * size_t(h), mpBits);
}
