// Transitions drawn pixel by pixel from an auxiliary picture: Alpha (mask
// fades), Wipe (a growing or shrinking shape) and LensFlare (cross-fade,
// flash overlay and flare rings).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/DIBImage.h"
#include "image/PixelOps.h"
#include "image/PixelRows.h"
#include "image/Vector.h"
#include "resource/DIBSprite.h"
#include "effect/DIBOverlap.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

// (a * wa + b * wb) / 255 per colour channel, alpha 255.
uint32_t Mix255(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) { return pix::MixPixel(a, b, wa, wb); }

}  // namespace

// ---- 3, Alpha ---------------------------------------------------------------------

void CDIBOverlap::InitAlpha(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, const char* mask,
                            int32_t vague) {
    // A null mask name becomes an empty one, which ReadPicture answers with null.
    Trace("CDIBOverlap::InitAlpha");
    Begin(from, to, kAlpha, time);
    const std::string name = mask ? mask : "";
    mpPicture = ReadPicture(name);
    if (!mpPicture) {
        // Reported; the effect then runs its time without drawing.
        gpMainWindow->ErrorRead("CDIBOverlap", name.c_str());
        return;
    }
    int w, h;
    // CommonSize is asked with the end picture as target here, so w and h are the part common to
    // both pictures, which the mask must cover.
    if (!mpPicture->GetBits() || !from || !to || !CommonSize(to, w, h) || mpPicture->GetWidth() < w ||
        mpPicture->GetHeight() < h) {
        // A mask that does not cover the pictures is no mask: as a missing
        // one, the effect runs its time without drawing.
        Trace("CDIBOverlap::InitAlpha mask smaller than the pictures");
        // With mpPicture null, DrawAlpha returns before drawing anything.
        FreePicture(mpPicture);
        return;
    }
    // Mode clamped to 0..2 and vague to 0..255.
    mArg[0] = std::clamp(mode, 0, 2);
    mArg[1] = std::clamp(vague, 0, 255);
    if (mArg[0] == 2 && mArg[1] == 0) {
        // A soft edge of no width has no steps to show: the effect ends at once.
        EndAtOnce();
        return;
    }
    // Mode 0 mixes once at set-up: mask 255 gives the end pixel, 0 the start pixel, 128 about half
    // of each.
    if (mArg[0] == 0) {
        // The mixed picture: the end picture where the mask is bright.
        mpWork[0] = std::make_unique<CDIBImage>();
        mpWork[0]->Create(w, h);
        if (!mpWork[0]->GetBits()) {
            mpWork[0].reset();
            EndAtOnce();
            return;
        }
        for (int y = 0; y < h; ++y) {
            const uint32_t* f = from->GetBits() + size_t(y) * size_t(from->GetWidth());
            const uint32_t* t = to->GetBits() + size_t(y) * size_t(to->GetWidth());
            const uint32_t* m = mpPicture->GetBits() + size_t(y) * size_t(mpPicture->GetWidth());
            uint32_t* x = mpWork[0]->GetBits() + size_t(y) * size_t(w);
            for (int i = 0; i < w; ++i) {
                // Only the lowest 8 bits of a mask pixel count.
                const uint32_t mv = m[i] & 255u;
                x[i] = Mix255(t[i], f[i], mv, 255 - mv);
            }
        }
    }
}

