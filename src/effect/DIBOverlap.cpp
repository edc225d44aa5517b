/*
 * Runs screen transitions from a start picture to an end picture. InitEffect reads a fixed-size
 * parameter record by byte offset and calls the matching Init function. Each Init calls Begin,
 * which resets state and stores both pictures, the type and the duration. Each Move advances the
 * elapsed time by the frame speed and passes the scaled time to the effect's step. Draw dispatches
 * on the type and copies the end picture once the time is up; the next Move then releases
 * everything. ChangedBounds and DiffBounds tell the caller which part of the screen a frame can
 * change.
 */
#include "effect/DIBOverlap.h"

#include <algorithm>
#include <cstring>

#include "image/DIBImage.h"
#include "image/PixelRows.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "effect/DIBFilm.h"
#include "effect/DIBFire.h"
#include "effect/DIBWater.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

// ---- transition record ----------------------------------------------------------

int32_t EffectParam::GetInt(size_t offset) const {
    Trace("EffectParam::GetInt");
    // A read that would run past the record returns 0.
    if (offset > kSize - 4) return 0;
    return byteio::S32(bytes.data() + offset);
}

void EffectParam::SetInt(size_t offset, int32_t value) {
    Trace("EffectParam::SetInt");
    // Writes that would run past the record are silently dropped.
    if (offset > kSize - 4) return;
    byteio::Put32(bytes.data() + offset, uint32_t(value));
}

std::string EffectParam::GetName(size_t offset) const {
    Trace("EffectParam::GetName");
    if (offset >= kSize) return {};
    // The name stops at its terminator, at the name size or at the end of the record, whichever
    // comes first.
    const size_t limit = std::min(kNameSize, kSize - offset);
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(p, strnlen(p, limit));
}

void EffectParam::SetName(size_t offset, const char* name) {
    Trace("EffectParam::SetName");
    if (offset >= kSize) return;
    const size_t limit = std::min(kNameSize, kSize - offset);
    // The whole field is zeroed first, so a shorter name leaves no trailing bytes of the old one.
    std::memset(bytes.data() + offset, 0, limit);
    if (!name) return;
    const size_t n = std::min(std::strlen(name), limit - 1);  // keeps a terminator
    std::memcpy(bytes.data() + offset, name, n);
}

// ---- speed setting --------------------------------------------------------------

int32_t GetTransitionFrameSpeed() {
    Trace("GetTransitionFrameSpeed");
    // Read from the main window's save data on every Move.
    return gpMainWindow->GetSaveData()->mConfigEx.frameSpeed;
}

void SetTransitionFrameSpeed(int32_t speed) {
    Trace("SetTransitionFrameSpeed");
    gpMainWindow->GetSaveData()->mConfigEx.frameSpeed = speed;
}

// ---- common part ----------------------------------------------------------------

CDIBOverlap::CDIBOverlap() { Trace("CDIBOverlap::CDIBOverlap"); }

CDIBOverlap::~CDIBOverlap() {
    Trace("CDIBOverlap::~CDIBOverlap");
    Release();
}

void CDIBOverlap::Release() {
    Trace("CDIBOverlap::Release");
    FreePicture(mpPicture);
    // Pictures go back to the sprite cache. FreePicture also nulls each pointer, so a second
    // Release finds nothing to free.
    for (CDIBSprite*& p : mpFilmPicture) FreePicture(p);
    for (auto& w : mpWork) w.reset();
    mpFire.reset();
    mpWater.reset();
    mpFilm.reset();
    mPieces.clear();
    mPieceVertex.clear();
    mToVertex = VertexSet {};
    mArg.fill(0);
    mAngle.fill(0.0f);
    mIndex = 0;
    // The pictures, times and active flag are left for Begin and Move to set.
    mType = kNone;
    mReportedWhole = false;
    mDrawn = false;
    mDiffKnown = false;
}

CDIBSprite* CDIBOverlap::ReadPicture(const std::string& name) {
    Trace("CDIBOverlap::ReadPicture");
    // An empty name returns null without asking the cache.
    if (name.empty()) return nullptr;
    return gpMainWindow->GetSpriteCache()->Read(name.c_str());
}

