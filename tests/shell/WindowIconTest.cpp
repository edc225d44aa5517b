// The window's icon: the game's "ICON.ICO" when it is a well-formed icon,
// the built-in lamp otherwise (missing or damaged file).

#include <gtest/gtest.h>

#include "resource/CursorFile.h"
#include "resource/FileJoin.h"
#include "shell/WindowIcon.h"
#include "support/Engine.h"

namespace {

class WindowIconTest : public support::EngineFixture {};

TEST_F(WindowIconTest, BuiltInIconIsAnOpaqueTileWithTransparentCorners) {
    const CursorImage icon = DrawBuiltInIcon(48);
    ASSERT_EQ(icon.width, 48);
    ASSERT_EQ(icon.height, 48);
    ASSERT_EQ(icon.pixels.size(), 48u * 48u);
    EXPECT_EQ(icon.pixels[0] >> 24, 0u);                 // rounded corner
    EXPECT_EQ(icon.pixels[48 * 47 + 47] >> 24, 0u);
    EXPECT_EQ(icon.pixels[48 * 24 + 2] >> 24, 255u);     // tile edge, middle of the side
    const uint32_t lamp = icon.pixels[48 * 20 + 24];     // the lamp is bright
    EXPECT_GT((lamp >> 16) & 0xFF, 0xF0u);
    EXPECT_GT((lamp >> 8) & 0xFF, 0xE0u);
    // Sizes are kept in the range a window system takes.
    EXPECT_EQ(DrawBuiltInIcon(1).width, 16);
    EXPECT_EQ(DrawBuiltInIcon(100000).width, cursorfile::kMaxSide);
}

TEST_F(WindowIconTest, TheGamesIconWinsWhenItIsWellFormed) {
    const CursorImage builtIn = DrawBuiltInIcon(48);
    // No icon in the game: the built-in one.
    EXPECT_EQ(ChooseWindowIcon(gpMainWindow->GetFileJoin(0)).pixels, builtIn.pixels);

    CursorImage own;
    own.width = own.height = 32;
    own.pixels.assign(32 * 32, 0xFF20C040);
    std::vector<uint8_t> file = cursorfile::Build(own, 32);
    ASSERT_FALSE(file.empty());
    file[2] = 1;  // an icon directory, not a cursor's
    AddFile("DATA/ICON.ICO", file);
    mWindow.Destroy();
    ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
    const CursorImage chosen = ChooseWindowIcon(gpMainWindow->GetFileJoin(0));
    EXPECT_EQ(chosen.width, 32);
    EXPECT_EQ(chosen.pixels.front(), 0xFF20C040u);
}

TEST_F(WindowIconTest, ADamagedIconFileGivesTheBuiltInIcon) {
    AddFile("DATA/ICON.ICO", {0, 0, 1, 0, 1, 0, 32, 32});  // a directory cut short
    mWindow.Destroy();
    ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
    EXPECT_EQ(ChooseWindowIcon(gpMainWindow->GetFileJoin(0)).pixels, DrawBuiltInIcon(48).pixels);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
