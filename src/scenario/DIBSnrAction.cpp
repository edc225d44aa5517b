/*
 * Runs one layer action of kind 1 to 5 as a small state machine. Setup copies the script record
 * into mParam and lets the kind's setup normalise it, Play and Stop set the flags, and each frame
 * Move advances the kind's time by StepTime before Draw turns that time into a quad for the layer.
 * Every public entry dispatches on mType to the kind's method; kinds 3 to 5 live in
 * DIBSnrActionEffect.cpp. Save and Load use a fixed head of flags and the 52 parameters, then a
 * block whose size KindBlockSize gives per kind, and DrawQuad is where every kind's quad reaches
 * the destination.
 */
#include "scenario/DIBSnrAction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "image/DIBCamera.h"
#include "image/DIBImage.h"
#include "image/Spline.h"
#include "image/VertexSet.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "effect/DIBFireEx.h"
#include "effect/DIBOverlap.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Saturates instead of wrapping, so a far off-screen coordinate pins to the edge of the int16
// range (40000 becomes 32767, not a negative value).
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }
int16_t Clamp16d(double v) { return int16_t(std::clamp(v, -32768.0, 32767.0)); }

// fmod keeps the sign of its argument, so negative results are shifted up by one turn: -π/2
// becomes 3π/2, giving a result in [0, 2π).
double Wrap(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Texture coordinates of a whole picture.
void WholeTexture(VertexSet& q, const CDIBImage* image) {
    // Corners run 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; a 640 × 480 picture
    // gives u 0..639 and v 0..479, and a null image gives -1 on the far edges.
    const int W = image ? image->GetWidth() : 0, H = image ? image->GetHeight() : 0;
    q.u[0] = q.u[3] = 0;
    q.u[1] = q.u[2] = Clamp16(W - 1);
    q.v[0] = q.v[1] = 0;
    q.v[2] = q.v[3] = Clamp16(H - 1);
}

}  // namespace

CDIBSnrAction::CDIBSnrAction() { Trace("CDIBSnrAction::CDIBSnrAction"); }

CDIBSnrAction::~CDIBSnrAction() {
    Trace("CDIBSnrAction::~CDIBSnrAction");
    // Called by qualified name so this class's Release runs and frees the kind's fire, drop sprite
    // or mesh before the object goes.
    CDIBSnrAction::Release();
}

bool CDIBSnrAction::Initialize() {
    Trace("CDIBSnrAction::Initialize");
    return true;
}

void CDIBSnrAction::Release() {
    Trace("CDIBSnrAction::Release");
    // The kind's release must run before mType is cleared, because this switch is what picks it.
    switch (mType) {
        case kRotation: Release2DRot(); break;
        case kScroll: ReleaseScroll(); break;
        case kRaster: ReleaseRaster(); break;
        case kRain: ReleaseRain(); break;
        case kFire: ReleaseFire(); break;
        default: break;
    }
    mActive = mPlaying = mUpdated = mStarted = mStopped = mSkip = false;
    mType = 0;
    mParam.fill(0);
    mTime = mCount = mFadeIn = mFadeOut = 0;
    mVertex = VertexSet {};
}

size_t CDIBSnrAction::KindBlockSize(int32_t type) {
    Trace("CDIBSnrAction::KindBlockSize");
    switch (type) {
    case kRotation: return 8;          // time, turns done
    case kScroll: return 4;            // time along the path
    case kRaster: return 12;           // wave phase, fade-in, fade-out
    case kRain: return 4 + kNameSize;  // zero, drop picture name
    default: return 0;                 // none, fire
    }
}

int32_t CDIBSnrAction::StepTime() {
    Trace("CDIBSnrAction::StepTime");
    const int32_t m = gpMainWindow->GetMoveTime();
    const int32_t f = GetTransitionFrameSpeed();
    // With FrameSpeed at 0 or below the step is half the move time (16 ms gives 8); otherwise the
    // product, clamped to int32 (16 ms at speed 3 gives 48).
    return f <= 0 ? m / 2 : int32_t(std::clamp<int64_t>(int64_t(m) * f, INT32_MIN, INT32_MAX));
}

