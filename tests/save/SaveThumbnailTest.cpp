// The thumbnail of the next save, by mode.

#include <memory>

#include "SaveTestUtil.h"
#include "image/DIBImage.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"

namespace {

std::unique_ptr<CDIBImage> Screen(uint32_t color) {
    auto image = std::make_unique<CDIBImage>();
    image->Create(800, 600);
    image->FillFull(color);
    return image;
}

bool AllPixels(const CDIBImage* image, uint32_t value) {
    const uint32_t* p = image->GetBits();
    for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i)
        if (p[i] != value) return false;
    return true;
}

}  // namespace

TEST_F(SaveTest, ThumbnailModes) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    const auto screen = Screen(0xFF336699);
    CDIBImage* thumb = s.GetThumbnail();

    // Mode 0 with no tint: a scaled copy of the screen through the blend
    // (the tint and the blend each divide by 256: two levels lost), opaque.
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_TRUE(AllPixels(thumb, 0xFF316496));
    // Mode 30: one colour; black made by SAVESAM 30, 0, 0, 0.
    s.SetThumbMode(30, 0xFF000000);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_TRUE(AllPixels(thumb, 0xFF000000));
    s.SetThumbMode(30, 0x00102030);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_TRUE(AllPixels(thumb, 0xFF102030));  // alpha always 255
    // Modes 10 and 20 on a flat screen keep its colour (mosaic, blur).
    s.SetThumbMode(20, 3);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_EQ(thumb->GetBits()[60 * 160 + 80], 0xFF336699u);
    s.SetThumbMode(10, 8);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_EQ(thumb->GetBits()[0] >> 24, 0xFFu);
    // Another mode: black, opaque.
    s.SetThumbMode(5, 0);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    EXPECT_TRUE(AllPixels(thumb, 0xFF000000));
}

// Mode 0 with a tint blends the screen with the colour.
TEST_F(SaveTest, ThumbnailTint) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    const auto screen = Screen(0xFFFFFFFF);
    s.SetThumbMode(0, 0xFF808080);
    ASSERT_TRUE(s.CreateSaveSum(screen.get()));
    const uint32_t p = s.GetThumbnail()->GetBits()[1000];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_LT(p & 0xFF, 0xC0u);
    EXPECT_GT(p & 0xFF, 0x40u);
}

// Mode 40: a picture from the sprite cache, given back afterwards; a missing
// picture gives false and a black thumbnail without alpha.
TEST_F(SaveTest, ThumbnailFromPicture) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    CSpriteCache cache;
    cache.Initialize(nullptr);
    s.SetSpriteCache(&cache);
    auto sprite = std::make_unique<CDIBSprite>();
    sprite->Create(32, 24);
    sprite->FillFull(0x80FF0000);
    sprite->SetName("THUMB01");
    CDIBSprite* raw = sprite.get();
    ASSERT_TRUE(cache.AddSprite(sprite));

    s.SetThumbFile("THUMB01");
    ASSERT_TRUE(s.CreateSaveSum(nullptr));
    EXPECT_TRUE(AllPixels(s.GetThumbnail(), 0xFFFF0000));
    EXPECT_EQ(cache.GetRefCount(raw), 1);

    s.SetThumbFile("MISSING");
    EXPECT_FALSE(s.CreateSaveSum(nullptr));
    EXPECT_TRUE(AllPixels(s.GetThumbnail(), 0));
}
