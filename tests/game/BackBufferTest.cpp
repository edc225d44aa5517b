/*
 * Checks CBackBuffer's dirty tracking on its 800×600 image. AddDirtyRect and AddDirtyQuad take
 * inclusive coordinates and clamp them to the image. BuildDirtyList joins this frame's rectangles
 * with the previous frame's into a list with exclusive right and bottom edges. BeginFrame moves to
 * the next frame, so each rectangle is listed by two builds and then dropped. Present sends only
 * the listed areas to the platform and sets their alpha to zero.
 */
#include <gtest/gtest.h>

#include "game/BackBuffer.h"
#include "image/DIBImage.h"
#include "platform/Platform.h"

namespace {
// GetDirtyList is null until the first BuildDirtyList, so this helper turns null into an empty
// list and the size checks stay valid.
std::vector<plat::Rect> List(const CBackBuffer& b) { return b.GetDirtyList() ? *b.GetDirtyList() : std::vector<plat::Rect>{}; }
bool Same(const plat::Rect& a, const plat::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(BackBufferTest, DirtyRectIsClampedInPlace) {
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    // Inclusive corners: -10 is clamped to 0, 900 to 799 and 700 to 599, and the clamped values
    // are written back into the caller's struct.
    DirtyRect r {-10, 590, 900, 700};
    back.AddDirtyRect(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 590);
    EXPECT_EQ(r.right, 799);
    EXPECT_EQ(r.bottom, 599);
    back.BuildDirtyList();
    ASSERT_EQ(List(back).size(), 1u);
    // The list uses exclusive edges, so the clamped 799 and 599 become 800 and 600.
    EXPECT_TRUE(Same(List(back)[0], {0, 590, 800, 600}));
}

TEST(BackBufferTest, ListUnitesThisAndPreviousFrame) {
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    EXPECT_EQ(back.GetDirtyList(), nullptr);  // before the first build
    back.BeginFrame();
    DirtyRect a {0, 0, 9, 9};
    back.AddDirtyRect(a);
    back.BuildDirtyList();
    ASSERT_EQ(List(back).size(), 1u);

    back.BeginFrame();  // next frame: the previous frame's rectangle still counts
    DirtyRect b {100, 100, 109, 109};
    back.AddDirtyRect(b);
    back.BuildDirtyList();
    // Frame two lists its own rectangle and frame one's, which is not merged with it.
    EXPECT_EQ(List(back).size(), 2u);

    back.BeginFrame();  // two frames later the first one is gone
    back.BuildDirtyList();
    ASSERT_EQ(List(back).size(), 1u);
    EXPECT_TRUE(Same(List(back)[0], {100, 100, 110, 110}));

    back.BeginFrame();
    back.BuildDirtyList();
    EXPECT_TRUE(List(back).empty());
}

TEST(BackBufferTest, DirtyQuadAddsClampedBoundingBox) {
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    // The points span x -3..850 and y -5..70. After clamping this becomes 0..799 and 0..70
    // inclusive, which the list stores as {0, 0, 800, 71}.
    const DirtyPoint quad[4] = {{30, -5, 0}, {850, 20, 0}, {40, 70, 0}, {-3, 10, 0}};
    back.AddDirtyQuad(quad);
    back.BuildDirtyList();
    ASSERT_EQ(List(back).size(), 1u);
    EXPECT_TRUE(Same(List(back)[0], {0, 0, 800, 71}));
}

TEST(BackBufferTest, PresentCopiesOnlyChangesAndClearsTheirAlpha) {
    CBackBuffer back;
    ASSERT_TRUE(back.Initialize());
    CDIBImage* img = back.GetImage();
    img->FillFull(0xFF336699u);
    const uint64_t presents = plat::PresentCount(), pixels = plat::PresentedPixelCount();
    // Inclusive 10..19 on both axes, so 100 pixels.
    DirtyRect r {10, 20, 19, 29};  // 10 × 10
    back.AddDirtyRect(r);
    back.Present();
    EXPECT_EQ(plat::PresentedPixelCount() - pixels, 100u);
    // Pixels are indexed as y * 800 + x. (15, 25) is inside the rectangle and (25, 25) is outside
    // it.
    EXPECT_EQ(img->GetBits()[25 * 800 + 15], 0x00336699u);  // presented: alpha 0, colour kept
    EXPECT_EQ(img->GetBits()[25 * 800 + 25], 0xFF336699u);  // not presented: untouched
    // The next frame still presents the previous frame's change, the one after nothing.
    back.BeginFrame();
    back.Present();
    EXPECT_EQ(plat::PresentedPixelCount() - pixels, 200u);
    back.BeginFrame();
    back.Present();
    EXPECT_EQ(plat::PresentedPixelCount() - pixels, 200u);
    // Three Present calls but only two platform presents: the last frame has nothing dirty, so the
    // platform is not called.
    EXPECT_EQ(plat::PresentCount() - presents, 2u);
}