void CDIBOverlap::DrawAlpha(CDIBImage* target) {
    Trace("CDIBOverlap::DrawAlpha");
    int w, h;
    if (!mpPicture || !CommonSize(target, w, h)) return;
    const int64_t e = mElapsed, d = std::max(mDuration, 1);
    const int fw = mpFromImage->GetWidth(), tw = mpToImage->GetWidth(), mw = mpPicture->GetWidth();
    const int dw = target->GetWidth();
    switch (mArg[0]) {
        case 0: {
            if (!mpWork[0]) return;
            // Two stages over t = 0..510: the start picture fades to the mixed one, then the mixed
            // one to the end picture; e.g. a quarter of the time gives t 127, half the way to the
            // mixed picture, and t 255 shows the mixed picture itself.
            const int64_t t = e * 510 / d;
            for (int y = 0; y < h; ++y) {
                uint32_t* out = target->GetBits() + size_t(y) * size_t(dw);
                const uint32_t* x = mpWork[0]->GetBits() + size_t(y) * size_t(mpWork[0]->GetWidth());
                if (t <= 254)
                    FadeRow(out, mpFromImage->GetBits() + size_t(y) * size_t(fw), x, w, uint32_t(t));
                else
                    FadeRow(out, x, mpToImage->GetBits() + size_t(y) * size_t(tw), w, uint32_t(std::min<int64_t>(t - 255, 254)));
            }
            break;
        }
        case 1: {
            // A pixel shows the end picture once its mask byte is at least 255 - t: 255 from the
            // first frame, 200 from t 55, all pixels at t 255.
            const uint32_t t = uint32_t(e * 255 / d);
            for (int y = 0; y < h; ++y) {
                uint32_t* out = target->GetBits() + size_t(y) * size_t(dw);
                const uint32_t* f = mpFromImage->GetBits() + size_t(y) * size_t(fw);
                const uint32_t* to = mpToImage->GetBits() + size_t(y) * size_t(tw);
                const uint32_t* m = mpPicture->GetBits() + size_t(y) * size_t(mw);
                // Bright mask areas change first.
                for (int i = 0; i < w; ++i) out[i] = int32_t(m[i] & 255u) < int32_t(255 - t) ? f[i] : to[i];
            }
            break;
        }
        default: {
            const int64_t v = mArg[1];
            // b rises from 0 to v + 255; a pixel starts to blend when b passes 255 minus its mask
            // byte and is fully the end picture v steps later. With v 64, mask 255 blends over b
            // 0..64 and mask 0 over 255..319.
            const int64_t b = (v + 255) * e / d;
            for (int y = 0; y < h; ++y) {
                uint32_t* out = target->GetBits() + size_t(y) * size_t(dw);
                const uint32_t* f = mpFromImage->GetBits() + size_t(y) * size_t(fw);
                const uint32_t* to = mpToImage->GetBits() + size_t(y) * size_t(tw);
                const uint32_t* m = mpPicture->GetBits() + size_t(y) * size_t(mw);
                for (int i = 0; i < w; ++i) {
                    // v is at least 1 here, since InitAlpha ends mode 2 with vague 0 at once.
                    const int64_t c = (int64_t(m[i] & 255u) + b - 255) * 255 / v;
                    if (c <= 0) {
                        out[i] = f[i];
                    } else {
                        const uint32_t cc = uint32_t(std::min<int64_t>(c, 255));
                        out[i] = Mix255(to[i], f[i], cc, 255 - cc);
                    }
                }
            }
            break;
        }
    }
}

// ---- 4, Wipe ----------------------------------------------------------------------

void CDIBOverlap::InitWipe(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, const char* shape) {
    Trace("CDIBOverlap::InitWipe");
    Begin(from, to, kWipe, time);
    mpPicture = ReadPicture(shape ? shape : "");
    if (!mpPicture || !mpPicture->GetBits()) {
        // Without its shape the wipe has nothing to grow: it ends at once.
        FreePicture(mpPicture);
        EndAtOnce();
        return;
    }
    // Mode 0 grows the shape, 1 shrinks it; other values take the nearest end.
    mArg[0] = std::clamp(mode, 0, 1);
    // The shape's scaled copy: one surface for the whole effect, cleared each frame.
    mpWork[0] = std::make_unique<CDIBImage>();
}

