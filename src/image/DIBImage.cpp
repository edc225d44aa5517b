/*
 * Implements a 32-bit pixel surface: Create allocates width × height words and sets the clip to
 * the whole picture, and Release, which the destructor also runs, frees everything and zeroes the
 * sizes. An optional dirty region collects rectangles that UpdateRegionData copies into a
 * rectangle list. Each rectangle blit first goes through ClipBlit, which cuts it to the
 * destination's clip and size and then to the source size, and hands the rows to the pix row
 * functions. SetVertex builds four-corner records that the vertex forms of Copy, BltBlend and
 * BltFast read back as rectangles.
 */
#include "image/DIBImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/PixelOps.h"
#include "image/PixelRows.h"
#include "platform/Font.h"
#include "base/Trace.h"

CDIBImage::CDIBImage() { Trace("CDIBImage::CDIBImage"); }

CDIBImage::~CDIBImage() {
    Trace("CDIBImage::~CDIBImage");
    // The qualified call runs this class's Release, not an override, because in a destructor a
    // derived part is already gone.
    CDIBImage::Release();
}

void CDIBImage::Release() {
    Trace("CDIBImage::Release");
    mFont.reset();
    mPixels.reset();
    mpBits = nullptr;
    mWidth = mHeight = mByteSize = 0;
    mRegion.reset();
    mpRegionData.reset();
    mSpanTable = {};
    mSampleRow = {};
    mClip = {};
}

bool CDIBImage::Create(int width, int height) {
    Trace("CDIBImage::Create");
    Release();
    // More than 2^28 pixels or a non-positive size leaves the surface empty; the limit also keeps
    // width × height × 4 within int.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28)) return true;
    mPixels.reset(new (std::nothrow) uint32_t[size_t(width) * size_t(height)]);
    if (!mPixels) return true;  // no pixels: callers must not draw (failure is not reported)
    mpBits = mPixels.get();
    mWidth = width;
    mHeight = height;
    mByteSize = width * height * 4;
    // The clip is inclusive: right and bottom name the last pixel, so a 640-wide image has right
    // 639.
    mClip = {0, 0, width - 1, height - 1};
    return true;
}

// ---- dirty region -----------------------------------------------------------

bool CDIBImage::CreateRGN() {
    Trace("CDIBImage::CreateRGN");
    // Any earlier region is replaced; until this is called every region method does nothing.
    mRegion = std::make_unique<plat::Region>();
    return true;
}

plat::Region* CDIBImage::GetRGN() { return mRegion.get(); }

void CDIBImage::ClearRGN() {
    Trace("CDIBImage::ClearRGN");
    if (mRegion) mRegion->Clear();
}

void CDIBImage::MergeRGN(const plat::Region& other) {
    Trace("CDIBImage::MergeRGN");
    if (mRegion) mRegion->Union(other);
}

void CDIBImage::FullRGN() {
    Trace("CDIBImage::FullRGN");
    if (mRegion) mRegion->SetRect(0, 0, mWidth, mHeight);
}

void CDIBImage::AddRGN(const VertexSet& v) {
    Trace("CDIBImage::AddRGN");
    if (!mRegion) return;
    const auto [minX, maxX] = std::minmax({v.x[0], v.x[1], v.x[2], v.x[3]});
    const auto [minY, maxY] = std::minmax({v.y[0], v.y[1], v.y[2], v.y[3]});
    // The region gets the bounding box of the four corners; the +1 turns the inclusive maximum
    // into an exclusive edge, so x 10..19 adds left 10, right 20.
    mRegion->AddRect(minX, minY, maxX + 1, maxY + 1);
}

void CDIBImage::AddRGN(const plat::Rect& r) {
    Trace("CDIBImage::AddRGN");
    if (mRegion) mRegion->AddRect(r.left, r.top, r.right, r.bottom);
}

void CDIBImage::UpdateRegionData() {
    Trace("CDIBImage::UpdateRegionData");
    if (!mRegion) return;
    // The list is a copy: later region changes are seen only after this is called again.
    mpRegionData = std::make_unique<std::vector<plat::Rect>>(mRegion->Rects());
}

