// Camera and 3D math: the rest state keeps corners, key paths, skip, rates,
// the near limit, the spline, and the 168-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/DIBCamera.h"
#include "image/Matrix.h"
#include "image/Spline.h"
#include "image/Vector.h"
#include "image/VertexSet.h"
#include "shell/NullMainWindow.h"

namespace {

VertexSet Quad(int x0, int y0, int x1, int y1, int z = 0) {
    VertexSet v;
    const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        v.x[i] = int16_t(xs[i]);
        v.y[i] = int16_t(ys[i]);
        v.z[i] = int16_t(z);
    }
    return v;
}

// A main window object only for its move time (not created).
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSaved = gpMainWindow;
        gpMainWindow = &mWindow;
        mWindow.SetMoveTime(30);
    }
    void TearDown() override { gpMainWindow = mSaved; }
    CNullMainWindow mWindow;
    CMainWindow* mSaved = nullptr;
};

}  // namespace

TEST(CameraMath, MatricesFollowTheirDefinitions) {
    CMatrix p;
    p.CreateProjectionMat(1.5707964f, 1000.0f, 0.1f, 2.0f);
    EXPECT_FLOAT_EQ(p.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(p.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(p.m[2][2], 1000.0f / 999.9f);
    EXPECT_FLOAT_EQ(p.m[3][2], -0.1f * (1000.0f / 999.9f));
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);

    // Looking straight down +z from z = -1000: identity rotation, z moved by 1000.
    CMatrix v;
    v.CreateViewMat(CVector(0, 0, -1000), CVector(0, 0, 0), CVector(0, 1, 0));
    const float expect[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1000, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(v.m[r][c], expect[r][c]) << r << "," << c;

    // Row vectors on the left: translation in row 3 moves points.
    CMatrix t;
    t.SetIdentity();
    t.m[3][0] = 5;
    CVector q = CVector(1, 2, 3, 1).MulVecMatrix(t);
    EXPECT_FLOAT_EQ(q.x, 6.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);

    // Rotations: a quarter turn about Z takes x to -y in this convention.
    CMatrix rz;
    rz.CreateRotZ(1.5707964f);
    q = CVector(1, 0, 0, 1).MulVecMatrix(rz);
    EXPECT_NEAR(q.x, 0.0f, 1e-6);
    EXPECT_NEAR(q.y, -1.0f, 1e-6);
    CMatrix a, b, ab;
    a.CreateRotX(0.3f);
    b.CreateRotY(0.7f);
    CMatrix::MulMatrix(ab, a, b);
    const CVector pt(1, 2, 3, 1);
    const CVector viaAB = pt.MulVecMatrix(ab), viaBoth = pt.MulVecMatrix(a).MulVecMatrix(b);
    EXPECT_NEAR(viaAB.x, viaBoth.x, 1e-5);
    EXPECT_NEAR(viaAB.y, viaBoth.y, 1e-5);
    EXPECT_NEAR(viaAB.z, viaBoth.z, 1e-5);

    CVector n(3, 4, 0, 7);
    n.Normalize3();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(n.w, 0.0f);
    CVector zero;
    zero.Normalize3();  // no NaNs from a zero vector
    EXPECT_EQ(zero.x, 0.0f);
}

TEST(CameraMath, SplineIsNaturalAndEndsExactly) {
    CSpline s;
    const float pts[] = {0, 10, -4, 7.25f};
    for (float p : pts) s.Add(p, 2 * p, 1);
    s.Setup();
    // Through every key and exactly the last one at t = 1.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.GetValue(0, float(i) / 3.0f), pts[i], 1e-4) << i;
    EXPECT_EQ(s.GetValue(0, 1.0f), 7.25f);
    EXPECT_EQ(s.GetValue(1, 1.0f), 14.5f);
    EXPECT_EQ(s.GetValue(2, 0.4f), 1.0f);  // a constant component stays constant
    // Natural: the second derivative vanishes at both ends (numerically).
    const float h = 1e-3f;
    auto second = [&](float t) { return s.GetValue(0, t + h) - 2 * s.GetValue(0, t) + s.GetValue(0, t - h); };
    EXPECT_NEAR(second(h) / (h * h * 9), 0.0f, 0.5f);
    // Two points: a straight line.
    CSpline line;
    line.Add(0, 0, 0);
    line.Add(10, 0, 0);
    line.Setup();
    EXPECT_FLOAT_EQ(line.GetValue(0, 0.25f), 2.5f);
    // At most 100 points; an out-of-range component reads 0.
    CSpline big;
    for (int i = 0; i < 150; ++i) big.Add(float(i), 0, 0);
    EXPECT_EQ(big.GetCount(), 100);
    EXPECT_EQ(big.GetValue(3, 0.5f), 0.0f);
}

TEST(CameraMath, CameraAtRestKeepsCorners) {
    CDIBCamera cam;
    ASSERT_TRUE(cam.Initialize());
    // Every corner of the screen and a few inside map to themselves with depth 1.
    const int xs[] = {0, 1, 399, 400, 401, 640, 799};
    const int ys[] = {0, 1, 299, 300, 301, 599};
    for (int x : xs)
        for (int y : ys) {
            VertexSet v = Quad(x, y, x + 10, y + 7);
            cam.Transform(&v, 1);
            EXPECT_EQ(v.x[0], x);
            EXPECT_EQ(v.y[0], y);
            EXPECT_EQ(v.x[2], x + 10);
            EXPECT_EQ(v.y[2], y + 7);
            EXPECT_EQ(v.z[0], 1);
        }
    // Not in use: nothing changes at all.
    cam.mUse = 0;
    VertexSet v = Quad(5, 6, 7, 8, 9);
    cam.mXYRate = 0.0f;
    cam.Transform(&v, 1);
    EXPECT_EQ(v.x[0], 5);
    EXPECT_EQ(v.z[0], 9);
}

TEST_F(CameraTest, SingleKeyGivesAConstantPath) {
    CDIBCamera cam;
    cam.Initialize();
    cam.ResetMove();
    cam.AddMove(500, 350, 20, 150);
    cam.StartMove(300);
    for (int frame = 0; frame < 12; ++frame) {
        cam.Move(false);
        EXPECT_EQ(cam.mChanged, 1);
        EXPECT_FLOAT_EQ(cam.mTarget.x, 100.0f) << frame;
        EXPECT_FLOAT_EQ(cam.mTarget.y, 50.0f);
        EXPECT_FLOAT_EQ(cam.mTarget.z, 20.0f);
        EXPECT_FLOAT_EQ(cam.mZoom, 1.5f);
        if (!cam.mMoving) break;
    }
    EXPECT_EQ(cam.mMoving, 0);
    EXPECT_EQ(cam.mMoveElapsed, 300);
    cam.Move(false);  // at rest: no change reported
    EXPECT_EQ(cam.mChanged, 0);
}

TEST_F(CameraTest, MoveFollowsTheSplineAndSkipEndsInOneFrame) {
    CDIBCamera cam;
    cam.Initialize();
    cam.AddMove(400, 300, 0, 0);
    cam.AddMove(500, 300, 0, 100);
    cam.AddMove(400, 400, 0, 0);
    cam.StartMove(600);
    cam.Move(false);  // 30 of 600 ms
    CSpline ref;
    ref.Add(0, 0, 0);
    ref.Add(100, 0, 0);
    ref.Add(0, 100, 0);
    ref.Setup();
    EXPECT_FLOAT_EQ(cam.mTarget.x, ref.GetValue(0, 0.05f));
    EXPECT_FLOAT_EQ(cam.mTarget.y, ref.GetValue(1, 0.05f));
    EXPECT_EQ(cam.mMoving, 1);
    // Skip: the end of the path in this very frame, reported as a change.
    cam.Move(true);
    EXPECT_EQ(cam.mChanged, 1);
    EXPECT_EQ(cam.mMoving, 0);
    EXPECT_EQ(cam.mMoveElapsed, 600);
    EXPECT_EQ(cam.mTarget.x, 0.0f);
    EXPECT_EQ(cam.mTarget.y, 100.0f);
    EXPECT_EQ(cam.mZoom, 0.0f);
    // The move time of the frame is the main window's.
    cam.StartMove(1000);
    mWindow.SetMoveTime(45);
    cam.Move(false);
    EXPECT_EQ(cam.mMoveElapsed, 45);
    // A move of 0 ms ends at once at its last key.
    cam.StartMove(0);
    cam.Move(false);
    EXPECT_EQ(cam.mMoving, 0);
    EXPECT_EQ(cam.mTarget.y, 100.0f);
}

TEST_F(CameraTest, SurplusKeysAreIgnored) {
    CDIBCamera cam;
    cam.Initialize();
    for (int i = 0; i < 20; ++i) cam.AddMove(float(400 + i), 300, 0, 100);
    EXPECT_EQ(cam.mKeyCount, 16);
    cam.StartMove(30);
    cam.Move(false);
    EXPECT_EQ(cam.mTarget.x, 15.0f);  // the 16th key ends the path
}

TEST(CameraMath, RatesScaleTheTranslationOnly) {
    CDIBCamera cam;
    cam.Initialize();
    cam.mTarget = CVector(100, 0, 0, 0);  // looking a little to the right
    auto corner = [&](float rate, int x, int y) {
        cam.mXYRate = rate;
        VertexSet v = Quad(x, y, x + 1, y + 1);
        cam.Transform(&v, 1);
        return std::pair<int, int>(v.x[0], v.y[0]);
    };
    // Reference: the same arithmetic written out.
    auto expect = [&](float rate, int x, int y) {
        CMatrix p, v, m;
        p.CreateProjectionMat(1.5707964f, 1000, 0.1f, 1);
        v.CreateViewMat(cam.mEye, cam.mTarget, cam.mUp);
        CMatrix::MulMatrix(m, v, p);
        m.m[3][0] *= rate;
        m.m[3][1] *= rate;
        const CVector r = CVector(float(x) - 400, float(y) - 300, 0, 1).MulVecMatrix(m);
        const float g = r.z / 1000;
        return std::pair<int, int>(int(std::trunc(r.x / g + 400.5f)), int(std::trunc(r.y / g + 300.5f)));
    };
    for (float rate : {0.0f, 1.0f, 2.0f})
        for (int x : {0, 250, 700}) EXPECT_EQ(corner(rate, x, 100), expect(rate, x, 100)) << rate << " " << x;
    // The rate changes the result only through the translation: with the
    // target straight ahead the translation is 0 and every rate agrees.
    cam.mTarget = CVector();
    EXPECT_EQ(corner(0.0f, 123, 45), corner(2.0f, 123, 45));
    // Zoom: 50 % halves the distance: points spread twice as far from the centre.
    cam.mXYRate = 1.0f;
    cam.mZoom = 0.5f;
    VertexSet v = Quad(500, 350, 600, 400);
    cam.Transform(&v, 1);
    EXPECT_EQ(v.x[0], 600);
    EXPECT_EQ(v.y[0], 400);
    // The size rate scales the zoom: rate 0 cancels it.
    cam.mWRate = 0.0f;
    v = Quad(500, 350, 600, 400);
    cam.Transform(&v, 1);
    EXPECT_EQ(v.x[0], 500);
}

TEST(CameraMath, NearLimitRemovesTheWholeQuad) {
    CDIBCamera cam;
    cam.Initialize();
    VertexSet v[2] = {Quad(10, 10, 50, 50, 0), Quad(10, 10, 50, 50, 0)};
    v[1].z[2] = -950;  // one corner comes closer than the near limit (depth 0.05)
    cam.Transform(v, 2);
    EXPECT_EQ(v[0].x[2], 50);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[1].x[i], 0);
        EXPECT_EQ(v[1].y[i], 0);
        EXPECT_EQ(v[1].z[i], 0);
    }
    // Far away corners stay inside the coordinate range.
    cam.mZoom = 0.85f;  // depth 0.15, just above the limit: points spread 6.7 times
    VertexSet far = Quad(-30000, -30000, 30000, 30000, 0);
    cam.Transform(&far, 1);
    EXPECT_EQ(far.x[0], -32768);
    EXPECT_EQ(far.x[2], 32767);
}

