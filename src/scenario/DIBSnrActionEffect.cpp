// Layer actions of kinds 3 to 5: the raster ripple, the rain and the fire.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "image/DIBCamera.h"
#include "image/DIBImage.h"
#include "platform/Random.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "effect/DIBFireEx.h"
#include "scenario/DIBSnrAction.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Saturating conversion for vertex fields, as in DIBSnrAction.cpp.
int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

double Wrap(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

// ---- kind 3, raster ripple -------------------------------------------------------------

bool CDIBSnrAction::SetupRaster() {
    Trace("CDIBSnrAction::SetupRaster");
    // The wave period runs over two halves; a period below 1 ms would stop it.
    mParam[3] = std::max(mParam[3], 1) * 2;
    // Direction 0 shifts x per row, 1 shifts y per column, 2 does both.
    mParam[5] = std::clamp(mParam[5], 0, 2);
    mTime = mFadeIn = mFadeOut = 0;
    // 50 × 50 cells between 51 × 51 mesh points; DrawRaster does nothing while the mesh is empty.
    mCell.assign(size_t(kMeshSize - 1) * (kMeshSize - 1), VertexSet {});
    mMesh.assign(size_t(kMeshSize) * kMeshSize, MeshPoint {});
    mpMask = std::make_unique<BlendMask>();
    return true;
}

void CDIBSnrAction::ReleaseRaster() {
    Trace("CDIBSnrAction::ReleaseRaster");
    mpMask.reset();
    mCell.clear();
    mMesh.clear();
}

uint8_t* CDIBSnrAction::SaveRaster(uint8_t* p) const {
    Trace("CDIBSnrAction::SaveRaster");
    byteio::Put32(p, uint32_t(mTime));
    byteio::Put32(p + 4, uint32_t(mFadeIn));
    byteio::Put32(p + 8, uint32_t(mFadeOut));
    return p + 12;
}

const uint8_t* CDIBSnrAction::LoadRaster(const uint8_t* p) {
    Trace("CDIBSnrAction::LoadRaster");
    // Only the floor is applied: doubling again here would double the period on every load.
    mParam[3] = std::max(mParam[3], 2);  // saved already doubled
    mParam[5] = std::clamp(mParam[5], 0, 2);
    mTime = std::clamp(byteio::S32(p), 0, mParam[3]);
    mFadeIn = std::max(byteio::S32(p + 4), 0);
    mFadeOut = std::max(byteio::S32(p + 8), 0);
    mCell.assign(size_t(kMeshSize - 1) * (kMeshSize - 1), VertexSet {});
    mMesh.assign(size_t(kMeshSize) * kMeshSize, MeshPoint {});
    mpMask = std::make_unique<BlendMask>();
    return p + 12;
}

void CDIBSnrAction::MoveRaster(int32_t s) {
    Trace("CDIBSnrAction::MoveRaster");
    // Raster does not call MoveBegin; its fades decide mStarted, mStopped and mActive.
    s = std::max(s, 0);
    mUpdated = false;
    const int32_t fadeIn = mParam[1], fadeOut = mParam[2];
    double k = 1;
    if (mPlaying) {
        // Without a fade-in the ripple counts as started at once.
        if (fadeIn <= 0) {
            mStarted = true;
        } else if (mFadeIn <= fadeIn) {
            mFadeIn = std::min(mFadeIn + s, std::max(fadeIn, 0));
            if (mFadeIn >= fadeIn) mStarted = true;
        }
        // k speeds the wave during fades: fade-in 1000 at 500 gives k 1.5, so a 16 ms step adds 24
        // to the phase; k runs 1 to 2 fading in and 2 to 1 fading out.
        if (fadeIn > 0) k = 1 + double(mFadeIn) / fadeIn;
    } else {
        // Fade-out counts up to parameter 2, then the action stops and goes inactive; a fade-out
        // of 0 stops it on the first move.
        if (mFadeOut <= fadeOut) {
            mFadeOut = std::min(mFadeOut + s, std::max(fadeOut, 0));
            if (mFadeOut >= fadeOut) mStopped = true, mActive = false;
        } else {
            mStopped = true, mActive = false;
        }
        if (fadeOut > 0) k = 1 + (1 - double(mFadeOut) / fadeOut);
    }
    mTime += int32_t(k * s);
    // Parameter 3 was doubled at setup, so an input of 500 gives a 1000 ms phase cycle.
    const int32_t period = std::max(mParam[3], 1);
    if (mTime >= period) mTime %= period;
    mUpdated = true;
}

void CDIBSnrAction::DrawRaster(const SnrActionDraw& r) {
    Trace("CDIBSnrAction::DrawRaster");
    if (!r.image || !r.dest || mMesh.empty()) return;
    const double A0 = mParam[4];
    const int32_t fadeIn = mParam[1], fadeOut = mParam[2];
    double a = 0;
    // Amplitude follows fade progress; an inactive action draws a flat mesh.
    if (mActive) {
        if (mPlaying)
            a = fadeIn < 1 ? A0 : A0 * mFadeIn / fadeIn;
        else
            a = fadeOut < 1 ? A0 : A0 * (1 - double(mFadeOut) / fadeOut);
    }
    // Without an amplitude the step is that of a flat wave (its value does not matter then).
    const double delta = (2 - (A0 != 0 ? a / A0 : 0)) * kTwoPi / kMeshSize;
    // Phase falls as time rises, so the wave travels across the mesh.
    const double phi = (1 - double(mTime) / std::max(mParam[3], 1)) * kTwoPi;
    const int dir = mParam[5];
    // Mesh spacing is (size - 1)/50: a 501-pixel-wide layer gives 10 pixels per column.
    const float cw = float(r.w - 1) * 0.02f, ch = float(r.h - 1) * 0.02f;
    const int W = r.image->GetWidth(), H = r.image->GetHeight();
    int dx[kMeshSize], dy[kMeshSize];
    for (int i = 0; i < kMeshSize; ++i) {
        const double ang = Wrap(phi + delta * i);
        dx[i] = int(a * std::sin(ang));
        // The same offsets are used, but x is indexed by row i and y by column j.
        dy[i] = dx[i];  // rows and columns share the same wave
    }
    for (int i = 0; i < kMeshSize; ++i)
        for (int j = 0; j < kMeshSize; ++j) {
            MeshPoint& m = mMesh[size_t(i) * kMeshSize + size_t(j)];
            const int bx = int(float(j) * cw), by = int(float(i) * ch);
            m.x = bx + (dir == 0 || dir == 2 ? dx[i] : 0);
            m.y = by + (dir == 1 || dir == 2 ? dy[j] : 0);
            m.u = int(j * W * 0.02);
            m.v = int(i * H * 0.02);
            // The last row and column are pulled in by one so they land on the final pixel, not
            // one past it.
            if (j == kMeshSize - 1) m.x -= 1, m.u -= 1;
            if (i == kMeshSize - 1) m.y -= 1, m.v -= 1;
        }
    // The mask is cleared once per frame, before any cell is blended through it.
    if (r.blend && mpMask) mpMask->Clear(r.dest);
    size_t n = 0;
    for (int i = 0; i + 1 < kMeshSize; ++i)
        for (int j = 0; j + 1 < kMeshSize; ++j, ++n) {
            VertexSet& q = mCell[n];
            const MeshPoint* c[4] = {&mMesh[size_t(i) * kMeshSize + j], &mMesh[size_t(i) * kMeshSize + j + 1],
                                     &mMesh[size_t(i + 1) * kMeshSize + j + 1], &mMesh[size_t(i + 1) * kMeshSize + j]};
            for (int k = 0; k < 4; ++k) {
                q.x[k] = Clamp16(int64_t(c[k]->x) + r.x);
                q.y[k] = Clamp16(int64_t(c[k]->y) + r.y);
                q.z[k] = 0;
                q.u[k] = Clamp16(c[k]->u);
                q.v[k] = Clamp16(c[k]->v);
            }
            q.value = r.color;
            VertexSet out = q;
            if (r.camera) r.camera->Transform(&out, 1);
            if (r.blend) {
                BltRaster(r, out);
            } else {
                SnrActionDraw plain = r;
                // Each cell was transformed above, so the plain path drops the camera to avoid a
                // second transform.
                plain.camera = nullptr;  // already transformed
                DrawQuad(plain, out);
            }
        }
}

void CDIBSnrAction::BltRaster(const SnrActionDraw& r, const VertexSet& quad) {
    Trace("CDIBSnrAction::BltRaster");
    // Created on demand if the mask is missing.
    if (!mpMask) mpMask = std::make_unique<BlendMask>();
    BltMasked(r.image, r.dest, quad, *mpMask);
}

// ---- kind 4, rain --------------------------------------------------------------------

void CDIBSnrAction::NewDrop(size_t index, int32_t wait) {
    Trace("CDIBSnrAction::NewDrop");
    Drop& d = mDrops[index];
    // Start x in [-100, 899], y at -1000, z in [-99, 100]; t is a negative wait below `wait`,
    // phase 0..2π, scale 0.1 to about 1.0.
    d.x = plat::Random() % 1000 - 100;
    d.y = -1000;
    d.z = 100 - plat::Random() % 200;
    d.t = -(plat::Random() % std::max(wait, 1));
    d.phase = float((plat::Random() % 1000) * 0.001 * kTwoPi);
    d.scale = float((plat::Random() % 1000) * 0.0009 + 0.1);
    // Wind pushes drops sideways, so they start 400 further against it.
    if (mParam[4] > 0) d.x -= 400;
    if (mParam[4] < 0) d.x += 400;
}

bool CDIBSnrAction::MakeRain(const std::string& name, int32_t wait) {
    Trace("CDIBSnrAction::MakeRain");
    // Cut to 63 characters so SaveRain can store it with a terminator.
    mDropName = name.substr(0, kNameSize - 1);
    mpDrop = !mDropName.empty() ? gpMainWindow->GetSpriteCache()->Read(mDropName.c_str()) : nullptr;
    // One drop per parameter 2, created even when the sprite is missing.
    mDrops.assign(size_t(mParam[2]), Drop {});
    for (size_t i = 0; i < mDrops.size(); ++i) NewDrop(i, wait);
    return mpDrop != nullptr;
}

bool CDIBSnrAction::SetupRain() {
    Trace("CDIBSnrAction::SetupRain");
    mParam[1] = std::max(mParam[1], 1);
    mParam[2] = std::clamp(mParam[2], 0, kMaxDrops);
    mParam[3] = std::clamp(mParam[3], -1000, 1000);
    mParam[4] = std::clamp(mParam[4], -1000, 1000);
    // A failed sprite read releases everything and fails setup.
    if (!MakeRain(GetDropName(), mParam[1])) {
        ReleaseRain();
        return false;
    }
    return true;
}

void CDIBSnrAction::ReleaseRain() {
    Trace("CDIBSnrAction::ReleaseRain");
    // The sprite is returned to the cache it came from.
    if (mpDrop) gpMainWindow->GetSpriteCache()->Free(mpDrop);
    mpDrop = nullptr;
    mDrops.clear();
    mDropName.clear();
}

uint8_t* CDIBSnrAction::SaveRain(uint8_t* p) const {
    Trace("CDIBSnrAction::SaveRain");
    // The first word is always written as zero; the name is zero-padded to 64 bytes.
    byteio::Put32(p, 0);
    std::memset(p + 4, 0, kNameSize);
    std::memcpy(p + 4, mDropName.data(), std::min(mDropName.size(), kNameSize - 1));
    return p + 4 + kNameSize;
}

const uint8_t* CDIBSnrAction::LoadRain(const uint8_t* p) {
    Trace("CDIBSnrAction::LoadRain");
    mParam[1] = std::max(mParam[1], 1);
    mParam[2] = std::clamp(mParam[2], 0, kMaxDrops);
    const char* name = reinterpret_cast<const char*>(p + 4);
    // A picture that cannot be read again leaves the layer drawn without drops.
    MakeRain(std::string(name, strnlen(name, kNameSize - 1)), mParam[1]);
    return p + 4 + kNameSize;
}

void CDIBSnrAction::MoveRain(int32_t s) {
    Trace("CDIBSnrAction::MoveRain");
    MoveBegin();
    const double T = std::max(mParam[1], 1);
    for (size_t i = 0; i < mDrops.size(); ++i) {
        Drop& d = mDrops[i];
        d.t += std::max(s, 0);
        // Fall is 3000 units per period from -1000; with period 1000 a drop passes 601 at about
        // 534 ms and is recycled with a wait below 500.
        if (d.y + int64_t(d.t / T * 3000) >= 601) NewDrop(i, 500);
    }
    mUpdated = true;
}

void CDIBSnrAction::DrawRain(const SnrActionDraw& r) {
    Trace("CDIBSnrAction::DrawRain");
    VertexSet picture;
    PlainQuad(r, picture);
    // Without playing, a sprite or drops, only the layer is drawn.
    if (!mPlaying || !mpDrop || mDrops.empty()) {
        DrawQuad(r, picture);
        return;
    }
    const double T = std::max(mParam[1], 1);
    const int sway = mParam[3], wind = mParam[4];
    const int Wd = mpDrop->GetWidth(), Hd = mpDrop->GetHeight();
    const bool billboard = r.camera && r.camera->mBill;
    // Reused across frames so the list is not reallocated each draw.
    static thread_local std::vector<VertexSet> drawn;
    drawn.clear();
    // The first half falls 3000 units per period, the rest 5000.
    const size_t half = mDrops.size() / 2;
    for (size_t i = 0; i < mDrops.size(); ++i) {
        Drop& d = mDrops[i];
        if (d.t < 0) continue;  // still waiting: neither moved on screen nor drawn
        const double c = d.t / T;
        // Multiplied by c again below, so drift grows as 3000·c².
        const int64_t ds = wind == 0 ? 0 : int64_t(c * 3000) * (wind > 0 ? 1 : -1);
        // The bottom edge leans by drop height × wind / 100; with a camera whose mBill is set,
        // drops are not slanted.
        const int64_t slant = wind == 0 || billboard ? 0 : int64_t(Hd * d.scale) * wind / 100;
        // Sways twice per period, in x by sin(phase) and in z by cos(phase).
        const double o = std::sin(c * 4 * std::numbers::pi);
        const int64_t x = int64_t(o * sway * std::sin(d.phase)) + int64_t(c * ds) + d.x;
        const int64_t y = d.y + (i < half ? int64_t(c * 3000) : int64_t(c * 5000));
        const int64_t z = d.z + int64_t(o * sway * std::cos(d.phase));
        const int64_t w = int64_t(Wd * d.scale), h = int64_t(Hd * d.scale);
        VertexSet& q = d.vertex;
        q.x[0] = Clamp16(x), q.x[1] = Clamp16(x + w - 1), q.x[2] = Clamp16(x + w - 1 + slant), q.x[3] = Clamp16(x + slant);
        q.y[0] = q.y[1] = Clamp16(y), q.y[2] = q.y[3] = Clamp16(y + h - 1);
        for (int16_t& zz : q.z) zz = Clamp16(z);
        q.u[0] = q.u[3] = 0, q.u[1] = q.u[2] = Clamp16(Wd - 1);
        q.v[0] = q.v[1] = 0, q.v[2] = q.v[3] = Clamp16(Hd - 1);
        // Fades in over the first tenth of the fall and by depth: z 100 gives 128, z 0 gives 64, z
        // -99 almost 0.
        const uint32_t alpha = uint32_t(std::clamp(int(std::min(10 * c, 1.0) * (d.z + 100) * 0.005 * 128), 0, 255));
        q.value = (alpha << 24) | (r.color & 0xFFFFFFu);
        drawn.push_back(q);
        if (r.camera) r.camera->Transform(&drawn.back(), 1);
    }
    // Sorted by transformed z, keeping list order among equals.
    std::stable_sort(drawn.begin(), drawn.end(), [](const VertexSet& a, const VertexSet& b) { return a.z[0] < b.z[0]; });
    if (!r.blend) {
        DrawQuad(r, picture);
        for (const VertexSet& q : drawn) mpDrop->StretchBltBlend(r.dest, q, r.anti);
        return;
    }
    // When blending, the lower-z half is drawn before the layer picture and the rest over it.
    const size_t front = drawn.size() / 2;
    for (size_t i = 0; i < front; ++i) mpDrop->StretchBltBlend(r.dest, drawn[i], r.anti);
    DrawQuad(r, picture);
    for (size_t i = front; i < drawn.size(); ++i) mpDrop->StretchBltBlend(r.dest, drawn[i], r.anti);
}

// ---- kind 5, fire --------------------------------------------------------------------

bool CDIBSnrAction::SetupFire() {
    Trace("CDIBSnrAction::SetupFire");
    mParam[1] = std::clamp(mParam[1], 0, 1000000);
    mpFire = std::make_unique<CDIBFireEx>();
    if (!mpFire->Initialize()) {
        mpFire.reset();
        return false;
    }
    // Pre-run 1000 ms below so the fire is already burning when first shown.
    mpFire->SetMove(true, true);
    mpFire->mBaseHeat = mParam[1];
    mpFire->mCentre = mParam[2];
    mpFire->mBaseWidth = mParam[3];
    // Already burning when first shown.
    mpFire->Move(1000);
    // Zero rectangle until the first Draw while playing supplies the layer's.
    mpFire->SetDrawParam(0, 0, 0, 0, 0xFFFFFFFF);
    return true;
}

void CDIBSnrAction::ReleaseFire() {
    Trace("CDIBSnrAction::ReleaseFire");
    mpFire.reset();
}

// The fire state has no block; LoadFire rebuilds it from the parameters.
uint8_t* CDIBSnrAction::SaveFire(uint8_t* p) const { return p; }

const uint8_t* CDIBSnrAction::LoadFire(const uint8_t* p) {
    Trace("CDIBSnrAction::LoadFire");
    if (!SetupFire()) mpFire.reset();
    return p;
}

void CDIBSnrAction::MoveFire(int32_t s) {
    Trace("CDIBSnrAction::MoveFire");
    MoveBegin();
    // A stopped fire freezes but is still drawn.
    if (mPlaying && mpFire) mpFire->Move(s);
    mUpdated = true;
}

void CDIBSnrAction::DrawFire(const SnrActionDraw& r) {
    Trace("CDIBSnrAction::DrawFire");
    VertexSet picture;
    PlainQuad(r, picture);
    if (!mpFire) {
        DrawQuad(r, picture);
        return;
    }
    // When not playing, the last rectangle and colour set are reused.
    if (mPlaying) mpFire->SetDrawParam(r.x, r.y, r.w, r.h, r.color);
    // Parameter 4 at 0 draws the fire under the layer picture, otherwise over it.
    if (mParam[4] == 0) {
        mpFire->Draw(r.dest);
        DrawQuad(r, picture);
    } else {
        DrawQuad(r, picture);
        mpFire->Draw(r.dest);
    }
}
