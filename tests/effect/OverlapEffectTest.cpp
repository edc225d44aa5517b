// The fifteen transitions on 800 x 600 pictures: first frame, exact end
// picture, skip, time 0, unknown numbers, missing or unfit pictures (blank
// for their time, or over at once), and the rules the effects state as numbers.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenario/SnrTestEnv.h"
#include "image/DIBImage.h"
#include "platform/Random.h"
#include "effect/DIBOverlap.h"

namespace {

constexpr int W = 800, H = 600;

uint32_t FromPixel(int x, int y) { return 0xFF000000u | uint32_t((x * 7 + y) & 255) << 16 | uint32_t(y & 255) << 8 | 0x30u; }
uint32_t ToPixel(int x, int y) { return 0xFF000000u | uint32_t((x + y * 3) & 255) << 8 | uint32_t(x & 255) | 0xC00000u; }

class OverlapEffectTest : public snrenv::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Mask: a left-to-right ramp; shape: a disc; flare: overlay in
        // element 0 (800 x 600) and 11 ring elements.
        AddPicture("MASK", W, H, [](int x, int) { return 0xFF000000u | uint32_t(x * 255 / (W - 1)) * 0x010101u; });
        AddPicture("FULL", W, H, [](int, int) { return 0xFFFFFFFFu; });
        AddPicture("SMALL", 16, 16, [](int, int) { return 0xFFFFFFFFu; });
        AddPicture("DISC", 64, 64, [](int x, int y) {
            return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 0xFFFFFFFFu : 0xFF000000u;
        });
        AddFlare();
        Reset();
    }
    void TearDown() override {
        SetTransitionFrameSpeed(1);
        GameFixture::TearDown();
    }
    void AddFlare() {
        const int fw = W + 11 * 32;
        std::vector<uint32_t> px(size_t(fw) * H, 0x40FFFFFFu);
        std::vector<uint8_t> data;
        ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), fw, H, data));
        std::vector<mgd::Element> e {{0, 0, int16_t(W), int16_t(H), 0, 0}};
        for (int i = 0; i < 11; ++i) e.push_back({int16_t(W + i * 32), 0, 32, 32, 0, 0});
        testutil::WriteFile(mDir / "MGD/FLARE.MGD", mgd::BuildFile(fw, H, mgd::kRaw, data, e, 4));
    }
    void Reset() {
        for (CDIBImage* p : {&mFrom, &mTo, &mTarget}) p->Create(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                mFrom.GetBits()[y * W + x] = FromPixel(x, y);
                mTo.GetBits()[y * W + x] = ToPixel(x, y);
            }
        mTarget.FillFull(0x12345678);
    }
    static bool Same(const CDIBImage& a, const CDIBImage& b) {
        return std::memcmp(a.GetBits(), b.GetBits(), size_t(W) * H * 4) == 0;
    }
    // Share of pixels whose colour channels are all within 3 of `ref`.
    static double Near(const CDIBImage& a, const CDIBImage& ref) {
        size_t ok = 0;
        for (size_t i = 0; i < size_t(W) * H; ++i) {
            bool near = true;
            for (int c = 0; c < 24; c += 8)
                near &= std::abs(int((a.GetBits()[i] >> c) & 255) - int((ref.GetBits()[i] >> c) & 255)) <= 3;
            ok += near;
        }
        return double(ok) / (double(W) * H);
    }
    struct Effect {
        const char* name;
        std::function<void(EffectParam&)> fill;
        bool firstIsFrom;   // the first frame is the start picture (else the end picture)
        double firstShare;  // share of pixels near it
    };
    static EffectParam Record(int32_t kind, int32_t time, const std::function<void(EffectParam&)>& fill) {
        EffectParam p;
        p.SetKind(kind);
        p.SetValue(time);
        if (fill) fill(p);
        return p;
    }
    static std::vector<Effect> Effects() {
        return {
            {"Blt", nullptr, false, 1.0},
            {"Fade", nullptr, true, 0.99},
            {"Alpha", [](EffectParam& p) { p.SetInt(8, 0), p.SetName(12, "MASK"), p.SetInt(268, 255); }, true, 0.99},
            {"Wipe", [](EffectParam& p) { p.SetInt(8, 0), p.SetName(12, "DISC"); }, true, 1.0},
            {"Rotate", [](EffectParam& p) { p.SetInt(8, 0); }, true, 1.0},
            {"LensFlare",
             [](EffectParam& p) { p.SetName(8, "FLARE"), p.SetInt(264, 100), p.SetInt(268, 800), p.SetInt(272, 0); },
             true, 0.99},
            {"Twist", [](EffectParam& p) { p.SetInt(8, 0); }, true, 0.0},
            {"Bound", [](EffectParam& p) { p.SetInt(8, 0), p.SetInt(12, 2), p.SetInt(16, 20), p.SetInt(20, 10); },
             false, 1.0},
            {"Kacchin", [](EffectParam& p) { p.SetInt(8, 0); }, true, 1.0},
            // Pieces are one pixel wider than their texture: checked by position below.
            {"Glass", [](EffectParam& p) { p.SetInt(8, 0); }, true, 0.0},
            {"Fire", nullptr, true, 1.0},
            {"Water", nullptr, true, 0.95},
            {"Film", nullptr, true, 0.99},
            {"RotDoor", [](EffectParam& p) { p.SetInt(8, 0); }, true, 0.0},
            {"Blur", [](EffectParam& p) { p.SetInt(8, 1); }, true, 1.0},
        };
    }
    static EffectParam EffectRecord(int kind, int32_t time) {
        const Effect e = Effects()[size_t(kind - 1)];
        if (kind == CDIBOverlap::kFilm) {
            EffectParam p;
            p.SetKind(kind);
            p.SetName(4, "FULL");
            p.SetInt(516, time / 4), p.SetInt(520, time / 2), p.SetInt(524, time - time / 4 - time / 2);
            return p;
        }
        return Record(kind, time, e.fill);
    }
    CDIBImage mFrom, mTo, mTarget;
};

}  // namespace

