// Transitions with a per-frame step in 3D or on work pages: Glass (the start
// picture shatters), RotDoor (a revolving door) and Blur (a motion blur).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/DIBImage.h"
#include "image/Matrix.h"
#include "image/Vector.h"
#include "platform/Random.h"
#include "effect/DIBOverlap.h"
#include "base/Trace.h"

namespace {

// Saturates before the narrowing cast, so a projected corner far off screen keeps its sign and is
// not wrapped: 40000.0 becomes 32767 and -1e6 becomes -32768.
int16_t Clamp16(double v) { return int16_t(std::clamp(v, -32768.0, 32767.0)); }

// Turn speed of a glass piece: -2π .. 2π.
float TurnSpeed() { return float((plat::Random() % 1000) * 0.001 * 12.566371 - 6.2831855); }

}  // namespace

// ---- 10, Glass --------------------------------------------------------------------

void CDIBOverlap::InitGlass(CDIBImage* from, CDIBImage* to, int32_t time, int32_t direction) {
    Trace("CDIBOverlap::InitGlass");
    Begin(from, to, kGlass, time);
    // Directions 0..4; any other value takes the nearest end. 0 sends the pieces outward and
    // toward the eye at z -1000, 1 and 2 along -y and +y, 3 and 4 along -x and +x, each with a
    // small spread taken from the piece's distance to the point (320, 240).
    mArg[0] = std::clamp(direction, 0, 4);
    int gx[10], gy[10];
    // Grid lines of a 9 x 9 split: gx runs 0, 88, 177 … 799 and gy 0, 66, 133 … 599, so the last
    // line falls on the last pixel of an 800 x 600 picture.
    for (int j = 0; j < 10; ++j) gx[j] = int(j * 88.77778), gy[j] = int(j * 66.55556);
    mPieces.clear();
    mPieces.reserve(81);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            GlassPiece p {};
            p.x = int16_t(gx[j]);
            p.y = int16_t(gy[i]);
            // The +1 makes neighbouring pieces share their edge pixel, so no seam opens between
            // them; e.g. column 0 spans x 0..88 with w 89.
            p.w = int16_t(gx[j + 1] - gx[j] + 1);
            p.h = int16_t(gy[i + 1] - gy[i] + 1);
            const float cx = p.x + p.w / 2.0f, cy = p.y + p.h / 2.0f;
            CVector d;
            switch (mArg[0]) {
                case 0:
                    d = CVector(cx - 320, cy - 240, 0);
                    d.Normalize3();
                    // The z of -5 dominates after the next normalisation, so the outward spread
                    // stays small compared with the flight toward the eye.
                    d.z = -5;
                    break;
                case 1: d = CVector((cx - 320) * 0.001f, -1, 0.1f); break;
                case 2: d = CVector((cx - 320) * 0.001f, 1, 0.1f); break;
                case 3: d = CVector(-1, (cy - 240) * 0.001f, 0.1f); break;
                default: d = CVector(1, (cy - 240) * 0.001f, 0.1f); break;
            }
            // Unit length for every direction, so all pieces travel the same 800 * s at a given
            // moment.
            d.Normalize3();
            p.dir[0] = d.x, p.dir[1] = d.y, p.dir[2] = d.z;
            for (float& s : p.speed) s = TurnSpeed();
            mPieces.push_back(p);
        }
    // One vertex record per piece, filled now so the first Draw already has the positions for
    // elapsed 0.
    mPieceVertex.assign(mPieces.size(), VertexSet {});
    StepGlass();
}