void CDIBOverlap::FreePicture(CDIBSprite*& picture) {
    Trace("CDIBOverlap::FreePicture");
    if (!picture) return;
    gpMainWindow->GetSpriteCache()->Free(picture);
    picture = nullptr;
}

double CDIBOverlap::Progress() const {
    Trace("CDIBOverlap::Progress");
    // A zero duration counts as finished; 250 ms into 1000 gives 0.25.
    if (mDuration <= 0) return 1.0;
    return std::clamp(double(mElapsed) / double(mDuration), 0.0, 1.0);
}

bool CDIBOverlap::CommonSize(const CDIBImage* target, int& w, int& h) const {
    Trace("CDIBOverlap::CommonSize");
    w = h = 0;
    if (!mpFromImage || !mpToImage || !target || !mpFromImage->GetBits() || !mpToImage->GetBits() ||
        !target->GetBits())
        return false;
    // Takes the smallest width and height of the three pictures, so every index stays inside all
    // of them.
    w = std::min({mpFromImage->GetWidth(), mpToImage->GetWidth(), target->GetWidth()});
    h = std::min({mpFromImage->GetHeight(), mpToImage->GetHeight(), target->GetHeight()});
    return w > 0 && h > 0;
}

void CDIBOverlap::BlendTo(CDIBImage* target) {
    Trace("CDIBOverlap::BlendTo");
    // Skipped when the tint's alpha byte is 0.
    if (mpToImage && (mToVertex.value >> 24)) mpToImage->StretchBltBlend(target, mToVertex, false);
}

void CDIBOverlap::Begin(CDIBImage* from, CDIBImage* to, int32_t type, int32_t duration) {
    Trace("CDIBOverlap::Begin");
    // A set-up while another effect runs replaces it; its resources go first.
    Release();
    mpFromImage = from;
    mpToImage = to;
    mType = type;
    // A negative time counts as 0: the effect ends at its first move.
    mDuration = std::max(duration, 0);
    mElapsed = 0;
    mSkipRequest = 0;
    // Set after Release, which does not clear it, so the effect runs from the next Move.
    mActive = 1;
}

// A set-up that cannot run its effect: the end picture is shown and the
// effect is over at its next move.
void CDIBOverlap::EndAtOnce() {
    Trace("CDIBOverlap::EndAtOnce");
    mDuration = 0;
}

void CDIBOverlap::InitEffect(CDIBImage* from, CDIBImage* to, const EffectParam& param) {
    Trace("CDIBOverlap::InitEffect");
    // The offsets used here leave 256 bytes between a name and the field that follows it.
    switch (param.Kind()) {
        case kBlt: InitBlt(from, to, param.Value()); break;
        case kFade: InitFade(from, to, param.Value()); break;
        case kAlpha:
            InitAlpha(from, to, param.Value(), param.GetInt(8), param.GetName(12).c_str(), param.GetInt(268));
            break;
        case kWipe: InitWipe(from, to, param.Value(), param.GetInt(8), param.GetName(12).c_str()); break;
        case kRotate: InitRotate(from, to, param.Value(), param.GetInt(8)); break;
        case kLensFlare:
            InitLensFlare(from, to, param.Value(), param.GetName(8).c_str(), param.GetInt(264), param.GetInt(268),
                          param.GetInt(272));
            break;
        case kTwist: InitTwist(from, to, param.Value(), param.GetInt(8)); break;
        case kBound:
            InitBound(from, to, param.Value(), param.GetInt(8), param.GetInt(12), param.GetInt(16), param.GetInt(20));
            break;
        case kKacchin: InitKacchin(from, to, param.Value(), param.GetInt(8)); break;
        case kGlass: InitGlass(from, to, param.Value(), param.GetInt(8)); break;
        case kFire: InitFire(from, to, param.Value()); break;
        case kWater: InitWater(from, to, param.Value()); break;
        case kFilm:
            // The film takes no time value; its first name starts at offset 4.
            InitFilm(from, to, param.GetName(4).c_str(), param.GetName(260).c_str(), param.GetInt(516),
                     param.GetInt(520), param.GetInt(524));
            break;
        case kRotDoor: InitRotDoor(from, to, param.Value(), param.GetInt(8)); break;
        case kBlur: InitBlur(from, to, param.Value(), param.GetInt(8)); break;
        default: break;  // no effect of that number: nothing starts
    }
}

