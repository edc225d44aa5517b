// Transitions: the common timing, the record, and the Cut (Blt) and Fade effects.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/DIBImage.h"
#include "effect/DIBOverlap.h"

namespace {

constexpr uint32_t kFrom = 0x80402010u;
constexpr uint32_t kTo = 0xFF00FFC0u;

// Per-channel reference of the cross-fade.
uint32_t FadePixel(uint32_t f, uint32_t e, uint32_t t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t a = (f >> sh) & 0xFF, b = (e >> sh) & 0xFF;
        out |= (((a * (255 - t) + b * t) >> 8) & 0xFF) << sh;
    }
    return out;
}

class OverlapTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (CDIBImage* img : {&mFrom, &mTo, &mTarget}) img->Create(8, 4);
        mFrom.FillFull(kFrom);
        mTo.FillFull(kTo);
        mTarget.FillFull(0);
    }
    void TearDown() override { SetTransitionFrameSpeed(1); }
    EffectParam Record(int32_t kind, int32_t time) {
        EffectParam p;
        p.SetKind(kind);
        p.SetValue(time);
        return p;
    }
    // Moves until the effect ends; returns the elapsed value after each move.
    std::vector<int32_t> Run(CDIBOverlap& o, int32_t moveTime) {
        std::vector<int32_t> seen;
        for (int i = 0; i < 100 && o.IsActive(); ++i) {
            o.Move(moveTime);
            if (o.IsActive()) seen.push_back(o.GetElapsed());
        }
        return seen;
    }
    CDIBImage mFrom, mTo, mTarget;
};

}  // namespace

TEST_F(OverlapTest, EndFrameIsDrawnOnceBeforeTheEffectEnds) {
    CDIBOverlap o;
    o.InitEffect(&mFrom, &mTo, Record(CDIBOverlap::kFade, 100));
    EXPECT_TRUE(o.IsActive());
    EXPECT_EQ(Run(o, 30), (std::vector<int32_t>{30, 60, 90, 100}));
    EXPECT_FALSE(o.IsActive());
    EXPECT_EQ(o.GetType(), CDIBOverlap::kNone);  // released
    mTarget.FillFull(1);
    o.Draw(&mTarget);  // nothing while inactive
    EXPECT_EQ(mTarget.GetBits()[0], 1u);
}

TEST_F(OverlapTest, FrameSpeedAndSkipRequest) {
    struct Case {
        int32_t speed;
        bool skip;
        std::vector<int32_t> elapsed;
    };
    const Case cases[] = {
        {1, false, {300, 600, 900, 1000}},
        {2, false, {600, 1000}},  // a 1000 ms effect over about 500 ms of move time
        {3, false, {1000}},       // the end state at once
        {0, false, {150, 300, 450, 600, 750, 900, 1000}},  // half speed
        {1, true, {1000}},
    };
    for (const Case& c : cases) {
        SetTransitionFrameSpeed(c.speed);
        CDIBOverlap o;
        o.InitFade(&mFrom, &mTo, 1000);
        o.SetSkipRequest(c.skip);
        EXPECT_EQ(Run(o, 300), c.elapsed) << "speed " << c.speed << " skip " << c.skip;
    }
}

TEST_F(OverlapTest, FadeMixesBothPicturesThenShowsTheEnd) {
    CDIBOverlap o;
    o.InitEffect(&mFrom, &mTo, Record(CDIBOverlap::kFade, 90));
    o.Draw(&mTarget);  // elapsed 0: t = 0
    EXPECT_EQ(mTarget.GetBits()[0], FadePixel(kFrom, kTo, 0));
    const uint32_t expectedT[] = {85, 170, 255};  // 30, 60, 90 of 90 ms
    for (uint32_t t : expectedT) {
        o.Move(30);
        o.Draw(&mTarget);
        const uint32_t want = t < 255 ? FadePixel(kFrom, kTo, t) : kTo;
        for (int i = 0; i < 8 * 4; ++i) ASSERT_EQ(mTarget.GetBits()[i], want) << "t " << t << " pixel " << i;
    }
}

TEST_F(OverlapTest, PackedFadeRowEqualsTheChannelFormula) {
    std::mt19937 rng(7);
    std::vector<uint32_t> f(257), e(257), d(257);
    for (size_t i = 0; i < f.size(); ++i) f[i] = rng(), e[i] = rng();
    f[0] = 0xFFFFFFFFu, e[0] = 0xFFFFFFFFu;  // the largest sums
    f[1] = 0, e[1] = 0xFFFFFFFFu;
    for (uint32_t t = 0; t < 255; ++t) {
        FadeRow(d.data(), f.data(), e.data(), int(d.size()), t);
        for (size_t i = 0; i < d.size(); ++i) ASSERT_EQ(d[i], FadePixel(f[i], e[i], t)) << "t " << t << " i " << i;
    }
}

TEST_F(OverlapTest, CutShowsTheEndPictureForItsTime) {
    CDIBOverlap o;
    o.InitEffect(&mFrom, &mTo, Record(CDIBOverlap::kBlt, 60));
    o.Draw(&mTarget);
    EXPECT_EQ(mTarget.GetBits()[5], kTo);
    EXPECT_EQ(Run(o, 30), (std::vector<int32_t>{30, 60}));
}

TEST_F(OverlapTest, ZeroTimeAndUnknownNumbers) {
    CDIBOverlap o;
    o.InitFade(&mFrom, &mTo, 0);
    o.Draw(&mTarget);  // no division by the time: the end picture
    EXPECT_EQ(mTarget.GetBits()[0], kTo);
    o.Move(30);
    EXPECT_FALSE(o.IsActive());
    for (int32_t kind : {0, -1, 16, 1000}) {
        o.InitEffect(&mFrom, &mTo, Record(kind, 100));
        EXPECT_FALSE(o.IsActive()) << kind;
    }
    // Pictures of different sizes are mixed over their common part only.
    CDIBImage small;
    small.Create(3, 2);
    small.FillFull(kTo);
    o.InitFade(&mFrom, &small, 90);
    o.Move(30);
    o.Draw(&mTarget);
    EXPECT_EQ(mTarget.GetBits()[2], FadePixel(kFrom, kTo, 85));
}

TEST(EffectParamTest, FieldsStayInsideTheRecord) {
    EffectParam p;
    p.SetInt(8, -5);
    EXPECT_EQ(p.GetInt(8), -5);
    EXPECT_EQ(p.bytes[8], 0xFB);  // little-endian
    EXPECT_EQ(p.GetInt(524), 0);
    EXPECT_EQ(p.GetInt(525), 0);  // would reach past the end
    p.SetInt(526, 7);             // ignored
    p.bytes.fill('A');
    EXPECT_EQ(p.GetName(12).size(), 256u);   // no terminator: cut at the field's size
    EXPECT_EQ(p.GetName(400).size(), 128u);  // cut at the record's end
    EXPECT_EQ(p.GetName(600), "");
    p.SetName(272, std::string(300, 'x').c_str());
    EXPECT_EQ(p.GetName(272), std::string(255, 'x'));
}