const std::vector<plat::Rect>* CDIBImage::GetRegionData() const { return mpRegionData.get(); }

// ---- clipping ---------------------------------------------------------------

bool CDIBImage::DestLimits(const CDIBImage* dest, Limits& lim) const {
    Trace("CDIBImage::DestLimits");
    if (!dest || !dest->mpBits) return false;
    // The limits are the clip intersected with the surface, both inclusive; false means no target,
    // no pixels or an empty clip.
    lim.L = std::max(dest->mClip.left, 0);
    lim.T = std::max(dest->mClip.top, 0);
    lim.R = std::min(dest->mClip.right, dest->mWidth - 1);
    lim.B = std::min(dest->mClip.bottom, dest->mHeight - 1);
    return lim.L <= lim.R && lim.T <= lim.B;
}

// Clips a rectangle blit to the destination limits (moving the source with a
// cut left or top edge), then to the source surface, which callers are not
// trusted to stay inside. False when nothing is left to draw.
bool CDIBImage::ClipBlit(const CDIBImage* dest, int& x, int& y, int& sx, int& sy, int& w, int& h) const {
    Trace("CDIBImage::ClipBlit");
    Limits lim;
    if (!mpBits || !DestLimits(dest, lim) || w <= 0 || h <= 0) return false;
    // 64-bit copies keep sums such as x + w and the edge shifts from overflowing int.
    int64_t X = x, Y = y, SX = sx, SY = sy, W = w, H = h;
    if (X > lim.R || Y > lim.B || X + W - 1 < lim.L || Y + H - 1 < lim.T) return false;
    // Cutting the destination's left or top edge moves the source origin by the same amount: x −5
    // with limit 0 raises sx by 5 and lowers w by 5.
    if (X < lim.L) { SX += lim.L - X; W -= lim.L - X; X = lim.L; }
    if (Y < lim.T) { SY += lim.T - Y; H -= lim.T - Y; Y = lim.T; }
    W = std::min<int64_t>(W, lim.R - X + 1);
    H = std::min<int64_t>(H, lim.B - Y + 1);
    // A negative source origin is cut the same way in reverse, moving the destination right or
    // down.
    if (SX < 0) { X -= SX; W += SX; SX = 0; }
    if (SY < 0) { Y -= SY; H += SY; SY = 0; }
    W = std::min<int64_t>(W, mWidth - SX);
    H = std::min<int64_t>(H, mHeight - SY);
    if (W <= 0 || H <= 0) return false;
    // The arguments are written back only when something is left to draw.
    x = int(X); y = int(Y); sx = int(SX); sy = int(SY); w = int(W); h = int(H);
    return true;
}

// ---- fills ------------------------------------------------------------------

void CDIBImage::FillFull(uint32_t color) {
    Trace("CDIBImage::FillFull");
    if (mpBits) pix::Rows().fill(mpBits, size_t(mWidth) * size_t(mHeight), color);
}

void CDIBImage::FillBox(uint32_t color, int x, int y, int w, int h) {
    Trace("CDIBImage::FillBox");
    Limits lim;
    if (!DestLimits(this, lim) || w <= 0 || h <= 0) return;
    const int64_t l = std::max<int64_t>(x, lim.L), t = std::max<int64_t>(y, lim.T);
    const int64_t r = std::min<int64_t>(int64_t(x) + w - 1, lim.R);
    const int64_t b = std::min<int64_t>(int64_t(y) + h - 1, lim.B);
    if (l > r || t > b) return;
    const auto fill = pix::Rows().fill;
    // Rows are filled one by one because the box's rows are mWidth pixels apart in memory.
    for (int64_t row = t; row <= b; ++row) fill(mpBits + row * mWidth + l, size_t(r - l + 1), color);
}

void CDIBImage::SetClip(const plat::Rect& r) {
    Trace("CDIBImage::SetClip");
    // The rectangle given has exclusive right and bottom and is stored inclusive, cut to the
    // surface: right 800 on a 640-wide image becomes 639.
    mClip = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, mWidth) - 1, std::min(r.bottom, mHeight) - 1};
}

