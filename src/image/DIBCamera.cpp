/*
 * Keeps the camera state that Reset gives its defaults: eye in front of an origin target, y up.
 * AddMove collects keys, StartMove starts a timed move, and each Move call advances the elapsed
 * time and evaluates splines through the keys for the target and the zoom. Transform then projects
 * each quad's four corners through view and projection matrices into 16-bit screen coordinates.
 * Save and Load copy the state to and from a fixed 168-byte record.
 */
#include "image/DIBCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/Matrix.h"
#include "image/Spline.h"
#include "image/VertexSet.h"
#include "base/ByteIO.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

// A float is stored as its bit pattern through byteio's 32-bit writer; memcpy moves the bits
// without type punning.
void PutFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    byteio::Put32(p, bits);
}
float GetFloat(const uint8_t* p) {
    const uint32_t bits = byteio::U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
// A vector takes 16 bytes: x, y, z, w in that order.
void PutVector(uint8_t* p, const CVector& v) {
    PutFloat(p, v.x);
    PutFloat(p + 4, v.y);
    PutFloat(p + 8, v.z);
    PutFloat(p + 12, v.w);
}
CVector GetVector(const uint8_t* p) { return CVector(GetFloat(p), GetFloat(p + 4), GetFloat(p + 8), GetFloat(p + 12)); }

// A projected coordinate as a vertex coordinate. Far outside values are held
// at the int16 range (the rasteriser clips them anyway) instead of being
// converted with undefined results.
int16_t ToCoord(float f) {
    // The negated comparisons also catch NaN, which fails every comparison and so becomes -32768.
    // Example: 40000.7 gives 32767, -12.9 truncates to -12.
    if (!(f > -32768.0f)) return -32768;
    if (!(f < 32767.0f)) return 32767;
    return int16_t(std::trunc(f));
}

}  // namespace

CDIBCamera::CDIBCamera() { Trace("CDIBCamera::CDIBCamera"); }

CDIBCamera::~CDIBCamera() { Trace("CDIBCamera::~CDIBCamera"); }

bool CDIBCamera::Initialize() {
    Trace("CDIBCamera::Initialize");
    Reset();
    return true;
}

void CDIBCamera::Reset() {
    Trace("CDIBCamera::Reset");
    mUse = 1;
    mBill = 0;
    mXYRate = 1.0f;
    mWRate = 1.0f;
    mEye = CVector(0.0f, 0.0f, -kScreenDistance, 0.0f);
    mTarget = CVector(0.0f, 0.0f, 0.0f, 0.0f);
    mUp = CVector(0.0f, 1.0f, 0.0f, 0.0f);
    mZoom = 0.0f;
    mMoving = 0;
    mMoveDuration = 0;
    mMoveElapsed = 0;
    mKeyCount = 0;
    mKeyZoom.fill(0.0f);
    mKeyPos.fill(CVector());
    mChanged = 0;
}

void CDIBCamera::ResetMove() {
    Trace("CDIBCamera::ResetMove");
    mKeyZoom.fill(0.0f);
    mKeyPos.fill(CVector());
    mKeyCount = 0;
}

void CDIBCamera::AddMove(float x, float y, float z, float zoomPercent) {
    Trace("CDIBCamera::AddMove");
    // The negative check keeps the index valid; keys after the sixteenth are dropped without any
    // report.
    if (mKeyCount < 0 || mKeyCount >= kMaxKeys) return;  // the surplus is ignored
    mKeyPos[size_t(mKeyCount)] = CVector(x, y, z, 0.0f);
    // Zoom keys are kept at ten times the percent and scaled back by 0.001 in Move: 50 percent is
    // stored as 500 and becomes mZoom 0.5.
    mKeyZoom[size_t(mKeyCount)] = zoomPercent * 10.0f;
    ++mKeyCount;
}

// Keys from earlier AddMove calls stay until ResetMove or Reset, so a new move uses all keys
// present.
void CDIBCamera::StartMove(int32_t moveTime) {
    Trace("CDIBCamera::StartMove");
    mMoveDuration = moveTime;
    mMoveElapsed = 0;
    mMoving = 1;
}