TEST_F(OverlapEffectTest, EveryEffectStartsFromItsFirstFrameAndEndsOnTheEndPictureExactly) {
    for (int kind = 1; kind <= 15; ++kind) {
        SCOPED_TRACE(Effects()[size_t(kind - 1)].name);
        Reset();
        CDIBOverlap o;
        o.InitEffect(&mFrom, &mTo, EffectRecord(kind, 600));
        ASSERT_TRUE(o.IsActive());
        EXPECT_EQ(o.GetType(), kind);  // every picture it needs is there: no fall-back
        o.Draw(&mTarget);
        const Effect e = Effects()[size_t(kind - 1)];
        if (e.firstShare > 0) {
            EXPECT_GE(Near(mTarget, e.firstIsFrom ? mFrom : mTo), e.firstShare);
        }
        int moves = 0;
        bool sawMiddle = false;
        while (o.GetElapsed() < o.GetDuration() && moves < 100) {
            o.Move(30), ++moves;
            o.Draw(&mTarget);
            if (o.GetElapsed() < o.GetDuration() && kind != CDIBOverlap::kBlt && kind != CDIBOverlap::kBound)
                sawMiddle |= !Same(mTarget, mTo) && !Same(mTarget, mFrom);
        }
        EXPECT_EQ(moves, 20);
        EXPECT_TRUE(sawMiddle || kind == CDIBOverlap::kBlt || kind == CDIBOverlap::kBound);
        EXPECT_TRUE(o.IsActive());
        EXPECT_TRUE(Same(mTarget, mTo));
        o.Move(30);
        EXPECT_FALSE(o.IsActive());
        EXPECT_EQ(o.GetType(), CDIBOverlap::kNone);
    }
}

TEST_F(OverlapEffectTest, SkipEndsAtTheNextMoveAndTimeZeroAtTheFirst) {
    for (int kind = 1; kind <= 15; ++kind) {
        SCOPED_TRACE(Effects()[size_t(kind - 1)].name);
        Reset();
        CDIBOverlap o;
        o.InitEffect(&mFrom, &mTo, EffectRecord(kind, 3000));
        o.Move(30);
        o.Move(30);
        o.SetSkipRequest(true);
        o.Move(30);
        EXPECT_EQ(o.GetElapsed(), o.GetDuration());
        o.Draw(&mTarget);
        EXPECT_TRUE(Same(mTarget, mTo));
        o.Move(30);
        EXPECT_FALSE(o.IsActive());

        // Time 0 (and a negative time, taken as 0): the first move ends it.
        for (int32_t time : {0, -50}) {
            o.InitEffect(&mFrom, &mTo, EffectRecord(kind, time));
            EXPECT_TRUE(o.IsActive());
            EXPECT_EQ(o.GetDuration(), 0);
            o.Draw(&mTarget);
            EXPECT_TRUE(Same(mTarget, mTo));
            o.Move(30);
            EXPECT_FALSE(o.IsActive());
        }
    }
}

TEST_F(OverlapEffectTest, UnknownNumbersStartNothing) {
    for (int32_t kind : {0, -1, 16, 100000}) {
        CDIBOverlap o;
        EffectParam p;
        p.SetKind(kind);
        p.SetValue(1000);
        o.InitEffect(&mFrom, &mTo, p);
        EXPECT_FALSE(o.IsActive()) << kind;
    }
}