void CDIBOverlap::DrawWipe(CDIBImage* target) {
    Trace("CDIBOverlap::DrawWipe");
    int w, h;
    if (!mpPicture || !mpWork[0] || !CommonSize(target, w, h)) return;
    CDIBImage& temp = *mpWork[0];
    const int W = target->GetWidth(), H = target->GetHeight();
    // The work surface starts empty and is sized to the target at the first Draw, then only when
    // the target's size changes.
    if (temp.GetWidth() != W || temp.GetHeight() != H) temp.Create(W, H);
    if (!temp.GetBits()) return;
    // Cleared each frame so only the shape at its current size is non-zero.
    temp.FillFull(0);
    const int64_t d = std::max(mDuration, 1);
    // Closing counts the time down, so the same size formula shrinks the shape.
    const int64_t e = mArg[0] == 0 ? mElapsed : mDuration - mElapsed;
    // The shape grows to 1.5 times the target: on 800 x 600, 600 x 450 halfway and 1200 x 900 at
    // the end.
    const int sw = int(e * (W + W / 2) / d), sh = int((H + H / 2) * e / d);
    if (sw > 0 && sh > 0) {
        VertexSet v;
        // Centred on the target; the qualified call takes the CDIBImage overload, the whole
        // picture rather than a sprite element.
        mpPicture->StretchBltCopy(&temp, mpPicture->CDIBImage::SetStretchVertex(v, W / 2 - sw / 2, H / 2 - sh / 2, sw, sh, 0xFFFFFFFF),
                                  false);
    }
    // Opening: the end picture inside the shape; closing: the start picture inside.
    const CDIBImage* inside = mArg[0] == 0 ? mpToImage : mpFromImage;
    const CDIBImage* outside = mArg[0] == 0 ? mpFromImage : mpToImage;
    for (int y = 0; y < h; ++y) {
        uint32_t* out = target->GetBits() + size_t(y) * size_t(W);
        const uint32_t* s = temp.GetBits() + size_t(y) * size_t(W);
        const uint32_t* in = inside->GetBits() + size_t(y) * size_t(inside->GetWidth());
        const uint32_t* ou = outside->GetBits() + size_t(y) * size_t(outside->GetWidth());
        // A non-zero lowest byte in the shape copy selects the inside picture.
        for (int i = 0; i < w; ++i) out[i] = (s[i] & 255u) ? in[i] : ou[i];
    }
}

// ---- 6, LensFlare -------------------------------------------------------------------

void CDIBOverlap::InitLensFlare(CDIBImage* from, CDIBImage* to, int32_t time, const char* flare,
                                int32_t flashStart, int32_t flashEnd, int32_t mirror) {
    Trace("CDIBOverlap::InitLensFlare");
    Begin(from, to, kLensFlare, time);
    mpPicture = ReadPicture(flare ? flare : "");
    if (!mpPicture || !mpPicture->GetBits()) {
        // Without its flare picture the effect ends at once.
        FreePicture(mpPicture);
        EndAtOnce();
        return;
    }
    // The flash window is in milliseconds of elapsed time; mirror becomes 0 or 1.
    mArg[0] = flashStart;
    mArg[1] = flashEnd;
    mArg[2] = mirror != 0;
}

