// Transitions driven by an effect surface: Fire (the start picture burns
// away), Water (ripples while the end picture rises) and Film (an old-film
// interlude between the two pictures).

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "image/DIBImage.h"
#include "platform/Random.h"
#include "resource/DIBSprite.h"
#include "effect/DIBFilm.h"
#include "effect/DIBFire.h"
#include "effect/DIBOverlap.h"
#include "effect/DIBWater.h"
#include "base/Trace.h"

// ---- 11, Fire ---------------------------------------------------------------------

void CDIBOverlap::InitFire(CDIBImage* from, CDIBImage* to, int32_t time) {
    Trace("CDIBOverlap::InitFire");
    Begin(from, to, kFire, time);
    mpFire = std::make_unique<CDIBFire>();
    // On failure the fire is dropped and EndAtOnce is called; StepFire and DrawFire then skip the
    // null mpFire.
    if (!mpFire->Initialize()) {
        mpFire.reset();
        EndAtOnce();
        return;
    }
    mpFire->SetMove(true, true);
    // The end picture starts fully transparent; StepFire raises its alpha.
    if (to) to->SetStretchVertex(mToVertex, 0, 0, 800, 600, 0x00FFFFFF);
}

void CDIBOverlap::StepFire(int32_t moveTime) {
    Trace("CDIBOverlap::StepFire");
    if (!mpFire) return;
    const double k = Progress();
    // Alpha rises from 0 at k = 0.9 to 255 at k = 1: k = 0.95 gives 127.
    if (k >= 0.9) mToVertex.value = (uint32_t(std::clamp(int((k - 0.9) / 0.1 * 255), 0, 255)) << 24) | 0xFFFFFFu;
    // e reaches 1 at k = 0.9 and stays there; along it the fire's alpha goes from 128 to 255 and
    // its base heat from 5000 to 15000.
    const double e = std::min(k / 0.9, 1.0);
    // The flame grows denser and the whole screen glows red, then yellow.
    const uint32_t pal = CDIBFire::PaletteColor(int(e * 767));
    mpFire->SetDrawParam(0, 0, 800, 600, (uint32_t(e * 127 + 128) << 24) | 0xFFFFFFu, int((pal >> 16) & 255),
                         int((pal >> 8) & 255), 0);
    mpFire->mBaseHeat = int32_t(e * 10000 + 5000);
    mpFire->Move(moveTime);
}

void CDIBOverlap::DrawFire(CDIBImage* target) {
    Trace("CDIBOverlap::DrawFire");
    if (!mpFromImage) return;
    // Every frame starts from the start picture, so nothing piles up on the target.
    mpFromImage->Copy(target, 0, 0, 0, 0, mpFromImage->GetWidth(), mpFromImage->GetHeight());
    if (mpFire) mpFire->Draw(target);
    // Only from 0.9 onward is the end picture's alpha above 0.
    if (Progress() >= 0.9) BlendTo(target);
}

// ---- 12, Water --------------------------------------------------------------------

void CDIBOverlap::InitWater(CDIBImage* from, CDIBImage* to, int32_t time) {
    Trace("CDIBOverlap::InitWater");
    Begin(from, to, kWater, time);
    mpWater = std::make_unique<CDIBWater>();
    // from is required, because its picture is copied into the surface below.
    if (!from || !mpWater->Initialize(800, 600)) {
        mpWater.reset();
        EndAtOnce();
        return;
    }
    mpWater->SetMove(true, true);
    // Opaque black under the copy fills any part that the start picture does not cover.
    mpWater->FillFull(0xFF000000);
    from->Copy(mpWater.get(), 0, 0, 0, 0, from->GetWidth(), from->GetHeight());
    // Every texel gets full alpha, so BltMasked never skips one for zero alpha.
    mpWater->FillAlpha(255);
    if (to) to->SetStretchVertex(mToVertex, 0, 0, 800, 600, 0x00FFFFFF);
}

void CDIBOverlap::StepWater(int32_t moveTime) {
    Trace("CDIBOverlap::StepWater");
    if (!mpWater) return;
    // About half the steps drop a strength-500 disturbance on one cell at a random point.
    if (plat::Random() % 100 < 50) {
        const int y = plat::Random() % 600;
        const int x = plat::Random() % 800;
        mpWater->Drop(x, y, 1, 1, 500);
    }
    mpWater->SetDrawParam(0, 0, 800, 600, 0xFFFFFFFF);
    mpWater->Move(moveTime);
    const double k = Progress();
    // Alpha stays 0 until k = 0.4, then ramps to 255 at k = 1: k = 0.7 gives 127.
    mToVertex.value =
        k >= 0.4 ? (uint32_t(std::clamp(int((k - 0.4) * 1.6666666 * 255), 0, 255)) << 24) | 0xFFFFFFu : 0x00FFFFFFu;
}