TEST(CameraMath, BillboardKeepsTheLayerFacingTheCamera) {
    CDIBCamera cam;
    cam.Initialize();
    cam.mTarget = CVector(200, 0, 0, 0);
    cam.mBill = 1;
    VertexSet v = Quad(300, 200, 400, 300, 100);
    cam.Transform(&v, 1);
    // Facing the camera: the quad stays a rectangle on screen.
    EXPECT_EQ(v.y[0], v.y[1]);
    EXPECT_EQ(v.y[2], v.y[3]);
    EXPECT_EQ(v.x[0], v.x[3]);
    EXPECT_EQ(v.x[1], v.x[2]);
    // Without it the turned view makes a trapezoid of the same quad.
    cam.mBill = 0;
    VertexSet w = Quad(300, 200, 400, 300, 100);
    cam.Transform(&w, 1);
    EXPECT_NE(w.y[0] - w.y[3], w.y[1] - w.y[2]);
}

TEST(CameraMath, RecordIs168BytesAndRoundTrips) {
    CDIBCamera a;
    a.Initialize();
    a.mBill = 1;
    a.mXYRate = 0.5f;
    a.mTarget = CVector(1, 2, 3, 4);
    a.mZoom = 1.25f;
    a.mMoving = 1;
    a.mMoveDuration = 900;
    a.mMoveElapsed = 120;
    for (int i = 0; i < 16; ++i) a.AddMove(float(i), float(2 * i), float(3 * i), float(i * 10));
    std::vector<uint8_t> buf(200, 0xEE);
    uint8_t* end = a.Save(buf);
    ASSERT_EQ(end, buf.data() + 168);
    EXPECT_EQ(buf[168], 0xEE);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 1);
    float f;
    std::memcpy(&f, &buf[2], 4);
    EXPECT_EQ(f, 0.5f);
    std::memcpy(&f, &buf[10 + 8], 4);  // eye z
    EXPECT_EQ(f, -1000.0f);
    EXPECT_EQ(buf[63], 1);
    EXPECT_EQ(buf[64] | buf[65] << 8, 900);
    std::memcpy(&f, &buf[72 + 4 * 3], 4);
    EXPECT_EQ(f, 300.0f);  // key zoom 3 = 30 % × 10
    std::memcpy(&f, &buf[152 + 4], 4);
    EXPECT_EQ(f, 2.0f);  // key 1 y

    CDIBCamera b;
    b.Initialize();
    ASSERT_EQ(b.Load(std::span<const uint8_t>(buf.data(), 168)), buf.data() + 168);
    std::vector<uint8_t> again(168);
    b.Save(again);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), buf.begin()));
    EXPECT_EQ(b.Load(std::span<const uint8_t>(buf.data(), 167)), nullptr);
    EXPECT_EQ(a.Save(std::span<uint8_t>(buf.data(), 100)), nullptr);
}