void CDIBOverlap::Move(int32_t moveTime) {
    Trace("CDIBOverlap::Move");
    if (!mActive) return;
    // Once elapsed reaches the duration, Draw has shown the end picture, and the next call
    // releases the effect and deactivates it.
    if (mElapsed < mDuration) {
        const int32_t speed = GetTransitionFrameSpeed();
        // In 64 bits: neither factor is bounded here.
        const int32_t t = speed <= 0 ? moveTime / 2
                                     : int32_t(std::clamp<int64_t>(int64_t(moveTime) * speed, INT32_MIN, INT32_MAX));
        mElapsed = int32_t(std::min<int64_t>(int64_t(mElapsed) + t, mDuration));
        // A skip request or a speed above 2 jumps straight to the end.
        if (mSkipRequest || speed > 2) mElapsed = mDuration;
        // The step gets the scaled time, not the time capped at the duration.
        StepEffect(t);
    } else {
        Release();
        mActive = 0;
    }
}

void CDIBOverlap::StepEffect(int32_t moveTime) {
    Trace("CDIBOverlap::StepEffect");
    // Only these effects keep state between moves.
    switch (mType) {
        case kGlass: StepGlass(); break;
        case kFire: StepFire(moveTime); break;
        case kWater: StepWater(moveTime); break;
        case kFilm: StepFilm(moveTime); break;
        case kRotDoor: StepRotDoor(); break;
        case kBlur: StepBlur(); break;
        default: break;  // the other effects draw from the elapsed time alone
    }
}

void CDIBOverlap::Draw(CDIBImage* target, const std::vector<plat::Rect>* limit) {
    Trace("CDIBOverlap::Draw");
    if (!mActive || !target) return;
    // Into the back buffer (the draw given a limit) the first frame is drawn
    // whole whatever the limit; once the whole picture was also reported
    // dirty, later frames build on it.
    if (limit && !mDrawn) {
        limit = nullptr;
        // The limit is ignored until ChangedBounds has reported the whole screen before a draw;
        // only after that may a draw touch just the limited area.
        mDrawn = mReportedWhole;
    }
    // The last frame of every effect is the end picture unchanged.
    if (mElapsed >= mDuration) {
        CopyTo(target);
        return;
    }
    switch (mType) {
        case kBlt: DrawBlt(target); break;
        case kFade: DrawFade(target, limit); break;
        case kAlpha: DrawAlpha(target); break;
        case kWipe: DrawWipe(target); break;
        case kRotate: DrawRotate(target); break;
        case kLensFlare: DrawLensFlare(target); break;
        case kTwist: DrawTwist(target); break;
        case kBound: DrawBound(target); break;
        case kKacchin: DrawKacchin(target); break;
        case kGlass: DrawGlass(target); break;
        case kFire: DrawFire(target); break;
        case kWater: DrawWater(target); break;
        case kFilm: DrawFilm(target); break;
        case kRotDoor: DrawRotDoor(target); break;
        case kBlur: DrawBlur(target); break;
        default: break;
    }
}

plat::Rect CDIBOverlap::ChangedBounds() {
    Trace("CDIBOverlap::ChangedBounds");
    const plat::Rect whole {0, 0, 800, 600};
    // Records that the whole screen was reported dirty before the first draw, which Draw requires
    // before it accepts limits.
    if (!mDrawn) mReportedWhole = true;
    // Only the fade can narrow the region. Where the two pictures agree, the fade gives the same
    // value, so only the differing area changes.
    if (!mActive || mType != kFade || !mDrawn || mElapsed >= mDuration) return whole;
    return DiffBounds();
}

void CDIBOverlap::PicturesChanged() {
    Trace("CDIBOverlap::PicturesChanged");
    mReportedWhole = false;
    // New pictures need a whole redraw and a fresh difference.
    mDrawn = false;
    mDiffKnown = false;
}

