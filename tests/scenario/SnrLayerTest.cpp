// Layers and the virtual screen: drawing of a layer, tint, size, the hidden
// set and the swap, copy and tinted modes, recomposition only when something
// changed, and the saved block.

#include <gtest/gtest.h>

#include <cstring>

#include "SnrTestEnv.h"
#include "image/DIBCamera.h"
#include "image/DIBImage.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "effect/DIBOverlap.h"
#include "scenario/DIBSnrAction.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"

namespace {

// A 6 × 4 picture with opaque, half-transparent and transparent pixels.
uint32_t Pic(int x, int y) {
    const uint32_t a = x < 2 ? 0xFF : x < 4 ? 0x80 : 0x00;
    return (a << 24) | uint32_t(40 * x) << 16 | uint32_t(60 * y) << 8 | 0x33;
}

class LayerTest : public snrenv::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        AddPicture("PIC", 6, 4, Pic);
        mVVram = std::make_unique<CDIBSnrVVram>();
        ASSERT_TRUE(mVVram->Initialize());
        mPic = gpMainWindow->GetSpriteCache()->Read("PIC");
        ASSERT_NE(mPic, nullptr);
    }
    void TearDown() override {
        mVVram.reset();
        if (mPic) gpMainWindow->GetSpriteCache()->Free(mPic);
        GameFixture::TearDown();
    }
    // A black 800 × 600 surface with `draw` applied: the expected page.
    std::unique_ptr<CDIBImage> Expect(const std::function<void(CDIBImage*)>& draw) {
        auto img = std::make_unique<CDIBImage>();
        img->Create(800, 600);
        img->FillFull(0);
        draw(img.get());
        return img;
    }
    static VertexSet Rect(int x, int y, int w, int h, int tw, int th, uint32_t color) {
        VertexSet v;
        const int xs[4] = {x, x + w - 1, x + w - 1, x}, ys[4] = {y, y, y + h - 1, y + h - 1};
        const int us[4] = {0, tw - 1, tw - 1, 0}, vs[4] = {0, 0, th - 1, th - 1};
        for (int i = 0; i < 4; ++i) {
            v.x[i] = int16_t(xs[i]);
            v.y[i] = int16_t(ys[i]);
            v.u[i] = int16_t(us[i]);
            v.v[i] = int16_t(vs[i]);
        }
        v.value = color;
        return v;
    }
    static bool Same(const CDIBImage* a, const CDIBImage* b) {
        return std::memcmp(a->GetBits(), b->GetBits(), size_t(a->GetWidth()) * a->GetHeight() * 4) == 0;
    }
    void RunOverlapToEnd() {
        EffectParam fade;
        fade.SetKind(CDIBOverlap::kFade);
        fade.SetValue(60);
        mVVram->GetOverlap()->InitEffect(mVVram->GetShownImage(), mVVram->GetHiddenImage(), fade);
        for (int i = 0; i < 10 && mVVram->IsOverlapActive(); ++i) mVVram->Move(false);
        ASSERT_FALSE(mVVram->IsOverlapActive());
    }

    std::unique_ptr<CDIBSnrVVram> mVVram;
    CDIBSprite* mPic = nullptr;
};

}  // namespace

TEST_F(LayerTest, NewLayerDrawsAtOriginAtOwnSizeBlendedWithoutTint) {
    CDIBSnrLayer* layer = mVVram->GetHiddenLayer(3);
    ASSERT_TRUE(layer->SetImage("PIC"));
    EXPECT_TRUE(layer->IsChanged());
    const SnrLayerProp& p = layer->GetProp();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.color, 0xFFFFFFFFu);
    EXPECT_EQ(p.blend, 1);
    EXPECT_EQ(p.camera, 1);
    mVVram->Move(false);
    auto expect = Expect([&](CDIBImage* d) { mPic->BltBlend(d, 0, 0, 0, 0, 6, 4, 0xFFFFFFFF); });
    EXPECT_TRUE(Same(mVVram->GetHiddenImage(), expect.get()));
    // The shown set is still black.
    EXPECT_EQ(mVVram->GetShownImage()->GetBits()[0], 0u);
    // A picture that does not exist: false and no picture.
    EXPECT_FALSE(layer->SetImage("NOPE"));
    EXPECT_EQ(layer->GetProp().image, nullptr);
}

TEST_F(LayerTest, SetColorClampsEachChannel) {
    CDIBSnrLayer* layer = mVVram->GetHiddenLayer(0);
    layer->SetColor(300, -5, 128, 64);
    EXPECT_EQ(layer->GetProp().color, 0xFF008040u);
    layer->SetColor(0, 255, 0, 1000);
    EXPECT_EQ(layer->GetProp().color, 0x00FF00FFu);
}