std::string CDIBSnrAction::GetDropName() const {
    Trace("CDIBSnrAction::GetDropName");
    // Parameters 5 to 51 are 47 values, so 188 bytes of name plus a zero terminator; the name ends
    // at the first zero byte or after 188 bytes.
    char text[(kParamCount - 5) * 4 + 1] = {};
    for (int i = 5; i < kParamCount; ++i) byteio::Put32(reinterpret_cast<uint8_t*>(text) + (i - 5) * 4, uint32_t(mParam[size_t(i)]));
    return std::string(text, strnlen(text, sizeof(text) - 1));
}

uint8_t* CDIBSnrAction::Save(std::span<uint8_t> dest) const {
    Trace("CDIBSnrAction::Save");
    const size_t block = KindBlockSize(mType);
    // Nothing is written when the buffer is short; on success the returned pointer is just past
    // this record, so callers can chain records.
    if (dest.size() < kRecordHead + block) return nullptr;
    uint8_t* p = dest.data();
    // Layout: byte 0 active, 1 playing, 2 to 5 type, 6 updated, 7 started, 8 stopped, then the 52
    // parameters from byte 9, 217 bytes in all; mSkip is not saved.
    p[0] = mActive;
    p[1] = mPlaying;
    byteio::Put32(p + 2, uint32_t(mType));
    p[6] = mUpdated;
    p[7] = mStarted;
    p[8] = mStopped;
    for (int i = 0; i < kParamCount; ++i) byteio::Put32(p + 9 + 4 * i, uint32_t(mParam[size_t(i)]));
    p += kRecordHead;
    switch (mType) {
        case kRotation: return Save2DRot(p);
        case kScroll: return SaveScroll(p);
        case kRaster: return SaveRaster(p);
        case kRain: return SaveRain(p);
        case kFire: return SaveFire(p);
        default: return p;
    }
}

const uint8_t* CDIBSnrAction::Load(std::span<const uint8_t> src) {
    Trace("CDIBSnrAction::Load");
    // Released first so a rejected record leaves an empty action of type 0.
    Release();
    if (src.size() < kRecordHead) return nullptr;
    const uint8_t* p = src.data();
    const int32_t type = byteio::S32(p + 2);
    if (type < 0 || type > 5) return nullptr;  // not a record this engine writes
    const size_t block = KindBlockSize(type);
    if (src.size() < kRecordHead + block) return nullptr;
    mActive = p[0] != 0;
    mPlaying = p[1] != 0;
    mType = type;
    mUpdated = p[6] != 0;
    mStarted = p[7] != 0;
    mStopped = p[8] != 0;
    // Parameters are taken raw here; each kind's loader re-clamps the ones it divides by or
    // indexes with.
    for (int i = 0; i < kParamCount; ++i) mParam[size_t(i)] = byteio::S32(p + 9 + 4 * i);
    p += kRecordHead;
    switch (mType) {
        case kRotation: return Load2DRot(p);
        case kScroll: return LoadScroll(p);
        case kRaster: return LoadRaster(p);
        case kRain: return LoadRain(p);
        case kFire: return LoadFire(p);
        default: return p;
    }
}

bool CDIBSnrAction::Setup(std::span<const int32_t> record) {
    Trace("CDIBSnrAction::Setup");
    Release();
    if (record.empty()) return false;
    const int32_t type = record[0];
    // Only kinds 1 to 5 can be set up; a record shorter than 52 values leaves the rest zero from
    // Release, a longer one is cut at 52.
    if (type < 1 || type > 5) return false;
    mType = type;
    mStarted = mStopped = false;
    std::copy_n(record.begin(), std::min<size_t>(record.size(), kParamCount), mParam.begin());
    bool ok = false;
    switch (mType) {
        case kRotation: ok = Setup2DRot(); break;
        case kScroll: ok = SetupScroll(); break;
        case kRaster: ok = SetupRaster(); break;
        case kRain: ok = SetupRain(); break;
        case kFire: ok = SetupFire(); break;
        default: break;
    }
    // A failed kind setup is undone so IsSetup reports false.
    if (!ok) Release();
    return ok;
}

