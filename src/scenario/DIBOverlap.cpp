/*
 * Holds the transition record's bounds-checked field access, the shared frame-speed setting and
 * the transition player. InitEffect picks InitBlt or InitFade by the record's number, and each
 * goes through Begin, which releases the running effect and starts at elapsed 0. Move then
 * advances the elapsed time by the speed-adjusted move time up to the duration. Draw renders the
 * current frame: Blt copies the end picture and Fade blends rows with FadeRow. The Move after the
 * elapsed time reaches the duration releases the effect and clears mActive.
 */
#include "scenario/DIBOverlap.h"

#include <algorithm>
#include <cstring>

#include "image/DIBImage.h"
#include "resource/ByteIO.h"
#include "shell/Trace.h"

// ---- transition record ----------------------------------------------------------

int32_t EffectParam::GetInt(size_t offset) const {
    // The field must end inside 528 bytes: 524 is the last offset read, 525 gives 0.
    if (offset > kSize - 4) return 0;
    return byteio::S32(bytes.data() + offset);
}

void EffectParam::SetInt(size_t offset, int32_t value) {
    if (offset > kSize - 4) return;
    byteio::Put32(bytes.data() + offset, uint32_t(value));
}

std::string EffectParam::GetName(size_t offset) const {
    if (offset >= kSize) return {};
    // Cut at the record's end. For example, offset 400 looks at 128 bytes at most.
    const size_t limit = std::min(kNameSize, kSize - offset);
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(p, strnlen(p, limit));
}

void EffectParam::SetName(size_t offset, const char* name) {
    if (offset >= kSize) return;
    const size_t limit = std::min(kNameSize, kSize - offset);
    // Zeroed first, so no bytes of an older, longer name remain, and a null name leaves the field
    // empty.
    std::memset(bytes.data() + offset, 0, limit);
    if (!name) return;
    const size_t n = std::min(std::strlen(name), limit - 1);  // keeps a terminator
    std::memcpy(bytes.data() + offset, name, n);
}

// ---- speed setting --------------------------------------------------------------

namespace {
// Shared by every transition and read on each Move.
int32_t gFrameSpeed = 1;
}

int32_t GetTransitionFrameSpeed() { return gFrameSpeed; }
void SetTransitionFrameSpeed(int32_t speed) { gFrameSpeed = speed; }

// ---- common part ----------------------------------------------------------------

CDIBOverlap::CDIBOverlap() { Trace("CDIBOverlap::CDIBOverlap"); }

CDIBOverlap::~CDIBOverlap() {
    Trace("CDIBOverlap::~CDIBOverlap");
    Release();
}

void CDIBOverlap::Release() {
    Trace("CDIBOverlap::Release");
    // Effects with resources free them here by type; Blt and Fade hold none.
    mType = kNone;
}

void CDIBOverlap::Begin(CDIBImage* from, CDIBImage* to, int32_t type, int32_t duration) {
    // A set-up while another effect runs replaces it; its resources go first.
    Release();
    mpFromImage = from;
    mpToImage = to;
    mType = type;
    mDuration = duration;
    mElapsed = 0;
    mSkipRequest = 0;
    mActive = 1;
}

void CDIBOverlap::InitEffect(CDIBImage* from, CDIBImage* to, const EffectParam& param) {
    Trace("CDIBOverlap::InitEffect");
    // An unknown number never reaches Begin, so an effect already running keeps going.
    switch (param.Kind()) {
        case kBlt: InitBlt(from, to, param.Value()); break;
        case kFade: InitFade(from, to, param.Value()); break;
        default: break;  // no effect of that number: nothing starts
    }
}

void CDIBOverlap::Move(int32_t moveTime) {
    Trace("CDIBOverlap::Move");
    if (!mActive) return;
    if (mElapsed < mDuration) {
        const int32_t speed = GetTransitionFrameSpeed();
        // For example, 16 ms counts as 32 at speed 2 and as 8 at speed 0 or below.
        const int32_t t = speed <= 0 ? moveTime / 2 : moveTime * speed;
        // Capped at the duration, so Fade's t stays within 0..255.
        mElapsed = int32_t(std::min<int64_t>(int64_t(mElapsed) + t, mDuration));
        // The end frame is still drawn before the next Move ends the effect.
        if (mSkipRequest || speed > 2) mElapsed = mDuration;
        StepEffect(t);
    } else {
        // Only a Move after the elapsed time reaches the duration ends it, so the last frame is
        // drawn once.
        Release();
        mActive = 0;
    }
}

void CDIBOverlap::StepEffect(int32_t moveTime) {
    switch (mType) {
        default: break;  // Blt and Fade have no step of their own
    }
}

void CDIBOverlap::Draw(CDIBImage* target) {
    Trace("CDIBOverlap::Draw");
    if (!mActive || !target) return;
    switch (mType) {
        case kBlt: DrawBlt(target); break;
        case kFade: DrawFade(target); break;
        default: break;
    }
}

void CDIBOverlap::CopyTo(CDIBImage* target) {
    if (!mpToImage) return;
    mpToImage->Copy(target, 0, 0, 0, 0, mpToImage->GetWidth(), mpToImage->GetHeight());
}

// ---- 1, Blt: a cut that waits for the time --------------------------------------

void CDIBOverlap::InitBlt(CDIBImage* from, CDIBImage* to, int32_t time) {
    Trace("CDIBOverlap::InitBlt");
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
    const uint32_t s = 255 - t;
    for (int i = 0; i < n; ++i) {
        const uint32_t a = f[i], b = e[i];
        // Red and blue are multiplied together, 16 bits apart so their products cannot mix. For
        // example, 255 fading to 0 at t = 128 gives 255 × 127 >> 8 = 126.
        const uint32_t rb = (((a & 0x00FF00FFu) * s + (b & 0x00FF00FFu) * t) >> 8) & 0x00FF00FFu;
        // Shifted down before the multiply; the mask then keeps each result's high byte in its own
        // channel in place of a shift back.
        const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * s + ((b >> 8) & 0x00FF00FFu) * t) & 0xFF00FF00u;
        d[i] = rb | ag;
    }
}

void CDIBOverlap::DrawFade(CDIBImage* target) {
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
    // Each row starts at its own image's width, so pictures of different widths stay aligned.
    for (int y = 0; y < h; ++y)
        FadeRow(target->GetBits() + size_t(y) * size_t(target->GetWidth()),
                mpFromImage->GetBits() + size_t(y) * size_t(mpFromImage->GetWidth()),
                mpToImage->GetBits() + size_t(y) * size_t(mpToImage->GetWidth()), w, uint32_t(std::max(t, 0)));
}
