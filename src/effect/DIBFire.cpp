/*
 * Simulates a flame as a heat grid and paints it into the surface for blending. Move runs fixed 10
 * ms Steps from accumulated time; each Step seeds the bottom row through the virtual Ignites and
 * spreads heat upward. Paint then maps each cell through the palette to a pixel. BuildQuad maps
 * the surface, minus a margin, onto the draw rectangle that Draw blends.
 */
#include "effect/DIBFire.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Random.h"
#include "base/Trace.h"

namespace {
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
}  // namespace

CDIBFire::CDIBFire() { Trace("CDIBFire::CDIBFire"); }

CDIBFire::~CDIBFire() {
    Trace("CDIBFire::~CDIBFire");
    CDIBFire::Release();
}

void CDIBFire::Release() {
    Trace("CDIBFire::Release");
    CDIBImage::Release();
    mHeat.clear();
    // Frees the field's memory; an empty field makes Move do nothing until Initialize runs again.
    mHeat.shrink_to_fit();
    mMove = false;
    mRemain = 0;
}

uint32_t CDIBFire::PaletteColor(int i) {
    i = std::clamp(i, 0, kPaletteSize - 1);
    // Heat 300 lies in the second band, giving red with green 44, that is 0xFF2C00. Alpha is left
    // at 0 for Paint to add.
    if (i < 256) return uint32_t(i) << 16;
    if (i < 512) return 0xFF0000u | (uint32_t(i - 256) << 8);
    return 0xFFFF00u | uint32_t(i - 512);
}

bool CDIBFire::Initialize() {
    Trace("CDIBFire::Initialize");
    Release();
    Create(kFieldWidth, kFieldHeight);
    if (!GetBits()) return false;
    FillFull(0);
    mHeat.assign(size_t(kFieldWidth) * kFieldHeight, 0);
    for (int i = 0; i < kPaletteSize; ++i) mPalette[size_t(i)] = PaletteColor(i);
    mBaseHeat = kDefaultHeat;
    mX = 0, mY = 0, mW = kFieldWidth, mH = kFieldHeight;
    // A margin of a tenth on each side hides the cold edges of the field.
    mTx = int32_t(kFieldWidth * 0.1), mTy = int32_t(kFieldHeight * 0.1);
    mTw = kFieldWidth - int32_t(kFieldWidth * 0.1 * 2), mTh = kFieldHeight - int32_t(kFieldHeight * 0.1 * 2);
    mColor = 0xFFFFFFFF;
    mAdd = {0, 0, 0};
    mRemain = 0;
    BuildQuad();
    return true;
}

void CDIBFire::SetMove(bool on, bool clear) {
    Trace("CDIBFire::SetMove");
    mMove = on;
    if (clear) {
        std::fill(mHeat.begin(), mHeat.end(), 0);
        if (GetBits()) FillFull(0);
    }
}

void CDIBFire::SetDrawParam(int x, int y, int w, int h, uint32_t color, int addRed, int addGreen, int addBlue) {
    Trace("CDIBFire::SetDrawParam");
    mX = x, mY = y, mW = w, mH = h;
    mColor = color;
    mAdd = {addRed, addGreen, addBlue};
}

int32_t CDIBFire::GetHeat(int row, int column) const {
    Trace("CDIBFire::GetHeat");
    if (mHeat.empty() || row < 0 || row >= kFieldHeight || column < 0 || column >= kFieldWidth) return 0;
    return mHeat[size_t(row) * kFieldWidth + size_t(column)];
}

// Each bottom cell ignites with a 40 percent chance.
bool CDIBFire::Ignites(int) { return plat::Random() % 100 < 40; }

void CDIBFire::Step() {
    Trace("CDIBFire::Step");
    int32_t* bottom = mHeat.data() + size_t(kFieldHeight - 1) * kFieldWidth;
    for (int j = 0; j < kFieldWidth; ++j)
        bottom[j] = Ignites(j) ? plat::Random() % 1000 + mBaseHeat : 0;
    // Rows from the top: row j - 1 is written once rows j and j + 1 have been
    // read, so the field can be updated in place.
    for (int j = 1; j < kFieldHeight - 1; ++j) {
        const int32_t* self = mHeat.data() + size_t(j) * kFieldWidth;
        const int32_t* below = self + kFieldWidth;
        int32_t* above = mHeat.data() + size_t(j - 1) * kFieldWidth;
        // This loop never writes columns 0 and 799.
        for (int k = 1; k < kFieldWidth - 1; ++k) {
            const int32_t v = (self[k - 1] + self[k + 1] + self[k] + below[k]) / 4;
            // A cell of 100 with neighbours 96 and 104 and 100 below averages 100 and is stored as
            // 93. A mean under 8 is cut to 0.
            above[k] = v < 8 ? 0 : v - kCooling;
        }
    }
}

void CDIBFire::Paint() {
    Trace("CDIBFire::Paint");
    uint32_t* px = GetBits();
    if (!px) return;
    const bool add = mAdd[0] || mAdd[1] || mAdd[2];
    // The surface was created with the field's size, so heat index i is pixel i.
    const size_t n = mHeat.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t e = mHeat[i];
        uint32_t p = 0;
        if (e > 0) {
            const int32_t c = std::min(e, kPaletteSize - 1);
            // Alpha rises with heat up to 128: heat 300 gives 300 × 128 / 767 = 50.
            p = mPalette[size_t(c)] | (uint32_t(c * 128 / (kPaletteSize - 1)) << 24);
        }
        if (add) {
            const int r = std::clamp(int((p >> 16) & 255) + mAdd[0], 0, 255);
            const int g = std::clamp(int((p >> 8) & 255) + mAdd[1], 0, 255);
            const int b = std::clamp(int(p & 255) + mAdd[2], 0, 255);
            // Any added colour makes the pixel opaque.
            p = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
        px[i] = p;
    }
}

void CDIBFire::BuildQuad() {
    Trace("CDIBFire::BuildQuad");
    VertexSet& v = mVertex;
    v.x[0] = v.x[3] = Clamp16(mX);
    // Unlike the film quad, the right and bottom edges here are x + w and y + h.
    v.x[1] = v.x[2] = Clamp16(int64_t(mX) + mW);
    v.y[0] = v.y[1] = Clamp16(mY);
    v.y[2] = v.y[3] = Clamp16(int64_t(mY) + mH);
    v.u[0] = v.u[3] = Clamp16(mTx);
    v.u[1] = v.u[2] = Clamp16(mTx + mTw);
    v.v[0] = v.v[1] = Clamp16(mTy);
    v.v[2] = v.v[3] = Clamp16(mTy + mTh);
    for (int16_t& z : v.z) z = 0;
    v.value = mColor;
}

void CDIBFire::Move(int32_t ms) {
    Trace("CDIBFire::Move");
    if (!mMove || mHeat.empty()) {
        // Dropping the remainder keeps a restarted flame from running old steps all at once.
        mRemain = 0;
        return;
    }
    // Negative times add nothing. With 7 ms left over, 25 more runs three steps and keeps 2.
    mRemain += std::max(ms, 0);
    while (mRemain >= kStepTime) {
        Step();
        mRemain -= kStepTime;
    }
    // Paint and BuildQuad run on every call, even when no step was due.
    Paint();
    BuildQuad();
}

void CDIBFire::Draw(CDIBImage* dest) {
    Trace("CDIBFire::Draw");
    if (!mMove || !dest) return;
    StretchBltBlend(dest, mVertex, false);
}