void CDIBOverlap::DrawWater(CDIBImage* target) {
    Trace("CDIBOverlap::DrawWater");
    if (!mpWater || !mpFromImage) return;
    // The mesh's outer cells may pull in from the edges: the start picture
    // fills what they leave.
    mpFromImage->Copy(target, 0, 0, 0, 0, mpFromImage->GetWidth(), mpFromImage->GetHeight());
    mpWater->Draw(target);
    BlendTo(target);
}

// ---- 13, Film ---------------------------------------------------------------------

void CDIBOverlap::InitFilm(CDIBImage* from, CDIBImage* to, const char* film1, const char* film2, int32_t fadeIn,
                           int32_t hold, int32_t closing) {
    Trace("CDIBOverlap::InitFilm");
    // Negative phase lengths count as 0; the total is summed in 64 bits and capped at INT32_MAX.
    fadeIn = std::max(fadeIn, 0), hold = std::max(hold, 0), closing = std::max(closing, 0);
    Begin(from, to, kFilm, int32_t(std::min<int64_t>(int64_t(fadeIn) + hold + closing, INT32_MAX)));
    mArg = {fadeIn, hold, closing, 0};
    mpFilmPicture[0] = ReadPicture(film1 ? film1 : "");
    mpFilmPicture[1] = ReadPicture(film2 ? film2 : "");
    mpFilm = std::make_unique<CDIBFilm>();
    if (!from || !mpFilm->Initialize(800, 600, 5, mpFilmPicture[0], mpFilmPicture[1])) {
        mpFilm.reset();
        EndAtOnce();
        return;
    }
    mpFilm->MakeAnmCell(from);
    mpFilm->SetDrawParam(0, 0, 800, 600, 0x00FFAB50);
    mpFilm->SetMove(true);
    // mIndex picks DrawFilm's background: 0 is the start picture, 1 is CopyTo, 2 is none.
    mIndex = 0;
}

void CDIBOverlap::StepFilm(int32_t moveTime) {
    Trace("CDIBOverlap::StepFilm");
    if (!mpFilm) return;
    const int64_t a = mArg[0], b = mArg[1], c = mArg[2], e = mElapsed;
    if (e < a) {
        // During the fade-in, alpha rises with elapsed time; a = 1000, e = 500 gives 127.
        mpFilm->SetDrawParam(0, 0, 800, 600, (uint32_t(e * 255 / a) << 24) | 0x00FFAB50u);
        mIndex = 0;
    } else if (e < a + b) {
        mpFilm->SetDrawParam(0, 0, 800, 600, 0xFFFFAB50u);
        mIndex = 2;  // the film alone
    } else {
        // During closing, x runs from 0 to 1 (straight to 1 when c = 0); the width dips to 320 at
        // x = 0.5 and returns to 800, the height falls to 0 and alpha to 127, all centred: x = 0.5
        // gives 320 × 175 at alpha 191.
        const double x = c > 0 ? std::min(double(e - a - b) / double(c), 1.0) : 1.0;
        const int f = int((1 - std::sin(x * std::numbers::pi) * 0.6) * 800);
        const int g = int((1 - std::sin(x * std::numbers::pi / 2)) * 600);
        const uint32_t alpha = uint32_t(std::clamp(int(255 - x * 128), 0, 255));
        mpFilm->SetDrawParam((800 - f) / 2, (600 - g) / 2, f, g, (alpha << 24) | 0x00FFAB50u);
        mIndex = 1;
    }
    // Runs in every phase, after that phase's draw parameters are set.
    mpFilm->Move(moveTime);
}

void CDIBOverlap::DrawFilm(CDIBImage* target) {
    Trace("CDIBOverlap::DrawFilm");
    // With mIndex 2 the film is drawn over whatever the target already holds.
    if (mIndex == 0 && mpFromImage)
        mpFromImage->Copy(target, 0, 0, 0, 0, mpFromImage->GetWidth(), mpFromImage->GetHeight());
    else if (mIndex == 1)
        CopyTo(target);
    if (mpFilm) mpFilm->Draw(target);
}