void CDIBOverlap::StepGlass() {
    Trace("CDIBOverlap::StepGlass");
    // Eases out: s is 0 at the start, 1 at the end, and about 0.707 halfway, when a piece has
    // covered some 566 of its 800 units.
    const float s = float(std::sin(Progress() * 1.5707964));
    CMatrix view, proj, vp;
    // Eye at z -1000 looking at the origin with a 90° field (π/2); the combined view-projection vp
    // is built once for all pieces.
    view.CreateViewMat(CVector(0, 0, -1000), CVector(0, 0, 0), CVector(0, 1, 0));
    proj.CreateProjectionMat(1.5707964f, 1000.0f, 0.0001f, 1.0f);
    CMatrix::MulMatrix(vp, view, proj);
    for (size_t n = 0; n < mPieces.size(); ++n) {
        const GlassPiece& p = mPieces[n];
        const CVector pos = CVector(p.x, p.y, 0) + CVector(p.dir[0], p.dir[1], p.dir[2]) * (800.0f * s);
        const CVector centre = pos + CVector(p.w / 2.0f, p.h / 2.0f, 0);
        CMatrix rz, rx, ry, rot;
        // Each turn grows with s, so a piece ends the effect turned by exactly its speed in
        // radians about each axis.
        rz.CreateRotZ(s * p.speed[0]);
        rx.CreateRotX(s * p.speed[1]);
        ry.CreateRotY(s * p.speed[2]);
        CMatrix::MulMatrix(rot, rz, rx);
        CMatrix::MulMatrix(rot, rot, ry);
        const float cx[4] = {0, float(p.w), float(p.w), 0}, cy[4] = {0, 0, float(p.h), float(p.h)};
        VertexSet& v = mPieceVertex[n];
        int px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            // Corners are taken relative to the piece's centre, so the rotation turns the piece
            // about its own middle.
            CVector c(pos.x + cx[i] - centre.x, pos.y + cy[i] - centre.y, 0, 1);
            c = c.MulVecMatrix(rot);
            // Moves the turned corner back to its place, shifts the origin to the screen centre
            // (400, 300) and projects it.
            c = CVector(c.x + centre.x - 400, c.y + centre.y - 300, c.z + centre.z, 1).MulVecMatrix(vp);
            // A depth of 0 would divide by zero; such a corner collapses to the screen centre.
            if (c.z == 0) {
                px[i] = 400, py[i] = 300;
            } else {
                // Perspective divide by z / 1000, then back to screen coordinates; the +0.5 rounds
                // positive values under the truncating cast.
                const double G = c.z * 0.001;
                px[i] = int(std::clamp(c.x / G + 400.5, -32768.0, 32767.0));
                py[i] = int(std::clamp(c.y / G + 300.5, -32768.0, 32767.0));
            }
            v.x[i] = int16_t(px[i]), v.y[i] = int16_t(py[i]), v.z[i] = 0;
        }
        // Texture corners are the piece's own rectangle in the start picture, with inclusive
        // edges.
        v.u[0] = v.u[3] = p.x, v.u[1] = v.u[2] = int16_t(p.x + p.w - 1);
        v.v[0] = v.v[1] = p.y, v.v[2] = v.v[3] = int16_t(p.y + p.h - 1);
        // 64-bit products, since corner differences up to 65535 squared overflow 32 bits.
        auto cross = [](int ax, int ay, int bx, int by) { return int64_t(ax) * by - int64_t(bx) * ay; };
        // A negative cross product of either triangle means the projected quad's winding has
        // flipped: the piece shows its back and is drawn with the grey value 0xFF808080 instead of
        // white.
        const bool back = cross(px[1] - px[0], py[1] - py[0], px[2] - px[0], py[2] - py[0]) < 0 ||
                          cross(px[2] - px[0], py[2] - py[0], px[3] - px[0], py[3] - py[0]) < 0;
        v.value = back ? 0xFF808080u : 0xFFFFFFFFu;
    }
}

void CDIBOverlap::DrawGlass(CDIBImage* target) {
    Trace("CDIBOverlap::DrawGlass");
    if (!mpFromImage) return;
    // The end picture goes down first; each piece of the start picture is then drawn over it,
    // later pieces over earlier ones.
    CopyTo(target);
    for (const VertexSet& v : mPieceVertex) mpFromImage->StretchBltFast(target, v, false);
}

// ---- 14, RotDoor ------------------------------------------------------------------

