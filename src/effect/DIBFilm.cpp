/*
 * Builds and plays an old-film flicker on a surface that holds several equal frames stacked
 * vertically. Initialize sizes the surface and keeps the overlay and scratch sprites. MakeAnmCell
 * then renders each frame from a source picture. While motion is on, each Move picks a random
 * frame and sets a quad, which Draw blends into a destination.
 */
#include "effect/DIBFilm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Random.h"
#include "resource/DIBSprite.h"
#include "base/Trace.h"

namespace {
// Vertex coordinates are 16-bit, so larger values saturate at the limits instead of wrapping.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
}  // namespace

CDIBFilm::CDIBFilm() { Trace("CDIBFilm::CDIBFilm"); }

CDIBFilm::~CDIBFilm() {
    Trace("CDIBFilm::~CDIBFilm");
    CDIBFilm::Release();
}

void CDIBFilm::Release() {
    Trace("CDIBFilm::Release");
    CDIBImage::Release();
    mMove = false;
    // Both sprites belong to the caller, so they are only forgotten here.
    mpScratch = mpOverlay = nullptr;
    mCells = 0;
}

bool CDIBFilm::Initialize(int width, int height, int cells, CDIBSprite* overlay, CDIBSprite* scratch) {
    Trace("CDIBFilm::Initialize");
    Release();
    // The total height must fit the 16-bit v coordinate; frames 100 pixels tall allow at most 327
    // of them.
    if (width < 1 || height < 1 || cells < 1 || int64_t(height) * cells > 32767) return false;
    Create(width, height * cells);
    if (!GetBits()) return false;
    // Opaque black until MakeAnmCell paints the frames.
    FillFull(0xFF000000);
    mCells = cells;
    mpOverlay = overlay;
    mpScratch = scratch;
    mX = 0, mY = 0, mW = width, mH = height;
    mColor = 0xFFFFFFFF;
    return true;
}

void CDIBFilm::MakeAnmCell(CDIBImage* source) {
    Trace("CDIBFilm::MakeAnmCell");
    if (!GetBits() || mCells < 1 || !source || !source->GetBits()) return;
    const int W = GetWidth(), H = GetHeight() / mCells;
    CDIBImage work, specks;
    work.Create(W, H);
    specks.Create(W, H);
    if (!work.GetBits() || !specks.GetBits()) return;
    VertexSet v;
    for (int i = 0; i < mCells; ++i) {
        // Each frame starts from a fresh stretched copy of the source, so frames do not build on
        // one another.
        source->StretchBltCopy(&work, source->SetStretchVertex(v, 0, 0, W, H, 0xFFFFFFFF), false);
        // A faint ghost of the picture, shaken a little.
        const double a = (plat::Random() % 1000) * 0.001 * 2 * std::numbers::pi;
        source->StretchBltBlend(&work, source->SetStretchVertex(v, int(5 * std::cos(a)), int(10 * std::sin(a)), W, H,
                                                                kGhostColor),
                                false);
        // Dust: a few layers of single white pixels.
        const int layers = plat::Random() % 5;
        for (int n = 0; n < layers; ++n) {
            uint32_t* p = specks.GetBits();
            for (size_t k = 0, end = size_t(W) * size_t(H); k < end; ++k)
                p[k] = plat::Random() % 100 < 5 ? 0xFFFFFFFFu : 0u;
            specks.StretchBltBlend(&work, specks.SetStretchVertex(v, 0, 0, W, H, kSpeckColor), false);
        }
        if (mpScratch && mpScratch->GetElementCount() > 0) {
            const int r0 = plat::Random(), r1 = plat::Random(), r2 = plat::Random();
            // Chooses among parts 0 to 2, folded into the part count. With 2 parts, a roll of 2
            // gives part 0.
            const int k = r0 % 3 % int(mpScratch->GetElementCount());
            const CDIBSprite::Element e = mpScratch->GetElement(k);
            if (e.w > 0 && e.h > 0) {
                // Scaled to the frame height. A 20 × 300 part in a 600-pixel frame becomes 600
                // tall, and in one case in five it also becomes 40 wide instead of 20.
                const double s = double(H) / e.h;
                const int width = r1 % 100 < 20 ? int(e.w * s) : e.w;
                const int height = int(e.h * s);
                const int x = W > width ? r2 % (W - width) : 0;
                const int y = H > height ? plat::Random() % (H - height) : 0;
                mpScratch->StretchBltBlend(&work, mpScratch->SetStretchVertex(v, k, x, y, width, height, 0xFFFFFFFF),
                                           false);
            }
        }
        if (mpOverlay && mpOverlay->GetBits())
            mpOverlay->StretchBltBlend(&work, mpOverlay->SetStretchVertex(v, 0, 0, W, H, 0xFF000000), false);
        // Frame i goes to rows i × H through i × H + H - 1.
        work.Copy(this, 0, i * H, 0, 0, W, H);
    }
    // The blends may have lowered alpha, so the stored frames are made fully opaque.
    FillAlpha(255);
}

void CDIBFilm::SetMove(bool on) {
    Trace("CDIBFilm::SetMove");
    mMove = on;
}

void CDIBFilm::SetDrawParam(int x, int y, int w, int h, uint32_t color) {
    Trace("CDIBFilm::SetDrawParam");
    mX = x, mY = y, mW = w, mH = h;
    mColor = color;
}

void CDIBFilm::Move(int32_t) {
    Trace("CDIBFilm::Move");
    if (!mMove || mCells < 1) return;
    const int W = GetWidth(), H = GetHeight() / mCells;
    // The elapsed time is not used; every call shows a new random frame.
    const int k = plat::Random() % mCells;
    VertexSet& q = mVertex;
    q.x[0] = q.x[3] = Clamp16(mX);
    // The corners are inclusive: a 640-wide draw at x 0 spans 0 to 639.
    q.x[1] = q.x[2] = Clamp16(int64_t(mX) + mW - 1);
    q.y[0] = q.y[1] = Clamp16(mY);
    q.y[2] = q.y[3] = Clamp16(int64_t(mY) + mH - 1);
    q.u[0] = q.u[3] = 0;
    q.u[1] = q.u[2] = Clamp16(W - 1);
    // With frames 100 pixels tall, frame 3 samples rows 300 to 399.
    q.v[0] = q.v[1] = Clamp16(int64_t(k) * H);
    q.v[2] = q.v[3] = Clamp16(int64_t(k) * H + H - 1);
    for (int16_t& z : q.z) z = 0;
    q.value = mColor;
}

void CDIBFilm::Draw(CDIBImage* dest) {
    Trace("CDIBFilm::Draw");
    if (!mMove || !dest || mCells < 1) return;
    StretchBltBlend(dest, mVertex, false);
}