void CDIBOverlap::DrawLensFlare(CDIBImage* target) {
    Trace("CDIBOverlap::DrawLensFlare");
    int w, h;
    if (!mpPicture || !CommonSize(target, w, h)) return;
    const int64_t d = std::max(mDuration, 1);
    // Cross-fade weight of the end picture, 0..255.
    const uint32_t f = uint32_t(int64_t(mElapsed) * 255 / d);
    // A flash window that is empty or reversed gives no flare at all.
    double q = 0.0;
    // q is the progress through the flash window, 0..1, and stays 0 outside it.
    if (mArg[1] > mArg[0] && mArg[0] <= mElapsed && mElapsed <= mArg[1])
        q = double(mElapsed - mArg[0]) / double(mArg[1] - mArg[0]);
    int flash = -1;
    // The flash lives between q 0.3 and 0.6, rising to 255 at 0.45 and falling back; e.g. q 0.375
    // gives wv 0.25 and flash 127.
    if (q > 0.3 && q < 0.6) {
        const double wv = (q - 0.3) * 3.3333333;
        flash = wv < 0.5 ? int(wv * 510) : int(255 - (wv - 0.5) * 510);
    }
    // The overlay is element 0; it must cover the pictures to be used.
    const CDIBSprite::Element o = mpPicture->GetElement(0);
    // The overlay rows are read from element 0's x offset, which must leave w pixels inside the
    // sprite.
    if (o.x < 0 || int(o.x) + w > mpPicture->GetWidth() || mpPicture->GetHeight() < h) flash = -1;
    const int W = target->GetWidth();
    for (int y = 0; y < h; ++y) {
        uint32_t* out = target->GetBits() + size_t(y) * size_t(W);
        const uint32_t* a = mpFromImage->GetBits() + size_t(y) * size_t(mpFromImage->GetWidth());
        const uint32_t* b = mpToImage->GetBits() + size_t(y) * size_t(mpToImage->GetWidth());
        // The cross-fade of the two pictures on the vector rows, then the flash over it.
        pix::Rows().mix(out, a, b, w, 255 - f, f);
        if (flash >= 0) {
            const uint32_t* ov = mpPicture->GetBits() + size_t(y) * size_t(mpPicture->GetWidth()) + size_t(o.x);
            for (int i = 0; i < w; ++i) {
                // The mix weight is the mean of the overlay's alpha and the flash: alpha 255 at
                // flash 255 gives 255, alpha 0 at flash 128 gives 64.
                const uint32_t t = std::min<uint32_t>(((ov[i] >> 24) + uint32_t(flash)) >> 1, 255);
                out[i] = Mix255(out[i], ov[i], 255 - t, t);
            }
        }
    }
    // Flare rings only while the flash window runs.
    if (q <= 0.0) return;
    static constexpr int kDistance[11] = {0, 14, 25, 77, 125, 196, 231, 240, 246, 291, 297};
    // The flare axis turns from about 0.031 rad to π/4 + 0.031 over the window; mirrored, it
    // points the opposite way and starts from the right edge (x 800).
    const double a0 = q * 0.7853982 + 0.03141593;
    const double dir = mArg[2] ? a0 + std::numbers::pi : 2 * std::numbers::pi - a0;
    // Normalize3 cancels the factor 800, leaving a unit direction.
    CVector D(float(std::cos(dir) * 800), float(-std::sin(dir) * 800), 0.0f);
    D.Normalize3();
    // The rings fade out over the last fifth of the window: q 0.9 gives alpha 127.
    const uint32_t color =
        q > 0.8 ? (uint32_t(std::clamp(int((1 - (q - 0.8) * 5) * 255), 0, 255)) << 24) | 0xFFFFFFu : 0xFFFFFFFFu;
    for (int n = 1; n <= 11; ++n) {
        const CDIBSprite::Element el = mpPicture->GetElement(n);
        // Elements 1..11 are the rings; an empty one is skipped.
        if (el.w <= 0 || el.h <= 0) continue;
        const int i = n - 1;
        const double s = (i * 0.01 + 1.5) * q + 0.5;
        // Each ring sits 200 plus its scaled distance along the axis, the spread growing with q.
        const CVector P = D * float(kDistance[i] * s) + D * 200.0f;
        const double px = P.x + (mArg[2] ? 800 : 0), py = P.y;
        // Ring size grows from 1 to 1.5 + 0.03 * i times its element as q goes from 0 to 1.
        const double C = (i * 0.03 + 0.5) * q + 1;
        const int hw = int(C * el.w * 0.5), hh = int(C * el.h * 0.5);
        VertexSet v;
        // Element n's picture, centred on the ring's position, added onto the frame.
        mpPicture->SetStretchVertex(v, n, int(px) - hw, int(py) - hh, 2 * hw, 2 * hh, color);
        mpPicture->StretchBltAddBlend(target, v);
    }
}