void CDIBSnrAction::Play() {
    Trace("CDIBSnrAction::Play");
    mPlaying = true;
    mActive = true;
    // mStarted stays false until the next MoveBegin sees mPlaying.
    mStarted = false;
}

void CDIBSnrAction::Stop() {
    Trace("CDIBSnrAction::Stop");
    mPlaying = false;
    // Stays active so the next Move can still run, letting raster fade out; mStopped is set later
    // by that move.
    mActive = true;
    mStopped = false;
}

void CDIBSnrAction::MoveBegin() {
    Trace("CDIBSnrAction::MoveBegin");
    mUpdated = false;
    if (mPlaying) {
        mStarted = true;
    } else {
        // For every kind but raster, a stopped action goes inactive on the first move after Stop
        // and is no longer advanced.
        mStopped = true;
        mActive = false;
    }
}

void CDIBSnrAction::Move(bool skip) {
    Trace("CDIBSnrAction::Move");
    // Kind 0 only runs MoveBegin, so its flags follow Play and Stop like the other kinds.
    if (!mActive) return;
    mSkip = skip;
    const int32_t s = StepTime();
    switch (mType) {
        case kRotation: Move2DRot(s); break;
        case kScroll: MoveScroll(s); break;
        case kRaster: MoveRaster(s); break;
        case kRain: MoveRain(s); break;
        case kFire: MoveFire(s); break;
        default: MoveBegin(); break;
    }
}

void CDIBSnrAction::Draw(const SnrActionDraw& request) {
    Trace("CDIBSnrAction::Draw");
    switch (mType) {
        case kRotation: Draw2DRot(request); return;
        case kScroll: DrawScroll(request); return;
        case kRaster: DrawRaster(request); return;
        case kRain: DrawRain(request); return;
        case kFire: DrawFire(request); return;
        default: break;
    }
    // Kind 0 draws the layer unchanged.
    VertexSet quad;
    PlainQuad(request, quad);
    DrawQuad(request, quad);
}

void CDIBSnrAction::PlainQuad(const SnrActionDraw& r, VertexSet& q) {
    Trace("CDIBSnrAction::PlainQuad");
    // Widened to 64 bits so x + w - 1 cannot overflow; x 10 and w 100 give x 10..109.
    const int64_t x0 = r.x, y0 = r.y, x1 = int64_t(r.x) + r.w - 1, y1 = int64_t(r.y) + r.h - 1;
    q.x[0] = q.x[3] = Clamp16(x0);
    q.x[1] = q.x[2] = Clamp16(x1);
    q.y[0] = q.y[1] = Clamp16(y0);
    q.y[2] = q.y[3] = Clamp16(y1);
    for (int i = 0; i < 4; ++i) q.z[i] = Clamp16(r.z);
    WholeTexture(q, r.image);
    q.value = r.color;
}

void CDIBSnrAction::DrawQuad(const SnrActionDraw& r, VertexSet& q) {
    Trace("CDIBSnrAction::DrawQuad");
    // The camera transforms the quad in place, which is why callers hand over a copy of any quad
    // they keep.
    if (!r.image || !r.dest) return;
    if (r.camera) r.camera->Transform(&q, 1);
    if (r.blend)
        r.image->StretchBltBlend(r.dest, q, r.anti);
    else if (r.color == 0xFFFFFFFF)
        r.image->StretchBltCopy(r.dest, q, false);
    else
        r.image->StretchBltFast(r.dest, q, false);
}

// ---- kind 1, rotation ----------------------------------------------------------------

bool CDIBSnrAction::Setup2DRot() {
    Trace("CDIBSnrAction::Setup2DRot");
    // A period below 1 ms would divide by zero; counts below 0 mean endless.
    mParam[1] = std::max(mParam[1], 1);
    // Only a positive turn count limits the rotation; 0 turns forever.
    mParam[2] = std::max(mParam[2], 0);
    // Direction 0 raises the angle with time, 1 lowers it from 2π.
    mParam[3] = std::clamp(mParam[3], 0, 1);
    mTime = mCount = 0;
    return true;
}

void CDIBSnrAction::Release2DRot() { Trace("CDIBSnrAction::Release2DRot"); }

