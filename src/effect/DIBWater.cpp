/*
 * Ripples the picture this image holds. Initialize sizes a grid with kGridSize cells on the longer
 * side, two height fields with a half-grid margin, and a mesh whose texture coordinates span the
 * picture. Drop adds height; Move runs one Step per kStepTime ms, ping-ponging the two fields,
 * then BuildMesh displaces the vertices and refreshes the quads. Draw clears the mask and blends
 * each quad from this surface into the target. Move and Draw do nothing until SetMove(true).
 */
#include "effect/DIBWater.h"

#include <algorithm>

#include "base/Trace.h"

namespace {
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
}  // namespace

CDIBWater::CDIBWater() { Trace("CDIBWater::CDIBWater"); }

CDIBWater::~CDIBWater() {
    Trace("CDIBWater::~CDIBWater");
    CDIBWater::Release();
}

void CDIBWater::Release() {
    Trace("CDIBWater::Release");
    CDIBImage::Release();
    for (auto& f : mField) f.clear();
    mMesh.clear();
    mQuads.clear();
    mMask.bytes.clear();
    mMask.width = mMask.height = 0;
    mGw = mGh = 0;
    mMove = false;
    mRemain = 0;
}

bool CDIBWater::Initialize(int width, int height) {
    Trace("CDIBWater::Initialize");
    // Release comes first, so a second Initialize starts from nothing.
    Release();
    if (width < 2 || height < 2) return false;
    Create(width, height);
    if (!GetBits()) return false;
    // 800 × 600 gives mGw = 50 and mGh = int(0.75 × 50) = 37.
    if (height < width) {
        mGw = kGridSize;
        mGh = std::max(2, int(double(height) / width * kGridSize));
    } else {
        mGw = std::max(2, int(double(width) / height * kGridSize));
        mGh = kGridSize;
    }
    // Each field is twice the grid each way, 100 × 74 here, leaving a margin of about half a grid
    // all round.
    for (auto& f : mField) f.assign(size_t(2 * mGw) * size_t(2 * mGh), 0);
    mCurrent = 0;
    mMesh.assign(size_t(mGw) * size_t(mGh), MeshPoint {});
    for (int i = 0; i < mGh; ++i)
        for (int j = 0; j < mGw; ++j) {
            MeshPoint& m = mMesh[size_t(i) * size_t(mGw) + size_t(j)];
            // The last column gets u = width, so the texture spans the whole picture.
            m.u = int32_t(int64_t(j) * width / (mGw - 1));
            m.v = int32_t(int64_t(i) * height / (mGh - 1));
        }
    mQuads.assign(size_t(mGw - 1) * size_t(mGh - 1), VertexSet {});
    mX = 0, mY = 0, mW = width, mH = height;
    mColor = 0xFFFFFFFF;
    BuildMesh();
    return true;
}

void CDIBWater::SetMove(bool on, bool clear) {
    Trace("CDIBWater::SetMove");
    mMove = on;
    if (clear)
        for (auto& f : mField) std::fill(f.begin(), f.end(), 0);
}

void CDIBWater::SetDrawParam(int x, int y, int w, int h, uint32_t color) {
    Trace("CDIBWater::SetDrawParam");
    mX = x, mY = y, mW = w, mH = h;
    mColor = color;
}

size_t CDIBWater::FieldIndex(int row, int column) const {
    return size_t(row + mGh / 2) * size_t(2 * mGw) + size_t(column + mGw / 2);
}

int32_t CDIBWater::GetHeightAt(int row, int column) const {
    if (mField[0].empty()) return 0;
    if (row < -mGh / 2 || column < -mGw / 2 || row + mGh / 2 >= 2 * mGh || column + mGw / 2 >= 2 * mGw) return 0;
    return mField[mCurrent][FieldIndex(row, column)];
}

void CDIBWater::Drop(int x, int y, int cw, int ch, int32_t strength) {
    Trace("CDIBWater::Drop");
    if (mField[0].empty() || GetWidth() <= 0 || GetHeight() <= 0) return;
    // Maps a picture point to a grid cell, shifted back by half the drop size: x = 400 on an
    // 800-wide, 50-cell grid gives column 25.
    const int gx = int((double(x) - cw / 2) / GetWidth() * mGw);
    const int gy = int((double(y) - ch / 2) / GetHeight() * mGh);
    // Cells beyond the margin of half a grid are left out.
    for (int r = gy; r < gy + ch; ++r) {
        if (r < -mGh / 2 || r + mGh / 2 >= 2 * mGh || r > mGh + mGh / 2) continue;
        for (int c = gx; c < gx + cw; ++c) {
            if (c < -mGw / 2 || c + mGw / 2 >= 2 * mGw || c > mGw + mGw / 2) continue;
            mField[mCurrent][FieldIndex(r, c)] += strength;
        }
    }
}

