// The copy of the demo game every run plays takes only what a game ships: a
// player's saves, screenshots or crash log in the build's game folder never
// reach a test (a copied SAVE folder made the route check fail).

#include <gtest/gtest.h>

#include "e2e/E2eUtil.h"

TEST(GameCopy, TakesTheShippedFilesAndLeavesThePlayersBehind) {
    testutil::TempDir dir;
    const std::string from = dir / "from/", to = dir / "to/";
    testutil::MakeDir(from + "SAVE");
    testutil::MakeDir(from + "screenshots");
    for (const char* name : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE", "Novel.ini", "SAVE/SAVE000.SAV",
                             "screenshots/shot-0001.png", "OVLog.txt"})
        testutil::WriteFile(from + name, std::string("bytes of ") + name);
    ASSERT_TRUE(e2e::CopyShippedGame(from, to));
    for (const char* name : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE", "Novel.ini"})
        EXPECT_EQ(testutil::ReadFile(to + name), std::string("bytes of ") + name) << name;
    for (const char* name : {"SAVE", "screenshots", "OVLog.txt", "ICON.ICO"})
        EXPECT_FALSE(testutil::Exists(to + name)) << name;
    // A folder without its archives is no game to copy.
    testutil::TempDir empty;
    EXPECT_FALSE(e2e::CopyShippedGame(empty.Path(), dir / "none/"));
}