uint8_t* CDIBSnrAction::Save2DRot(uint8_t* p) const {
    Trace("CDIBSnrAction::Save2DRot");
    byteio::Put32(p, uint32_t(mTime));
    byteio::Put32(p + 4, uint32_t(mCount));
    return p + 8;
}

const uint8_t* CDIBSnrAction::Load2DRot(const uint8_t* p) {
    Trace("CDIBSnrAction::Load2DRot");
    mParam[1] = std::max(mParam[1], 1);
    // The saved time is clamped into [0, period] so a damaged record cannot put the angle out of
    // range.
    mTime = std::clamp(byteio::S32(p), 0, mParam[1]);
    mCount = std::max(byteio::S32(p + 4), 0);
    return p + 8;
}

void CDIBSnrAction::Move2DRot(int32_t s) {
    Trace("CDIBSnrAction::Move2DRot");
    MoveBegin();
    const int32_t period = std::max(mParam[1], 1), turns = mParam[2];
    // A finished rotation no longer advances and leaves mUpdated false.
    if (turns > 0 && mCount >= turns) return;
    mTime += std::max(s, 0);
    if (mTime >= period) {
        // Period 1000 with time 900 and a 250 ms step: time 1150 adds one turn and leaves 150;
        // reaching the last turn pins time to 0.
        mCount += mTime / period;
        mTime %= period;
        if (turns > 0 && mCount >= turns) mCount = turns, mTime = 0;
    }
    mUpdated = true;
}

void CDIBSnrAction::Draw2DRot(const SnrActionDraw& r) {
    Trace("CDIBSnrAction::Draw2DRot");
    const double period = std::max(mParam[1], 1);
    // Period 1000 at time 250 gives π/2 for direction 0 and 3π/2 for direction 1.
    double theta = mParam[3] == 0 ? kTwoPi * mTime / period : kTwoPi * (1 - mTime / period);
    // Direction 1 at time 0 gives exactly 2π; folding it to 0 skips the rotation math.
    if (theta >= kTwoPi) theta -= kTwoPi;
    VertexSet& q = mVertex;
    PlainQuad(r, q);
    if (theta != 0) {
        const double cx = r.w / 2.0, cy = r.h / 2.0;
        // Each corner rides a circle of half the diagonal around the centre; w 200 and h 100 give
        // radius about 111.8, and corner 0 starts at atan2(50, -100), about 2.68 rad, with y
        // flipped for the screen.
        const double radius = std::sqrt(cx * cx + cy * cy);
        const double corner[4][2] = {{0, 0}, {double(r.w), 0}, {double(r.w), double(r.h)}, {0, double(r.h)}};
        for (int i = 0; i < 4; ++i) {
            const double a = Wrap(std::atan2(cy - corner[i][1], corner[i][0] - cx));
            double t = theta + a;
            // Both terms are below 2π, so one subtraction brings t back under 4π's first turn.
            if (t > kTwoPi) t -= kTwoPi;
            q.x[i] = Clamp16d(r.x + std::trunc(cx + radius * std::cos(t)));
            q.y[i] = Clamp16d(r.y + std::trunc(cy - radius * std::sin(t)));
        }
    }
    // mVertex keeps the untransformed quad; DrawQuad's camera transform works on this copy.
    VertexSet out = q;
    DrawQuad(r, out);
}

// ---- kind 2, scroll ------------------------------------------------------------------

bool CDIBSnrAction::SetupScroll() {
    Trace("CDIBSnrAction::SetupScroll");
    mParam[1] = std::max(mParam[1], 1);
    // Point count is kept within 1..16 because the points are read from fixed parameter slots.
    mParam[3] = std::clamp(mParam[3], 1, kMaxPoints);
    mTime = 0;
    return true;
}

void CDIBSnrAction::ReleaseScroll() { Trace("CDIBSnrAction::ReleaseScroll"); }

uint8_t* CDIBSnrAction::SaveScroll(uint8_t* p) const {
    Trace("CDIBSnrAction::SaveScroll");
    byteio::Put32(p, uint32_t(mTime));
    return p + 4;
}