void CDIBCamera::Move(bool skip) {
    Trace("CDIBCamera::Move");
    // mChanged says whether this frame moved the camera; it falls to 0 on the first Move with no
    // move running.
    if (!mMoving) {
        mChanged = 0;
        return;
    }
    if (skip) mMoveElapsed = mMoveDuration;
    if (mMoveElapsed < mMoveDuration) {
        // The step is added in 64 bits and capped at the duration, so a large frame time cannot
        // overflow. Example: duration 1000, elapsed 950, step 100 gives 1000 and the move ends
        // this frame.
        const int64_t step = gpMainWindow->GetMoveTime();
        mMoveElapsed = int32_t(std::min<int64_t>(int64_t(mMoveElapsed) + step, mMoveDuration));
    }
    if (mMoveElapsed >= mMoveDuration) {
        mMoveElapsed = mMoveDuration;
        mMoving = 0;
    }
    // The last frame still evaluates the splines, at k = 1, so the target settles on the path's
    // end.
    mChanged = 1;
    // A zero or negative duration is a move that is already at its end.
    const float k = mMoveDuration > 0 ? float(mMoveElapsed) / float(mMoveDuration) : 1.0f;
    const int keys = mKeyCount < kMaxKeys ? mKeyCount : kMaxKeys;
    if (keys <= 0) return;
    CSpline path, zoom;
    for (int i = 0; i < keys; ++i) {
        const CVector& p = mKeyPos[size_t(i)];
        // Keys are in screen pixels; subtracting 400 and 300 moves them into the space centred on
        // the 800 × 600 screen.
        path.Add(p.x - 400.0f, p.y - 300.0f, p.z);
        zoom.Add(mKeyZoom[size_t(i)], 0.0f, 0.0f);
        if (keys == 1) {  // one key: the same point twice gives a constant path
            path.Add(p.x - 400.0f, p.y - 300.0f, p.z);
            zoom.Add(mKeyZoom[size_t(i)], 0.0f, 0.0f);
        }
    }
    // The splines are rebuilt from the keys on every frame of a move; only the target and zoom
    // move, the eye stays where Reset or Load put it.
    path.Setup();
    zoom.Setup();
    mTarget.x = path.GetValue(0, k);
    mTarget.y = path.GetValue(1, k);
    mTarget.z = path.GetValue(2, k);
    mZoom = zoom.GetValue(0, k) * 0.001f;
}

void CDIBCamera::Transform(VertexSet* records, int count) {
    Trace("CDIBCamera::Transform");
    if (!mUse || !records || count <= 0) return;
    CMatrix proj, view, m;
    proj.CreateProjectionMat(1.5707964f, kScreenDistance, 0.1f, 1.0f);
    view.CreateViewMat(mEye, mTarget, mUp);
    // View then projection are combined into one matrix; its fourth row, applied through w = 1, is
    // then scaled: x and y by mXYRate, z by 1 − mZoom·mWRate, so with mWRate 1 a zoom of 0.5
    // halves that z term.
    CMatrix::MulMatrix(m, view, proj);
    m.m[3][0] *= mXYRate;
    m.m[3][1] *= mXYRate;
    m.m[3][2] *= 1.0f - mZoom * mWRate;
    CMatrix bill;
    // For billboards the upper 3×3 of the view matrix is transposed, which reverses its rotation
    // when that part is orthonormal; corners are turned by it about the quad's first corner.
    if (mBill) {
        bill.SetIdentity();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) bill.m[r][c] = view.m[c][r];
    }
    for (int n = 0; n < count; ++n) {
        VertexSet& rec = records[n];
        // The first corner is the pivot that billboard corners are turned about.
        const float ax = rec.x[0], ay = rec.y[0], az = rec.z[0];
        int16_t ox[4], oy[4], oz[4];
        bool culled = false;
        for (int i = 0; i < 4 && !culled; ++i) {
            const float x = rec.x[i], y = rec.y[i], z = rec.z[i];
            CVector v;
            if (mBill) {
                v = CVector(x - ax, y - ay, z - az, 1.0f).MulVecMatrix(bill);
                v.x += ax - 400.0f;
                v.y += ay - 300.0f;
                v.z += az;
            } else {
                v = CVector(x - 400.0f, y - 300.0f, z, 1.0f);
            }
            v = v.MulVecMatrix(m);
            // g is the depth in units of the screen distance; x and y are divided by it for
            // perspective and the output z keeps it truncated. Example: v.z 2000 gives g 2, so x
            // 100 lands at 50 from the centre.
            const float g = v.z / kScreenDistance;
            // Behind the near limit: the whole quad is dropped for this frame.
            if (v.z == 0.0f || !(g > 0.1f)) {
                culled = true;
                break;
            }
            // Adding 400.5 and 300.5 returns to screen pixels; the 0.5 with ToCoord's truncation
            // rounds non-negative results to nearest: 49.6 + 400.5 = 450.1 gives 450.
            ox[i] = ToCoord(v.x / g + 400.5f);
            oy[i] = ToCoord(v.y / g + 300.5f);
            oz[i] = ToCoord(g);
        }
        // A culled record gets all four corners set to 0 and any corners already projected are
        // discarded.
        for (int i = 0; i < 4; ++i) {
            rec.x[i] = culled ? 0 : ox[i];
            rec.y[i] = culled ? 0 : oy[i];
            rec.z[i] = culled ? 0 : oz[i];
        }
    }
}