void CDIBOverlap::InitRotDoor(CDIBImage* from, CDIBImage* to, int32_t time, int32_t axis) {
    Trace("CDIBOverlap::InitRotDoor");
    Begin(from, to, kRotDoor, time);
    // Axes 0..2; any other value takes the nearest end.
    mArg[0] = std::clamp(axis, 0, 2);
    // Both pictures are made fully opaque in place for the blended draw.
    if (from) from->FillAlpha(255);
    if (to) to->FillAlpha(255);
    StepRotDoor();
}

void CDIBOverlap::StepRotDoor() {
    Trace("CDIBOverlap::StepRotDoor");
    // a runs from 0 to π over the effect.
    const double a = Progress() * std::numbers::pi;
    // The start picture for the first half turn, the end picture from π/2 on; e.g. at progress
    // 0.75, a = 3π/4 becomes 7π/4, which reaches 2π, the front view, at the end.
    mIndex = a < std::numbers::pi / 2 ? 0 : 1;
    // Past the half turn the end picture is shown from its front.
    const float angle = float(a > std::numbers::pi / 2 ? a + std::numbers::pi : a);
    CMatrix rot, view, proj, m;
    if (mArg[0] == 1)
        rot.CreateRotX(angle);
    else if (mArg[0] == 2)
        rot.CreateRotZ(angle);
    else
        rot.CreateRotY(angle);
    // Eye at z -2500 with a 90° field; m applies the turn, then the view, then the projection.
    view.CreateViewMat(CVector(0, 0, -2500), CVector(0, 0, 0), CVector(0, 1, 0));
    proj.CreateProjectionMat(1.5707964f, 2500.0f, 0.1f, 1.0f);
    CMatrix::MulMatrix(m, rot, view);
    CMatrix::MulMatrix(m, m, proj);
    // Corners of an 800 x 600 picture with inclusive edges.
    static constexpr float kCorner[4][2] = {{0, 0}, {799, 0}, {799, 599}, {0, 599}};
    VertexSet& v = mToVertex;
    for (int i = 0; i < 4; ++i) {
        // Taken relative to the screen centre, so the door turns about the middle of the screen.
        const CVector c = CVector(kCorner[i][0] - 400, kCorner[i][1] - 300, 0, 1).MulVecMatrix(m);
        // o = z / 2500: a corner at depth 2500, the screen plane, keeps its screen size; one 100
        // deeper gets o = 1.04 and a shadow of 51.
        const double o = c.z * 0.0004;
        // A corner at or behind o = 0.1 would blow up in the divide; it collapses to (0, 0)
        // unshaded.
        if (o > 0.1) {
            v.x[i] = Clamp16(400 + c.x / o);
            v.y[i] = Clamp16(300 + c.y / o);
            // The far edge is darkened by its depth behind the screen plane.
            v.z[i] = int16_t(std::clamp(int((c.z - 2500) * 0.51), 0, 255));
        } else {
            v.x[i] = v.y[i] = v.z[i] = 0;
        }
        v.u[i] = int16_t(kCorner[i][0]);
        v.v[i] = int16_t(kCorner[i][1]);
    }
    v.value = 0xFFFFFFFF;
}

void CDIBOverlap::DrawRotDoor(CDIBImage* target) {
    Trace("CDIBOverlap::DrawRotDoor");
    // The frame for elapsed 0 leaves the target as it is.
    if (mElapsed == 0) return;
    CDIBImage* picture = mIndex == 0 ? mpFromImage : mpToImage;
    if (!picture) return;
    // Black behind the door, since the turned quad leaves parts of the screen uncovered.
    target->FillFull(0);
    picture->StretchBltBlendShadow(target, mToVertex, false);
}

// ---- 15, Blur ---------------------------------------------------------------------