plat::Rect CDIBOverlap::DiffBounds() {
    Trace("CDIBOverlap::DiffBounds");
    // Computed once per pair of pictures, until PicturesChanged.
    if (mDiffKnown) return mDiff;
    int w = 0, h = 0;
    mDiff = {};
    if (mpFromImage && mpToImage && mpFromImage->GetBits() && mpToImage->GetBits()) {
        w = std::min(mpFromImage->GetWidth(), mpToImage->GetWidth());
        h = std::min(mpFromImage->GetHeight(), mpToImage->GetHeight());
    }
    int left = w, right = 0, top = h, bottom = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* f = mpFromImage->GetBits() + size_t(y) * size_t(mpFromImage->GetWidth());
        const uint32_t* e = mpToImage->GetBits() + size_t(y) * size_t(mpToImage->GetWidth());
        // Identical rows are skipped. A row that differs has at least one differing pixel, so both
        // scans below stop inside it.
        if (std::memcmp(f, e, size_t(w) * 4) == 0) continue;
        // A row that differs only in pixels 10 to 19 gives l = 10 and r = 20.
        int l = 0, r = w;
        while (f[l] == e[l]) ++l;
        while (f[r - 1] == e[r - 1]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = y + 1;
    }
    // Right and bottom are exclusive; with no difference the rectangle stays empty.
    if (right > left && bottom > top) mDiff = {left, top, right, bottom};
    mDiffKnown = true;
    return mDiff;
}

void CDIBOverlap::CopyTo(CDIBImage* target) {
    Trace("CDIBOverlap::CopyTo");
    if (!mpToImage) return;
    // Copies the end picture whole at the origin.
    mpToImage->Copy(target, 0, 0, 0, 0, mpToImage->GetWidth(), mpToImage->GetHeight());
}

// ---- 1, Blt: a cut that waits for the time --------------------------------------

void CDIBOverlap::InitBlt(CDIBImage* from, CDIBImage* to, int32_t time) {
    Trace("CDIBOverlap::InitBlt");
    // Shows the end picture from the first frame and keeps the effect open for the given time.
    Begin(from, to, kBlt, time);
}

void CDIBOverlap::DrawBlt(CDIBImage* target) {
    Trace("CDIBOverlap::DrawBlt");
    CopyTo(target);
}

// ---- 2, Fade: cross-fade ---------------------------------------------------------

void CDIBOverlap::InitFade(CDIBImage* from, CDIBImage* to, int32_t time) {
    Trace("CDIBOverlap::InitFade");
    Begin(from, to, kFade, time);
}

void FadeRow(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t) {
    Trace("FadeRow");
    // Fades one row through the same row function that DrawFade calls directly.
    pix::Rows().fade(d, f, e, n, t);
}

void CDIBOverlap::DrawFade(CDIBImage* target, const std::vector<plat::Rect>* limit) {
    Trace("CDIBOverlap::DrawFade");
    // A time of 0 shows the end picture at once rather than dividing by it.
    const int32_t t = mDuration > 0 ? int32_t(int64_t(mElapsed) * 255 / mDuration) : 255;
    if (t >= 255 || !mpFromImage) {
        CopyTo(target);
        return;
    }
    if (!mpToImage || !mpFromImage->GetBits() || !mpToImage->GetBits() || !target->GetBits()) return;
    // The three pictures are 800 x 600; anything else is limited to the common part.
    const int w = std::min({mpFromImage->GetWidth(), mpToImage->GetWidth(), target->GetWidth()});
    const int h = std::min({mpFromImage->GetHeight(), mpToImage->GetHeight(), target->GetHeight()});
    const auto rows = pix::Rows().fade;
    // Each rectangle is clipped to the common size, and its rows start at column l in all three
    // pictures.
    const auto fadeRect = [&](int l, int top, int r, int bottom) {
        l = std::max(l, 0);
        top = std::max(top, 0);
        r = std::min(r, w);
        bottom = std::min(bottom, h);
        for (int y = top; y < bottom; ++y)
            rows(target->GetBits() + size_t(y) * size_t(target->GetWidth()) + size_t(l),
                 mpFromImage->GetBits() + size_t(y) * size_t(mpFromImage->GetWidth()) + size_t(l),
                 mpToImage->GetBits() + size_t(y) * size_t(mpToImage->GetWidth()) + size_t(l), r - l,
                 uint32_t(std::max(t, 0)));
    };
    if (limit) {
        // Only the given rectangles are faded; the rest of the target keeps the earlier frame.
        for (const plat::Rect& r : *limit) fadeRect(r.left, r.top, r.right, r.bottom);
    } else {
        fadeRect(0, 0, w, h);
    }
}