void CDIBImage::ResetClip() {
    Trace("CDIBImage::ResetClip");
    mClip = {0, 0, mWidth - 1, mHeight - 1};
}

void CDIBImage::FillAlpha(uint8_t alpha) {
    Trace("CDIBImage::FillAlpha");
    if (!mpBits) return;
    const size_t n = size_t(mWidth) * size_t(mHeight);
    const uint32_t a = uint32_t(alpha) << 24;
    // Only the top byte changes; the low 24 colour bits stay.
    for (size_t i = 0; i < n; ++i) mpBits[i] = (mpBits[i] & 0x00FFFFFFu) | a;
}

// ---- rectangle blits --------------------------------------------------------

void CDIBImage::Copy(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h) {
    Trace("CDIBImage::Copy");
    if (!ClipBlit(dest, x, y, sx, sy, w, h)) return;
    uint32_t* d = dest->mpBits + size_t(y) * dest->mWidth + x;
    const uint32_t* s = mpBits + size_t(sy) * mWidth + sx;
    // When both surfaces are exactly w wide the clipped rows lie back to back, so one memmove
    // moves them all.
    if (w == mWidth && w == dest->mWidth) {  // whole rows: one block
        std::memmove(d, s, size_t(w) * size_t(h) * 4);
        return;
    }
    // Within one surface, copying downwards top row first would overwrite source rows before they
    // are read; memmove only handles overlap inside a row.
    if (dest == this && y > sy) {  // overlapping copy downwards: bottom row first
        for (int row = h - 1; row >= 0; --row)
            std::memmove(d + size_t(row) * mWidth, s + size_t(row) * mWidth, size_t(w) * 4);
        return;
    }
    for (int row = 0; row < h; ++row)
        std::memmove(d + size_t(row) * dest->mWidth, s + size_t(row) * mWidth, size_t(w) * 4);
}

void CDIBImage::Copy(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::Copy");
    // Corner 0 gives the position and source origin, the u span of corners 0 to 1 the width and
    // the v span of corners 0 to 3 the height; the spans are inclusive, hence the +1.
    Copy(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1);
}

void CDIBImage::Copy(void* memory) {
    Trace("CDIBImage::Copy");
    if (mpBits && memory) std::memcpy(memory, mpBits, size_t(mByteSize));
}

void CDIBImage::BltBlend(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h, uint32_t color) {
    Trace("CDIBImage::BltBlend");
    if (!dest) return;
    // Pixel pairs count from where the row starts on the surfaces, not from
    // where a clip rectangle cuts it, so a redraw clipped to a dirty rectangle
    // gives exactly the pixels of the whole blit.
    int64_t refX = x, refSX = sx, refW = w;
    // These hold the blit cut only to the two surfaces, not to the clip, so they mark where its
    // rows start and end whatever clip is set.
    if (refX < 0) { refSX -= refX; refW += refX; refX = 0; }
    refW = std::min<int64_t>(refW, dest->mWidth - refX);
    if (refSX < 0) { refX -= refSX; refW += refSX; refSX = 0; }
    refW = std::min<int64_t>(refW, mWidth - refSX);
    if (!ClipBlit(dest, x, y, sx, sy, w, h)) return;
    // Example: unclipped rows starting at x 0 and a clip from x 3 make the first drawn pixel the
    // second of its pair, so it is blended alone.
    const bool lead = ((x - refX) & 1) != 0;  // the row starts on the second pixel of a pair
    // The tail is a final pixel that is the first of a pair whose partner is cut off by the clip
    // but inside the blit; w > 1 with a lead keeps one pixel from being both lead and tail.
    const bool tail = ((x + w - 1 - refX) & 1) == 0 && x + w < refX + refW && w > (lead ? 1 : 0);
    const auto blend = pix::Rows().bltBlend;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = dest->mpBits + size_t(y + row) * dest->mWidth + x;
        const uint32_t* s = mpBits + size_t(sy + row) * mWidth + sx;
        int n = w;
        if (lead) {
            // A lone pixel is blended when it or its pair partner in the source has a nonzero top
            // byte; the partner at s[-1] is inside the source because x lies past refX.
            if ((s[0] | s[-1]) >> 24) d[0] = pix::BlendFormula(d[0], s[0], color);
            ++d, ++s, --n;
        }
        if (tail) {
            --n;
            if ((s[n] | s[n + 1]) >> 24) d[n] = pix::BlendFormula(d[n], s[n], color);
        }
        blend(d, s, n, color);
    }
}