void CDIBOverlap::InitBlur(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode) {
    Trace("CDIBOverlap::InitBlur");
    Begin(from, to, kBlur, time);
    // The mode is not clamped; any value outside the switch cases of StepBlur takes its default
    // case.
    mArg[0] = mode;
    if (!from || !to || !from->GetBits()) {
        EndAtOnce();
        return;
    }
    from->FillAlpha(255);
    to->FillAlpha(255);
    // Two 800 x 600 pages, each black with the start picture on it; when either cannot be made,
    // both are freed and the effect ends at once.
    for (auto& w : mpWork) {
        w = std::make_unique<CDIBImage>();
        w->Create(800, 600);
        if (!w->GetBits()) {
            for (auto& x : mpWork) x.reset();
            EndAtOnce();
            return;
        }
        w->FillFull(0xFF000000);
        from->Copy(w.get(), 0, 0, 0, 0, from->GetWidth(), from->GetHeight());
    }
    mIndex = 0;
    // Alpha 0 in the value: the end picture is invisible until StepBlur raises it.
    to->SetStretchVertex(mToVertex, 0, 0, 800, 600, 0x00FFFFFF);
}

void CDIBOverlap::StepBlur() {
    Trace("CDIBOverlap::StepBlur");
    if (!mpWork[0] || !mpWork[1] || !mpFromImage || !mpToImage) return;
    // Ping-pong pages: cur holds the frame shown last, next receives the new one and is shown
    // after the flip at the end.
    CDIBImage* cur = mpWork[size_t(mIndex)].get();
    CDIBImage* next = mpWork[size_t(mIndex ^ 1)].get();
    VertexSet v;
    // The last frame at half alpha over next's older content leaves the fading trail of the blur.
    cur->StretchBltBlend(next, cur->SetStretchVertex(v, 0, 0, 800, 600, 0x80FFFFFF), false);
    next->FillAlpha(255);
    const int64_t e = mElapsed, d = std::max(mDuration, 1);
    // The spread m is the duration in seconds, at most 1; 500 ms gives mw 400 and mh 300.
    const double m = std::min(mDuration * 0.001, 1.0);
    const int64_t W = 800, H = 600;
    const int64_t mw = int64_t(m * W), mh = int64_t(m * H);
    // Growth centred on the screen: with mw 400, halfway growW is 1000 and x is -100.
    const int64_t growW = W + e * mw / d, growH = H + e * mh / d;
    int64_t w = growW, h = growH, x = (W - growW) / 2, y = (H - growH) / 2;
    switch (mArg[0]) {
        case 0:
            // Mode 0 shrinks instead: with mw 400 and mh 300, halfway gives 600 x 450 at (100,
            // 75); the size stops at 0.
            w = std::max<int64_t>(W - e * mw / d, 0), h = std::max<int64_t>(H - e * mh / d, 0);
            x = (W - w) / 2, y = (H - h) / 2;
            break;
        case 1: break;
        // Modes 2..5 slide the full picture off by up to one width or height; 10..12 and the
        // default add that slide to the growth.
        case 2: w = W, h = H, x = -(e * W / d), y = 0; break;
        case 3: w = W, h = H, x = e * W / d, y = 0; break;
        case 4: w = W, h = H, x = 0, y = -(e * H / d); break;
        case 5: w = W, h = H, x = 0, y = e * H / d; break;
        case 10: x -= e * W / d; break;
        case 11: x += e * W / d; break;
        case 12: y -= e * H / d; break;
        default: y += e * H / d; break;
    }
    // The start picture's alpha falls from 128 to 0, 64 halfway.
    const uint32_t alpha = uint32_t(std::clamp<int64_t>(128 - e * 128 / d, 0, 255));
    if (w > 0 && h > 0) {
        mpFromImage->SetStretchVertex(v, int(x), int(y), int(w), int(h), (alpha << 24) | 0xFFFFFFu);
        mpFromImage->StretchBltBlend(next, v, false);
    }
    next->FillAlpha(255);
    // The end picture's alpha rises from 0 to 255, 127 halfway, drawn over the page by DrawBlur.
    mToVertex.value = (uint32_t(std::clamp<int64_t>(e * 255 / d, 0, 255)) << 24) | 0xFFFFFFu;
    mIndex ^= 1;
}

void CDIBOverlap::DrawBlur(CDIBImage* target) {
    Trace("CDIBOverlap::DrawBlur");
    if (CDIBImage* page = mpWork[size_t(mIndex)].get()) page->Copy(target, 0, 0, 0, 0, 800, 600);
    BlendTo(target);
}
