// Transitions that move whole pictures as quads: Rotate (the end picture
// spins in), Twist (the start picture twists away), Bound (the end picture
// shakes) and Kacchin (the end picture's halves slide in and bounce).

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "image/DIBImage.h"
#include "effect/DIBOverlap.h"
#include "base/Trace.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Saturates before narrowing, so a far-off vertex pins to the int16 limit instead of wrapping
// around.
int16_t Clamp16(double v) { return int16_t(std::clamp(v, -32768.0, 32767.0)); }

// An angle brought into [0, 2π).
double Wrap(double a) {
    // fmod keeps the sign of a, so a negative remainder needs 2π added: Wrap(-π/2) gives 3π/2.
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

// ---- 5, Rotate --------------------------------------------------------------------

void CDIBOverlap::InitRotate(CDIBImage* from, CDIBImage* to, int32_t time, int32_t direction) {
    Trace("CDIBOverlap::InitRotate");
    Begin(from, to, kRotate, time);
    // Out-of-range directions clamp to 0 (turn forward with progress) or 1 (turn backward).
    mArg[0] = std::clamp(direction, 0, 1);
    // Angles of the 800×600 screen corners about its centre, with y negated; corner (800, 0) gives
    // atan2(300, 400) ≈ 0.644 rad.
    static constexpr int kCorner[4][2] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
    for (int i = 0; i < 4; ++i)
        mAngle[size_t(i)] = float(Wrap(std::atan2(-(kCorner[i][1] - 300.0), kCorner[i][0] - 400.0)));
}

void CDIBOverlap::DrawRotate(CDIBImage* target) {
    Trace("CDIBOverlap::DrawRotate");
    if (!mpFromImage || !mpToImage) return;
    // The start picture is the background under the spinning end picture.
    mpFromImage->Copy(target, 0, 0, 0, 0, mpFromImage->GetWidth(), mpFromImage->GetHeight());
    const int64_t d = std::max(mDuration, 1);
    const int W = mpToImage->GetWidth(), H = mpToImage->GetHeight();
    // The quad grows linearly: W = 800, H = 600 at 250 of 1000 ms gives 200 × 150; at zero size
    // nothing is drawn.
    const int c = int(int64_t(mElapsed) * W / d), dd = int(int64_t(mElapsed) * H / d);
    if (c <= 0 || dd <= 0) return;
    const double k = Progress();
    // Both directions end on a whole turn (2π or 0), so the picture ends upright.
    const double turn = (mArg[0] == 0 ? k : 1 - k) * kTwoPi;
    const int corner[4][2] = {{0, 0}, {c, 0}, {c, dd}, {0, dd}};
    VertexSet v;
    for (int i = 0; i < 4; ++i) {
        const double g = corner[i][0] - c / 2, s = corner[i][1] - dd / 2;
        const double r = std::sqrt(g * g + s * s);
        double angle = turn + mAngle[size_t(i)];
        // turn is at most 2π and mAngle is below it, so one subtraction is enough.
        if (angle > kTwoPi) angle -= kTwoPi;
        // Centred on the target; screen y runs down, so the sine is subtracted.
        v.x[i] = Clamp16(c / 2 + std::trunc(std::cos(angle) * r) + (target->GetWidth() - c) / 2);
        v.y[i] = Clamp16(dd / 2 + (target->GetHeight() - dd) / 2 - std::trunc(std::sin(angle) * r));
        v.z[i] = 0;
    }
    v.u[0] = v.u[3] = 0;
    v.u[1] = v.u[2] = int16_t(std::min(W - 1, 32767));
    v.v[0] = v.v[1] = 0;
    v.v[2] = v.v[3] = int16_t(std::min(H - 1, 32767));
    v.value = 0xFFFFFFFF;
    mpToImage->StretchBltCopy(target, v, false);
}

// ---- 7, Twist ---------------------------------------------------------------------

void CDIBOverlap::InitTwist(CDIBImage* from, CDIBImage* to, int32_t time, int32_t twist) {
    Trace("CDIBOverlap::InitTwist");
    Begin(from, to, kTwist, time);
    // DrawTwist twists only for 0 or 1; other values just shrink.
    mArg[0] = twist;
}

void CDIBOverlap::DrawTwist(CDIBImage* target) {
    Trace("CDIBOverlap::DrawTwist");
    if (!mpFromImage || !mpToImage) return;
    CopyTo(target);
    constexpr int kPoints = 50;
    const double k = Progress();
    const bool twist = mArg[0] == 0 || mArg[0] == 1;
    struct P {
        int16_t x, y, u, v;
    };
    std::array<P, kPoints * kPoints> mesh;
    for (int j = 0; j < kPoints; ++j)
        for (int i = 0; i < kPoints; ++i) {
            const double vx = i - 25.5, vy = j - 25.5;
            const double r = std::sqrt(vx * vx + vy * vy);
            double angle = Wrap(std::atan2(vy, vx));
            // At k = 0.5 a point at r = 35.35534 turns a further 6.28 rad, one full turn, while
            // points near the centre barely turn.
            if (twist) angle += (r / 35.35534) * 12.566371 * k;
            P& p = mesh[size_t(j * kPoints + i)];
            // The (1 - k) factor collapses the mesh onto (400, 300) by the end; texture
            // coordinates stay on the undistorted grid.
            p.x = Clamp16(std::trunc(r * std::cos(angle) * 15.98 * (1 - k) + 400));
            p.y = Clamp16(std::trunc(std::sin(angle) * r * 11.98 * (1 - k) + 300));
            p.u = int16_t(i * 15.98);
            p.v = int16_t(j * 11.98);
        }
    VertexSet v;
    v.value = 0xFFFFFFFF;
    for (int j = 0; j + 1 < kPoints; ++j)
        for (int i = 0; i + 1 < kPoints; ++i) {
            const P* c[4] = {&mesh[size_t(j * kPoints + i)], &mesh[size_t(j * kPoints + i + 1)],
                             &mesh[size_t((j + 1) * kPoints + i + 1)], &mesh[size_t((j + 1) * kPoints + i)]};
            for (int n = 0; n < 4; ++n) {
                v.x[n] = c[n]->x, v.y[n] = c[n]->y, v.u[n] = c[n]->u, v.v[n] = c[n]->v, v.z[n] = 0;
            }
            mpFromImage->StretchBltCopy(target, v, false);
        }
}

// ---- 8, Bound ---------------------------------------------------------------------

void CDIBOverlap::InitBound(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, int32_t trips, int32_t dx,
                            int32_t dy) {
    Trace("CDIBOverlap::InitBound");
    Begin(from, to, kBound, time);
    // Modes other than 0, 1, 10 and 11 draw nothing for the effect's time.
    mArg[0] = mode;
    // trips counts out-and-back swings over the effect; the offset stays within one screen.
    mArg[1] = std::clamp(trips, 0, 1000);
    mArg[2] = std::clamp(dx, -800, 800);
    mArg[3] = std::clamp(dy, -600, 600);
}

void CDIBOverlap::DrawBound(CDIBImage* target) {
    Trace("CDIBOverlap::DrawBound");
    if (!mpToImage || !(mArg[0] == 0 || mArg[0] == 1 || mArg[0] == 10 || mArg[0] == 11)) return;
    const double k = Progress();
    const double vx = mArg[2], vy = mArg[3];
    const double L = std::sqrt(vx * vx + vy * vy);
    double px = 0, py = 0;
    if (L > 0) {
        // travel is trips × 2L; g legs of length L have passed, and odd legs run back: trips = 2,
        // L = 100, k = 0.3 gives travel 120, g = 1, p = 80.
        const double travel = mArg[1] * L * 2 * k;
        const int64_t g = int64_t(travel / L);
        double p = travel - L * double(g);
        if (g % 2) p = L - p;
        px = vx / L * p, py = vy / L * p;
        // Modes 10 and 11 shrink the swing linearly to half by the end.
        if (mArg[0] > 9) px *= 1 - k / 2, py *= 1 - k / 2;
    }
    VertexSet v;
    if (mArg[0] == 0 || mArg[0] == 10) {
        mpToImage->SetVertex(v, int(px), int(py), 0, 0, 800, 600, 0xFFFFFFFF);
    } else {
        // Modes 1 and 11 stretch the picture by the offset and keep it centred: px = 40 spans x
        // from -20 to 820.
        const int l = int(-px / 2), o = int(-py / 2);
        const int x1 = int(px) + l + 800, y1 = int(py) + o + 600;
        v.x[0] = v.x[3] = Clamp16(l);
        v.x[1] = v.x[2] = Clamp16(x1);
        v.y[0] = v.y[1] = Clamp16(o);
        v.y[2] = v.y[3] = Clamp16(y1);
        v.u[0] = v.u[3] = 0, v.u[1] = v.u[2] = 799;
        v.v[0] = v.v[1] = 0, v.v[2] = v.v[3] = 599;
        v.value = 0xFFFFFFFF;
    }
    mpToImage->StretchBltCopy(target, v, false);
}

// ---- 9, Kacchin -------------------------------------------------------------------

void CDIBOverlap::InitKacchin(CDIBImage* from, CDIBImage* to, int32_t time, int32_t orientation) {
    Trace("CDIBOverlap::InitKacchin");
    Begin(from, to, kKacchin, time);
    // 0 splits the end picture into top and bottom halves, 1 into left and right halves.
    mArg[0] = std::clamp(orientation, 0, 1);
}

void CDIBOverlap::DrawKacchin(CDIBImage* target) {
    Trace("CDIBOverlap::DrawKacchin");
    if (!mpFromImage || !mpToImage) return;
    mpFromImage->Copy(target, 0, 0, 0, 0, mpFromImage->GetWidth(), mpFromImage->GetHeight());
    const double k = Progress();
    double f, h;
    // The halves slide in over the first 30%, with f rising from 0 to 1.
    if (k < 0.3) {
        f = k * 3.3333333;
        h = 0;
    } else {
        // e falls from 1 to 0 over the rest of the effect while turn rises to 2π.
        const double e = 1 - (k - 0.3) * 1.4285715;
        double turn = (1 - e) * kTwoPi;
        // Folding by π keeps the sine non-negative, giving two shrinking bounces that only push
        // the halves apart; k = 0.475 gives e = 0.75, turn = π/2, h = 75.
        if (turn > std::numbers::pi) turn -= std::numbers::pi;
        h = std::sin(turn) * e * 100;
        f = 1;
    }
    const int W = mpToImage->GetWidth(), H = mpToImage->GetHeight();
    VertexSet v;
    if (mArg[0] == 0) {
        const int A = H / 2;
        // The top half sits at y = off - A and the bottom half at H - off; they meet at A when f =
        // 1 and h = 0.
        const int off = int(f * A - h);
        mpToImage->Copy(target, mpToImage->SetVertex(v, 0, off - A, 0, 0, W, A, 0xFFFFFFFF));
        mpToImage->Copy(target, mpToImage->SetVertex(v, 0, H - off, 0, A, W, A, 0xFFFFFFFF));
    } else {
        const int A = W / 2;
        const int off = int(f * A - h);
        mpToImage->Copy(target, mpToImage->SetVertex(v, off - A, 0, 0, 0, A, H, 0xFFFFFFFF));
        mpToImage->Copy(target, mpToImage->SetVertex(v, W - off, 0, A, 0, A, H, 0xFFFFFFFF));
    }
}