// Layout: the two flag bytes at 0 and 1, the two rate floats at 2 and 6, eye, target and up at 10,
// 26 and 42, zoom at 58, the changed and moving bytes at 62 and 63, duration and elapsed at 64 and
// 68, sixteen zoom keys from 72, and key positions 0 and 1 at 136 and 152, 168 bytes in all.
uint8_t* CDIBCamera::Save(std::span<uint8_t> dest) const {
    Trace("CDIBCamera::Save");
    if (dest.size() < kRecordSize) return nullptr;
    uint8_t* p = dest.data();
    p[0] = mUse;
    p[1] = mBill;
    PutFloat(p + 2, mXYRate);
    PutFloat(p + 6, mWRate);
    PutVector(p + 10, mEye);
    PutVector(p + 26, mTarget);
    PutVector(p + 42, mUp);
    PutFloat(p + 58, mZoom);
    p[62] = mChanged;
    p[63] = mMoving;
    byteio::Put32(p + 64, uint32_t(mMoveDuration));
    byteio::Put32(p + 68, uint32_t(mMoveElapsed));
    for (int i = 0; i < kMaxKeys; ++i) PutFloat(p + 72 + 4 * i, mKeyZoom[size_t(i)]);
    PutVector(p + 136, mKeyPos[0]);
    PutVector(p + 152, mKeyPos[1]);
    // The returned pointer is the byte after the record, so callers can write the next record
    // there.
    return p + kRecordSize;
}

// Reads the same layout as Save; fields outside the record, such as mKeyCount and keys 2 onward,
// keep their current values.
const uint8_t* CDIBCamera::Load(std::span<const uint8_t> src) {
    Trace("CDIBCamera::Load");
    if (src.size() < kRecordSize) return nullptr;
    const uint8_t* p = src.data();
    mUse = p[0];
    mBill = p[1];
    mXYRate = GetFloat(p + 2);
    mWRate = GetFloat(p + 6);
    mEye = GetVector(p + 10);
    mTarget = GetVector(p + 26);
    mUp = GetVector(p + 42);
    mZoom = GetFloat(p + 58);
    mChanged = p[62];
    mMoving = p[63];
    mMoveDuration = byteio::S32(p + 64);
    mMoveElapsed = byteio::S32(p + 68);
    for (int i = 0; i < kMaxKeys; ++i) mKeyZoom[size_t(i)] = GetFloat(p + 72 + 4 * i);
    mKeyPos[0] = GetVector(p + 136);
    mKeyPos[1] = GetVector(p + 152);
    return p + kRecordSize;
}
