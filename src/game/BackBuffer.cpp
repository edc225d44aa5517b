/*
 * Holds the 32-bit frame image and two dirty regions, one per frame. Drawing reports changed
 * rectangles into the current region, and BeginFrame switches to the other region and clears it.
 * Present and BuildDirtyList work on the union of both regions clipped to the image. Initialize
 * must succeed before Present does anything, and Release drops the image, both regions and the
 * dirty list.
 */
#include "game/BackBuffer.h"

#include <algorithm>

#include "base/Trace.h"
#include "image/PixelRows.h"

CBackBuffer::CBackBuffer() { Trace("CBackBuffer::CBackBuffer"); }

CBackBuffer::~CBackBuffer() {
    Trace("CBackBuffer::~CBackBuffer");
    Release();
}

bool CBackBuffer::Initialize() {
    Trace("CBackBuffer::Initialize");
    mpImage = std::make_unique<CDIBImage>();
    mpImage->Create(kWidth, kHeight);
    // Create can leave no pixel memory. The image is then dropped, so Present's null check skips
    // it and Initialize reports failure.
    if (!mpImage->GetBits()) {
        mpImage.reset();
        return false;
    }
    // Starts opaque black with both regions empty, so Present sends nothing until something is
    // marked dirty.
    mpImage->FillFull(0xFF000000u);
    mpImage->CreateRGN();
    mRegion[0].Clear();
    mRegion[1].Clear();
    mCurrent = 0;
    return true;
}

void CBackBuffer::Release() {
    Trace("CBackBuffer::Release");
    mpImage.reset();
    mRegion[0].Clear();
    mRegion[1].Clear();
    mpDirtyList.reset();
}

void CBackBuffer::AddDirtyRect(DirtyRect& r) {
    Trace("CBackBuffer::AddDirtyRect");
    // Edges are inclusive: each is clamped to a valid pixel, then right and bottom are widened by
    // one for the region's exclusive end. A rect with left 10 and right 19 adds columns 10 to 20,
    // ten pixels.
    r.left = std::clamp(r.left, 0, kWidth - 1);
    r.right = std::clamp(r.right, 0, kWidth - 1);
    r.top = std::clamp(r.top, 0, kHeight - 1);
    r.bottom = std::clamp(r.bottom, 0, kHeight - 1);
    mRegion[mCurrent].AddRect(r.left, r.top, r.right + 1, r.bottom + 1);
}

void CBackBuffer::AddDirtyQuad(const DirtyPoint quad[4]) {
    Trace("CBackBuffer::AddDirtyQuad");
    // A transformed quad is marked dirty by its bounding box over the four corners, then clamped
    // like any rectangle.
    int32_t l = quad[0].x, r = quad[0].x, t = quad[0].y, b = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        l = std::min<int32_t>(l, quad[i].x);
        r = std::max<int32_t>(r, quad[i].x);
        t = std::min<int32_t>(t, quad[i].y);
        b = std::max<int32_t>(b, quad[i].y);
    }
    DirtyRect rect {l, t, r, b};
    AddDirtyRect(rect);
}

void CBackBuffer::AddDirtyAll() {
    Trace("CBackBuffer::AddDirtyAll");
    mRegion[mCurrent].AddRect(0, 0, kWidth, kHeight);
}

void CBackBuffer::BeginFrame() {
    Trace("CBackBuffer::BeginFrame");
    // The region becoming current held the frame before last. Clearing it leaves only the last
    // frame's marks in the other region.
    mCurrent ^= 1;
    mRegion[mCurrent].Clear();
}

void CBackBuffer::BuildDirtyList() {
    Trace("CBackBuffer::BuildDirtyList");
    plat::Region both = mRegion[0];
    both.Union(mRegion[1]);
    both.Intersect(0, 0, kWidth, kHeight);
    // Replaces the previous list with the rectangles of the clipped union.
    mpDirtyList = std::make_unique<std::vector<plat::Rect>>(both.Rects());
}

void CBackBuffer::Present() {
    Trace("CBackBuffer::Present");
    if (!mpImage) return;
    plat::Region both = mRegion[0];
    both.Union(mRegion[1]);
    both.Intersect(0, 0, kWidth, kHeight);
    if (both.IsEmpty()) return;  // a still frame: the window keeps its picture
    const std::vector<plat::Rect> rects = both.Rects();
    // The window ignores alpha; the presented pixels get alpha 0 as the
    // classic presentation left them. Pixels not presented were cleared when
    // they last were and nothing drew them since.
    const auto fillAlpha = pix::Rows().fillAlpha;
    uint32_t* bits = mpImage->GetBits();
    // The rectangles come from a region clipped to the image, so every row offset and length stays
    // inside the bits.
    for (const plat::Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            fillAlpha(bits + size_t(y) * kWidth + size_t(r.left), size_t(r.right - r.left), 0);
    plat::Present(bits, kWidth, kHeight, rects);
}