TEST_F(LayerTest, BaseSizeZeroIsThePictureSizeAndDoubleStretches) {
    CDIBSnrLayer* layer = mVVram->GetHiddenLayer(0);
    layer->SetImage("PIC");
    layer->SetPos(100, 50, 0);
    layer->SetBaseSize(0, 0);
    mVVram->Move(false);
    auto one = Expect([&](CDIBImage* d) { mPic->BltBlend(d, 100, 50, 0, 0, 6, 4, 0xFFFFFFFF); });
    EXPECT_TRUE(Same(mVVram->GetHiddenImage(), one.get()));
    layer->SetBaseSize(12, 8);
    mVVram->Move(false);
    auto two = Expect([&](CDIBImage* d) { mPic->StretchBltBlend(d, Rect(100, 50, 12, 8, 6, 4, 0xFFFFFFFF), false); });
    EXPECT_TRUE(Same(mVVram->GetHiddenImage(), two.get()));
    EXPECT_EQ(mVVram->GetHiddenImage()->GetBits()[(50 + 7) * 800 + 100 + 11], two->GetBits()[(50 + 7) * 800 + 111]);
    EXPECT_NE(two->GetBits()[(50 + 7) * 800 + 100], 0u);  // the stretched picture reaches row 57
}

TEST_F(LayerTest, OpaqueLayersCopyOrTint) {
    CDIBSnrLayer* layer = mVVram->GetHiddenLayer(0);
    layer->SetImage("PIC");
    layer->SetBlend(0);
    mVVram->Move(false);
    // No tint: copied with its alpha.
    auto copy = Expect([&](CDIBImage* d) { mPic->StretchBltCopy(d, Rect(0, 0, 6, 4, 6, 4, 0xFFFFFFFF), false); });
    EXPECT_TRUE(Same(mVVram->GetHiddenImage(), copy.get()));
    EXPECT_EQ(mVVram->GetHiddenImage()->GetBits()[4], Pic(4, 0));  // transparent pixel copied as it is
    // A tint: the fast tinted path.
    layer->SetColor(255, 128, 255, 64);
    mVVram->Move(false);
    auto fast = Expect([&](CDIBImage* d) { mPic->StretchBltFast(d, Rect(0, 0, 6, 4, 6, 4, 0xFF80FF40), false); });
    EXPECT_TRUE(Same(mVVram->GetHiddenImage(), fast.get()));
    EXPECT_FALSE(Same(copy.get(), fast.get()));
}

TEST_F(LayerTest, HiddenChangesShowOnlyAfterTheSwapWhichRestoresDefaults) {
    CDIBSnrLayer* layer = mVVram->GetHiddenLayer(5);
    layer->SetImage("PIC");
    layer->SetPos(10, 20, 0);
    EXPECT_EQ(gpMainWindow->GetSpriteCache()->GetRefCount(mPic), 2);
    mVVram->Move(false);
    EXPECT_EQ(mVVram->GetShownImage()->GetBits()[20 * 800 + 10], 0u);
    EXPECT_EQ(mVVram->GetShownSet(), 0);
    const uint32_t composed = mVVram->GetHiddenImage()->GetBits()[20 * 800 + 10];
    EXPECT_NE(composed, 0u);
    mVVram->GetHiddenCamera()->mTarget.x = 50;  // to see the reset
    RunOverlapToEnd();
    EXPECT_EQ(mVVram->GetShownSet(), 1);
    EXPECT_EQ(mVVram->GetShownImage()->GetBits()[20 * 800 + 10], composed);
    EXPECT_EQ(mVVram->GetShownLayer(5), layer);
    // The set that was shown is back to defaults, and so is its camera.
    for (int i = 0; i < 16; ++i) {
        const SnrLayerProp& p = mVVram->GetHiddenLayer(i)->GetProp();
        EXPECT_EQ(p.image, nullptr);
        EXPECT_EQ(p.color, 0xFFFFFFFFu);
    }
    EXPECT_EQ(mVVram->GetHiddenCamera()->mTarget.x, 0.0f);
    // A second transition gives the picture back to the cache and, with an
    // empty hidden set, ends on a black screen.
    RunOverlapToEnd();
    EXPECT_EQ(gpMainWindow->GetSpriteCache()->GetRefCount(mPic), 1);
    EXPECT_EQ(mVVram->GetShownImage()->GetBits()[20 * 800 + 10], 0u);
}