const uint8_t* CDIBSnrAction::LoadScroll(const uint8_t* p) {
    Trace("CDIBSnrAction::LoadScroll");
    mParam[1] = std::max(mParam[1], 1);
    mParam[3] = std::clamp(mParam[3], 1, kMaxPoints);
    // The saved time is clamped to the path length so p in DrawScroll stays within 0..1.
    mTime = std::clamp(byteio::S32(p), 0, mParam[1]);
    return p + 4;
}

void CDIBSnrAction::MoveScroll(int32_t s) {
    Trace("CDIBSnrAction::MoveScroll");
    MoveBegin();
    const int32_t path = std::max(mParam[1], 1);
    // The low byte of parameter 2 is the loop flag; the next byte selects the spline (used in
    // DrawScroll).
    const bool loop = (mParam[2] & 0xFF) != 0;
    if (!loop && mTime >= path) return;
    mTime += std::max(s, 0);
    // Path 2000 at time 1900 plus 300 gives 200 when looping, otherwise it stops at 2000 and later
    // moves return early.
    if (mTime >= path) mTime = loop ? mTime % path : path;
    mUpdated = true;
}

void CDIBSnrAction::DrawScroll(const SnrActionDraw& r) {
    Trace("CDIBSnrAction::DrawScroll");
    const int n = std::clamp(mParam[3], 1, kMaxPoints);
    // Fraction of the path done, 0 to 1 inclusive.
    const double p = double(mTime) / std::max(mParam[1], 1);
    // x coordinates sit in parameters 4..19, y in 20..35, z in 36..51, one slot per point.
    auto pt = [&](int i, int axis) { return double(mParam[size_t(4 + axis * 16 + i)]); };
    double px = pt(0, 0), py = pt(0, 1), pz = pt(0, 2);
    // With the spline flag the position comes from a CSpline built through the points, queried per
    // axis at p.
    if (n > 1 && ((mParam[2] >> 8) & 0xFF) != 0) {
        CSpline spline;
        for (int i = 0; i < n; ++i) spline.Add(float(pt(i, 0)), float(pt(i, 1)), float(pt(i, 2)));
        spline.Setup();
        px = spline.GetValue(0, float(p)), py = spline.GetValue(1, float(p)), pz = spline.GetValue(2, float(p));
    } else if (n > 1) {
        // Straight path: find the total length, then walk the segments to the one holding distance
        // p × total. Points (0,0,0), (100,0,0), (100,100,0) at p 0.75: total 200, d 150, first
        // segment ends at 100, so the point is 50 along the second, (100,50,0).
        double total = 0;
        for (int i = 0; i + 1 < n; ++i)
            total += std::sqrt(std::pow(pt(i + 1, 0) - pt(i, 0), 2) + std::pow(pt(i + 1, 1) - pt(i, 1), 2) +
                               std::pow(pt(i + 1, 2) - pt(i, 2), 2));
        const double d = p * total;
        double sum = 0;
        // Preset to the last point for p = 1, where no segment satisfies sum + len > d;
        // zero-length segments never satisfy it either, so len is never a zero divisor.
        px = pt(n - 1, 0), py = pt(n - 1, 1), pz = pt(n - 1, 2);
        for (int i = 0; i + 1 < n; ++i) {
            const double dx = pt(i + 1, 0) - pt(i, 0), dy = pt(i + 1, 1) - pt(i, 1), dz = pt(i + 1, 2) - pt(i, 2);
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (sum + len > d) {
                const double in = d - sum;
                px = pt(i, 0) + dx / len * in, py = pt(i, 1) + dy / len * in, pz = pt(i, 2) + dz / len * in;
                break;
            }
            sum += len;
        }
    }
    // The path replaces the layer's own position.
    SnrActionDraw at = r;
    // Truncates toward zero after clamping to the int16 range.
    at.x = int32_t(std::clamp(px, -32768.0, 32767.0));
    at.y = int32_t(std::clamp(py, -32768.0, 32767.0));
    at.z = int32_t(std::clamp(pz, -32768.0, 32767.0));
    PlainQuad(at, mVertex);
    VertexSet out = mVertex;
    // r supplies only image, target, camera and blend settings here; the position came from at via
    // mVertex.
    DrawQuad(r, out);
}