TEST_F(OverlapEffectTest, MissingOrUnfitPicturesRunBlankOrEndAtOnce) {
    // An Alpha effect without a fit mask runs its time without drawing; a
    // Wipe or LensFlare without its picture, and an Alpha soft edge of no
    // width, end at once; a Bound mode of no meaning draws nothing.
    struct Case {
        int kind;
        const char* name;
        int offset;
        int32_t arg8;      // mode (Alpha, Bound)
        int32_t vague;     // Alpha's soft edge
        bool reported;
        int moves;         // Move calls until the effect is over
    };
    const Case cases[] = {
        {CDIBOverlap::kAlpha, "NOPE", 12, 0, 255, true, 11},
        {CDIBOverlap::kAlpha, "", 12, 1, 255, true, 11},
        {CDIBOverlap::kAlpha, "SMALL", 12, 2, 255, false, 11},
        {CDIBOverlap::kAlpha, "MASK", 12, 2, 0, false, 1},
        {CDIBOverlap::kWipe, "NOPE", 12, 0, 0, false, 1},
        {CDIBOverlap::kLensFlare, "NOPE", 8, 0, 0, false, 1},
        {CDIBOverlap::kBound, "", 40, 5, 0, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
        Reset();
        CDIBOverlap o;
        EffectParam p = Record(c.kind, 300, nullptr);
        p.SetName(size_t(c.offset), c.name);
        p.SetInt(8, c.arg8);
        if (c.kind == CDIBOverlap::kAlpha) p.SetInt(268, c.vague);
        if (c.kind == CDIBOverlap::kBound) p.SetInt(12, 2), p.SetInt(16, 20), p.SetInt(20, 10);
        const size_t errors = Errors().size();
        o.InitEffect(&mFrom, &mTo, p);
        EXPECT_EQ(Errors().size() > errors, c.reported);
        EXPECT_EQ(o.GetType(), c.kind);
        int moves = 0;
        bool drew = false;
        while (o.IsActive() && moves < 50) {
            o.Move(30), ++moves;
            if (!o.IsActive()) break;
            o.Draw(&mTarget);
            if (o.GetElapsed() < o.GetDuration()) drew |= mTarget.GetBits()[300 * W + 400] != 0x12345678u;
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_FALSE(drew) << "nothing is drawn while the time runs";
    }
    // A film without pictures is a film all the same.
    CDIBOverlap o;
    EffectParam p;
    p.SetKind(CDIBOverlap::kFilm);
    p.SetInt(516, 100), p.SetInt(520, 100), p.SetInt(524, 100);
    o.InitEffect(&mFrom, &mTo, p);
    EXPECT_EQ(o.GetType(), CDIBOverlap::kFilm);
    EXPECT_EQ(o.GetDuration(), 300);
}

TEST_F(OverlapEffectTest, FadeAndAlphaArithmetic) {
    const int x = 400, y = 200;  // mask value 400 * 255 / 799 = 127
    const uint32_t f = FromPixel(x, y), t = ToPixel(x, y), m = 127;
    auto ch = [](uint32_t p, int c) { return (p >> (8 * c)) & 255u; };
    // Fade at half time: t = 500 * 255 / 1000 = 127.
    {
        CDIBOverlap o;
        o.InitFade(&mFrom, &mTo, 1000);
        for (int i = 0; i < 10; ++i) o.Move(50);
        o.Draw(&mTarget);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ch(mTarget.GetBits()[y * W + x], c), (ch(f, c) * 128 + ch(t, c) * 127) >> 8);
    }
    // Mode 2 at half time, vague width 255: b = 255, c = m * 255 / 255 = m.
    {
        CDIBOverlap o;
        o.InitAlpha(&mFrom, &mTo, 1000, 2, "MASK", 255);
        for (int i = 0; i < 10; ++i) o.Move(50);
        o.Draw(&mTarget);
        const uint32_t p = mTarget.GetBits()[y * W + x];
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ch(p, c), (ch(t, c) * m + ch(f, c) * (255 - m)) / 255);
        EXPECT_EQ(ch(p, 3), 255u);
        EXPECT_EQ(mTarget.GetBits()[y * W + 0], FromPixel(0, y));  // mask 0: c <= 0
    }
    // Mode 0 at half time: t = 255, c = 0, so the target is the mixed picture X >> 8.
    {
        CDIBOverlap o;
        o.InitAlpha(&mFrom, &mTo, 1000, 0, "MASK", 255);
        for (int i = 0; i < 10; ++i) o.Move(50);
        o.Draw(&mTarget);
        const uint32_t p = mTarget.GetBits()[y * W + x];
        for (int c = 0; c < 3; ++c) {
            const uint32_t xc = (ch(t, c) * m + ch(f, c) * (255 - m)) / 255;
            EXPECT_EQ(ch(p, c), (xc * 255) >> 8);
        }
    }
    // Mode 1 with a mask of 255 everywhere: every pixel switches in the first frame.
    {
        CDIBOverlap o;
        o.InitAlpha(&mFrom, &mTo, 1000, 1, "FULL", 255);
        o.Draw(&mTarget);
        EXPECT_TRUE(Same(mTarget, mTo));
    }
    // Mode 1 at t = 127: mask 127 < 128 keeps the start picture, 128 switches.
    {
        CDIBOverlap o;
        o.InitAlpha(&mFrom, &mTo, 1000, 1, "MASK", 255);
        for (int i = 0; i < 10; ++i) o.Move(50);
        o.Draw(&mTarget);
        EXPECT_EQ(mTarget.GetBits()[y * W + x], f);      // m = 127
        EXPECT_EQ(mTarget.GetBits()[y * W + 403], ToPixel(403, y));  // m = 128
    }
}