TEST_F(LayerTest, UnchangedFramesDoNotRecompose) {
    mVVram->GetHiddenLayer(0)->SetImage("PIC");
    mVVram->Move(false);
    uint32_t* px = mVVram->GetHiddenImage()->GetBits();
    px[0] = 0x12345678;  // a mark that only a recomposition would remove
    mVVram->Move(false);
    EXPECT_EQ(px[0], 0x12345678u);
    mVVram->GetHiddenLayer(0)->SetPos(1, 0, 0);
    mVVram->Move(false);
    EXPECT_EQ(px[0], 0u);
    // A moving camera recomposes its set every frame.
    px[0] = 0x12345678;
    CDIBCamera* cam = mVVram->GetHiddenCamera();
    cam->AddMove(400, 300, 0, 100);
    cam->StartMove(90);
    mVVram->Move(false);
    EXPECT_NE(px[0], 0x12345678u);
}

TEST_F(LayerTest, DrawCopiesTheShownPage) {
    mVVram->GetHiddenLayer(0)->SetImage("PIC");
    mVVram->Move(false);
    RunOverlapToEnd();
    CDIBImage target;
    target.Create(800, 600);
    target.FillFull(0xFFFFFFFF);
    mVVram->Blt(&target);
    EXPECT_TRUE(Same(&target, mVVram->GetShownImage()));
}

TEST_F(LayerTest, SavedBlockRoundTripsByteForByte) {
    CDIBSnrLayer* a = mVVram->GetHiddenLayer(2);
    a->SetImage("PIC");
    a->SetPos(-7, 300, 12);
    a->SetBaseSize(60, 0);
    a->SetColor(200, 1, 2, 3);
    a->SetBlend(0);
    a->SetAnti(1);
    a->SetAction(9);
    a->SetCameraState(0, 1, 0.5f, 2.0f);
    mVVram->GetShownLayer(15)->SetImage("PIC");
    mVVram->GetShownCamera()->AddMove(420, 310, 5, 90);
    mVVram->GetShownCamera()->StartMove(600);
    mVVram->SetScreenAction(0);
    mVVram->Move(false);

    constexpr size_t kSize = 8 + 256 * CDIBSnrAction::kRecordHead + 32 * CDIBSnrLayer::kRecordSize +
                             2 * CDIBCamera::kRecordSize;
    std::vector<uint8_t> block(kSize + 16, 0xEE);
    uint8_t* end = mVVram->Save(block);
    ASSERT_EQ(end, block.data() + kSize);
    // Layer 2 of set 1 (the hidden set): name, then x at 65.
    const uint8_t* rec = block.data() + 8 + 256 * CDIBSnrAction::kRecordHead + (16 + 2) * 105;
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + 1), "PIC");
    EXPECT_EQ(int32_t(rec[65] | rec[66] << 8 | rec[67] << 16 | rec[68] << 24), -7);
    EXPECT_EQ(rec[65 + 26], 9);

    CDIBSnrVVram other;
    ASSERT_TRUE(other.Initialize());
    ASSERT_EQ(other.Load({block.data(), kSize}), block.data() + kSize);
    std::vector<uint8_t> again(kSize);
    ASSERT_NE(other.Save(again), nullptr);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), block.begin()));
    // Both pages are recomposed from the loaded layers.
    EXPECT_TRUE(Same(other.GetPageImage(0), mVVram->GetPageImage(0)));
    EXPECT_TRUE(Same(other.GetPageImage(1), mVVram->GetPageImage(1)));

    // Damaged blocks are refused.
    EXPECT_EQ(other.Load({block.data(), kSize - 1}), nullptr);
    std::vector<uint8_t> bad(block.begin(), block.begin() + long(kSize));
    bad[0] = 7;  // shown set
    EXPECT_EQ(other.Load(bad), nullptr);
    EXPECT_EQ(mVVram->Save({block.data(), 100}), nullptr);
}

TEST_F(LayerTest, MovieRecordsAreTenBytesLonger) {
    EXPECT_TRUE(CDIBSnrLayer::IsMovieName("OP.MPG"));
    EXPECT_TRUE(CDIBSnrLayer::IsMovieName("op.mpg"));
    EXPECT_FALSE(CDIBSnrLayer::IsMovieName("mpg"));
    // A 110-byte record whose movie cannot be read still loads the rest.
    std::vector<uint8_t> rec(110, 0);
    std::memcpy(&rec[1], "OP.mpg", 6);
    rec[70] = 33;  // x after the rate and the pause flag
    CDIBSnrLayer layer;
    layer.Initialize();
    layer.SetSpriteCache(gpMainWindow->GetSpriteCache());
    ASSERT_EQ(layer.Load(rec), rec.data() + 110);
    EXPECT_EQ(layer.GetProp().x, 33);
    EXPECT_EQ(layer.GetProp().image, nullptr);
    EXPECT_EQ(layer.Load({rec.data(), 109}), nullptr);
}