void CDIBImage::BltBlend(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::BltBlend");
    // The record's value is the colour passed to the blend.
    BltBlend(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1, v.value);
}

void CDIBImage::BltFast(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h, uint32_t color) {
    Trace("CDIBImage::BltFast");
    if (!ClipBlit(dest, x, y, sx, sy, w, h)) return;
    const auto fast = pix::Rows().bltFast;
    for (int row = 0; row < h; ++row)
        fast(dest->mpBits + size_t(y + row) * dest->mWidth + x, mpBits + size_t(sy + row) * mWidth + sx, w,
             color);
}

void CDIBImage::BltFast(CDIBImage* dest, const VertexSet& v) {
    Trace("CDIBImage::BltFast");
    BltFast(dest, v.x[0], v.y[0], v.u[0], v.v[0], v.u[1] - v.u[0] + 1, v.v[3] - v.v[0] + 1, v.value);
}

void CDIBImage::AddBlendPixel(uint32_t* dest, uint32_t src, uint32_t color) {
    Trace("CDIBImage::AddBlendPixel");
    if (dest) pix::AddBlendPixel(*dest, src, color);
}

// ---- vertex records ---------------------------------------------------------

namespace {
// A vertex coordinate: held at the 16-bit limits rather than wrapped, so a
// corner far outside the picture stays outside it.
int16_t VertexCoord(int64_t c) { return int16_t(std::clamp<int64_t>(c, INT16_MIN, INT16_MAX)); }
}  // namespace

VertexSet& CDIBImage::SetVertex(VertexSet& v, int x, int y, int u, int vv, int w, int h, uint32_t color) {
    Trace("CDIBImage::SetVertex");
    // Ends are inclusive and computed in 64 bits before clamping: x 10 with w 5 gives 10 and 14.
    const int16_t x0 = VertexCoord(x), x1 = VertexCoord(int64_t(x) + w - 1);
    const int16_t y0 = VertexCoord(y), y1 = VertexCoord(int64_t(y) + h - 1);
    const int16_t u0 = VertexCoord(u), u1 = VertexCoord(int64_t(u) + w - 1);
    const int16_t v0 = VertexCoord(vv), v1 = VertexCoord(int64_t(vv) + h - 1);
    // Zeroing first clears any fields of the record not set below.
    v = VertexSet{};
    // Corners run from top-left: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    v.x[0] = x0; v.x[1] = x1; v.x[2] = x1; v.x[3] = x0;
    v.y[0] = y0; v.y[1] = y0; v.y[2] = y1; v.y[3] = y1;
    v.u[0] = u0; v.u[1] = u1; v.u[2] = u1; v.u[3] = u0;
    v.v[0] = v0; v.v[1] = v0; v.v[2] = v1; v.v[3] = v1;
    v.value = color;
    return v;
}

VertexSet& CDIBImage::SetStretchVertex(VertexSet& v, int x, int y, int w, int h, uint32_t color) {
    Trace("CDIBImage::SetStretchVertex");
    SetVertex(v, x, y, 0, 0, w, h, color);
    // The source span is replaced by the whole of this image, from 0 to width − 1 and height − 1,
    // while the destination corners keep x, y, w and h.
    const int16_t u1 = int16_t(mWidth - 1), v1 = int16_t(mHeight - 1);
    v.u[0] = 0; v.u[1] = u1; v.u[2] = u1; v.u[3] = 0;
    v.v[0] = 0; v.v[1] = 0; v.v[2] = v1; v.v[3] = v1;
    return v;
}