void CDIBWater::Step() {
    Trace("CDIBWater::Step");
    // The new field is written over the older one, which still holds the previous step's heights.
    const std::vector<int32_t>& cur = mField[mCurrent];
    std::vector<int32_t>& other = mField[mCurrent ^ 1];
    const int stride = 2 * mGw;
    for (int j = 0; j < mGh; ++j)
        for (int k = 0; k < mGw; ++k) {
            const size_t i = FieldIndex(j, k);
            const int32_t sum = cur[i - stride - 1] + cur[i - stride] + cur[i - stride + 1] + cur[i - 1] +
                                cur[i + 1] + cur[i + stride - 1] + cur[i + stride] + cur[i + stride + 1];
            // Eight neighbours over 4 is twice their mean, and subtracting the older height gives
            // the wave. Neighbours of 100 over an old 0 give 200, damped to 194.
            int32_t n = (sum >> 2) - other[i];
            n -= n / kDamping;
            const bool border = j == 0 || k == 0 || j == mGh - 1 || k == mGw - 1;
            // Negative heights and the grid's border cells are held at 0.
            other[i] = (n < 0 || border) ? 0 : n;
        }
    mCurrent ^= 1;
}

void CDIBWater::BuildMesh() {
    Trace("CDIBWater::BuildMesh");
    if (mMesh.empty()) return;
    // A vertex moves by the difference of heights towards its next neighbour,
    // each height limited to one cell of the drawn size.
    const int32_t g = GetHeight() < GetWidth() ? mH / mGh : mW / mGw;
    auto e = [&](int i, int j) { return std::min(GetHeightAt(i, j), g); };
    for (int i = 0; i < mGh; ++i)
        for (int j = 0; j < mGw; ++j) {
            MeshPoint& m = mMesh[size_t(i) * size_t(mGw) + size_t(j)];
            // The first row and column are pinned to the draw origin.
            m.x = j == 0 ? mX : int32_t(int64_t(j) * mW / (mGw - 1)) + mX + e(i, j + 1) - e(i, j);
            m.y = i == 0 ? mY : int32_t(int64_t(i) * mH / (mGh - 1)) + mY + e(i + 1, j) - e(i, j);
        }
    for (int i = 0; i + 1 < mGh; ++i)
        for (int j = 0; j + 1 < mGw; ++j) {
            VertexSet& q = mQuads[size_t(i) * size_t(mGw - 1) + size_t(j)];
            const MeshPoint* c[4] = {&mMesh[size_t(i) * mGw + j], &mMesh[size_t(i) * mGw + j + 1],
                                     &mMesh[size_t(i + 1) * mGw + j + 1], &mMesh[size_t(i + 1) * mGw + j]};
            for (int n = 0; n < 4; ++n) {
                q.x[n] = Clamp16(c[n]->x);
                q.y[n] = Clamp16(c[n]->y);
                q.z[n] = 0;
                q.u[n] = Clamp16(c[n]->u);
                q.v[n] = Clamp16(c[n]->v);
            }
            // The tint from SetDrawParam is picked up here, so it shows only after the next Move.
            q.value = mColor;
        }
}

void CDIBWater::GetVertex(int row, int column, int& x, int& y) const {
    Trace("CDIBWater::GetVertex");
    x = y = 0;
    if (row < 0 || column < 0 || row >= mGh || column >= mGw) return;
    const MeshPoint& m = mMesh[size_t(row) * size_t(mGw) + size_t(column)];
    x = m.x, y = m.y;
}

void CDIBWater::Move(int32_t ms) {
    Trace("CDIBWater::Move");
    // When stopped or uninitialized, leftover time is dropped rather than kept.
    if (!mMove || mField[0].empty()) {
        mRemain = 0;
        return;
    }
    mRemain += std::max(ms, 0);
    // Steps are fixed and the remainder is carried: 100 ms runs 3 steps and keeps 1.
    while (mRemain >= kStepTime) {
        Step();
        mRemain -= kStepTime;
    }
    // The mesh is rebuilt even when no step ran, to pick up SetDrawParam changes.
    BuildMesh();
}

void CDIBWater::Draw(CDIBImage* dest) {
    Trace("CDIBWater::Draw");
    if (!mMove || !dest) return;
    // Cleared each frame so that, across all quads, no pixel is blended twice in one frame.
    mMask.Clear(dest);
    for (const VertexSet& q : mQuads) BltWater(dest, q);
}

void CDIBWater::BltWater(CDIBImage* dest, const VertexSet& quad) {
    Trace("CDIBWater::BltWater");
    BltMasked(this, dest, quad, mMask);
}