TEST_F(OverlapEffectTest, KacchinMeetsAtThreeTenthsAndBoundShakesAlongItsVector) {
    {
        CDIBOverlap o;
        o.InitKacchin(&mFrom, &mTo, 1000, 0);
        for (int i = 0; i < 10; ++i) o.Move(30);  // k = 0.3
        o.Draw(&mTarget);
        EXPECT_TRUE(Same(mTarget, mTo));
        o.Move(100);  // bounces apart: the start picture shows between the halves
        o.Draw(&mTarget);
        EXPECT_EQ(mTarget.GetBits()[300 * W + 10], FromPixel(10, 300));
    }
    {
        CDIBOverlap o;
        o.InitBound(&mFrom, &mTo, 1000, 0, 1, 40, 0);
        for (int i = 0; i < 5; ++i) o.Move(50);  // k = 0.25: travel 20
        mTarget.FillFull(0);
        o.Draw(&mTarget);
        EXPECT_EQ(mTarget.GetBits()[100 * W + 120], ToPixel(100, 100));
        EXPECT_EQ(mTarget.GetBits()[100 * W + 5], 0u);  // the target is not cleared, only covered
        for (int i = 0; i < 5; ++i) o.Move(50);  // k = 0.5: travel 40, the far end of the trip
        o.Draw(&mTarget);
        EXPECT_EQ(mTarget.GetBits()[100 * W + 140], ToPixel(100, 100));
        for (int i = 0; i < 8; ++i) o.Move(50);  // k = 0.9: travel 72, on the way back (p = 8)
        o.Draw(&mTarget);
        EXPECT_EQ(mTarget.GetBits()[100 * W + 108], ToPixel(100, 100));
    }
}

namespace {
class GlassProbe : public CDIBOverlap {
public:
    using CDIBOverlap::mPieceVertex;
};
}  // namespace

TEST_F(OverlapEffectTest, GlassPiecesFlyOutwardFromTheirCentre) {
    GlassProbe o;
    o.InitGlass(&mFrom, &mTo, 1000, 0);
    ASSERT_EQ(o.mPieceVertex.size(), 81u);
    const VertexSet first = o.mPieceVertex[0], last = o.mPieceVertex[80];
    EXPECT_NEAR(first.x[0], 0, 1);  // at rest in the first frame
    EXPECT_NEAR(last.x[2], 799, 2);
    for (int i = 0; i < 5; ++i) o.Move(30);
    // Top-left piece moves up and left, bottom-right piece down and right (and nearer: larger).
    EXPECT_LT(o.mPieceVertex[0].x[0] + o.mPieceVertex[0].x[2], first.x[0] + first.x[2]);
    EXPECT_LT(o.mPieceVertex[0].y[0] + o.mPieceVertex[0].y[2], first.y[0] + first.y[2]);
    EXPECT_GT(o.mPieceVertex[80].x[0] + o.mPieceVertex[80].x[2], last.x[0] + last.x[2]);
    EXPECT_GT(o.mPieceVertex[80].y[0] + o.mPieceVertex[80].y[2], last.y[0] + last.y[2]);
}

TEST_F(OverlapEffectTest, FilmTimesAddUpAndCommandlessFilmEndsAtOnce) {
    CDIBOverlap o;
    o.InitFilm(&mFrom, &mTo, "", "", 300, 600, 300);
    EXPECT_EQ(o.GetDuration(), 1200);
    EffectParam zero;
    zero.SetKind(CDIBOverlap::kFilm);
    o.InitEffect(&mFrom, &mTo, zero);
    EXPECT_TRUE(o.IsActive());
    o.Move(30);
    EXPECT_FALSE(o.IsActive());
}
