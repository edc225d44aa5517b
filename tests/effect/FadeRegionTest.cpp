// The fade redraws after its first frame only what changes: drawn through a
// back buffer with its dirty list, every whole frame equals the fade of every
// pixel, the dirty region shrinks to the box where the pictures differ, and a
// picture changed under the running fade is caught.

#include <gtest/gtest.h>

#include <random>

#include "effect/DIBOverlap.h"
#include "game/BackBuffer.h"
#include "image/DIBImage.h"

namespace {

constexpr int kW = 800, kH = 600;

// A noisy background and the same background with a 400 × 600 sprite box
// changed, as a character fading in or out leaves them.
void MakeScene(CDIBImage& from, CDIBImage& to, uint32_t seed) {
    std::mt19937 rng(seed);
    from.Create(kW, kH);
    to.Create(kW, kH);
    for (int i = 0; i < kW * kH; ++i) from.GetBits()[i] = rng() | 0xFF000000u;
    from.Copy(&to, 0, 0, 0, 0, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 200; x < 600; ++x) to.GetBits()[y * kW + x] = rng() | 0xFF000000u;
}

bool SameColours(const CDIBImage& a, const CDIBImage& b) {
    for (int i = 0; i < kW * kH; ++i)
        if ((a.GetBits()[i] & 0x00FFFFFFu) != (b.GetBits()[i] & 0x00FFFFFFu)) return false;
    return true;
}

plat::Rect Extents(const std::vector<plat::Rect>& rects) {
    plat::Rect e {kW, kH, 0, 0};
    for (const plat::Rect& r : rects) {
        e.left = std::min(e.left, r.left);
        e.top = std::min(e.top, r.top);
        e.right = std::max(e.right, r.right);
        e.bottom = std::max(e.bottom, r.bottom);
    }
    return e;
}

// One frame as the scenario's virtual screen runs it: move, report the
// changed bounds, build the dirty list, draw through it.
void LimitedFrame(CDIBOverlap& o, CBackBuffer& back) {
    back.BeginFrame();
    o.Move(30);
    const plat::Rect r = o.ChangedBounds();
    if (r.right > r.left && r.bottom > r.top) {
        DirtyRect d {r.left, r.top, r.right - 1, r.bottom - 1};
        back.AddDirtyRect(d);
    }
    back.BuildDirtyList();
    o.Draw(back.GetImage(), back.GetDirtyList());
}

}  // namespace

TEST(FadeRegionTest, LimitedFadeEqualsTheWholeFadeEveryFrame) {
    CDIBImage from, to, whole;
    MakeScene(from, to, 5);
    whole.Create(kW, kH);
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    back.GetImage()->FillFull(0xFF123456u);  // the previous scene
    whole.FillFull(0xFF123456u);

    CDIBOverlap limited, full;
    limited.InitFade(&from, &to, 1000);
    full.InitFade(&from, &to, 1000);
    int frame = 0;
    while (limited.IsActive()) {
        LimitedFrame(limited, back);
        full.Move(30);
        full.Draw(&whole);
        ++frame;
        ASSERT_TRUE(SameColours(*back.GetImage(), whole)) << "frame " << frame;
        if (frame >= 3 && limited.IsActive() && limited.GetElapsed() < limited.GetDuration()) {
            // Only the sprite box is redrawn and presented.
            const plat::Rect e = Extents(*back.GetDirtyList());
            EXPECT_EQ(e.left, 200) << frame;
            EXPECT_EQ(e.right, 600) << frame;
        }
    }
    EXPECT_GT(frame, 30);
}

TEST(FadeRegionTest, PicturesChangedUnderTheFadeAreRedrawnWhole) {
    CDIBImage from, to, whole;
    MakeScene(from, to, 6);
    whole.Create(kW, kH);
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    CDIBOverlap limited, full;
    limited.InitFade(&from, &to, 900);
    full.InitFade(&from, &to, 900);
    for (int frame = 1; limited.IsActive(); ++frame) {
        if (frame == 10) {
            // A layer of the end picture moved far outside the first box.
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x) to.GetBits()[y * kW + x] = 0xFF00FF00u;
            limited.PicturesChanged();
        }
        LimitedFrame(limited, back);
        full.Move(30);
        full.Draw(&whole);
        ASSERT_TRUE(SameColours(*back.GetImage(), whole)) << "frame " << frame;
    }
}

TEST(FadeRegionTest, IdenticalPicturesChangeNothingAfterTheFirstFrame) {
    CDIBImage from, to;
    MakeScene(from, to, 7);
    from.Copy(&to, 0, 0, 0, 0, kW, kH);
    CDIBOverlap o;
    o.InitFade(&from, &to, 600);
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    LimitedFrame(o, back);  // the first frame: everything
    EXPECT_EQ(back.GetRegion(back.GetCurrentIndex()).Extents().right, kW);
    LimitedFrame(o, back);  // later frames: nothing
    EXPECT_TRUE(back.GetRegion(back.GetCurrentIndex()).IsEmpty());
    // The end frame undoes the fade's dimming: everything again.
    while (o.GetElapsed() < o.GetDuration()) o.Move(30);
    EXPECT_EQ(o.ChangedBounds().right, kW);
}
