// "Novel.ini" as the main window uses it: read once at start-up with every
// value bounded, written once at exit keeping what the engine does not know,
// and the leftovers of writes that a kill cut short removed at start-up.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "TestUtil.h"
#include "effect/DIBOverlap.h"
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "save/SaveData.h"
#include "support/Engine.h"

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        ASSERT_TRUE(plat::Startup(o));
    }
    void TearDown() override {
        mWindow.Destroy();
        plat::Shutdown();
    }
    std::string Ini() const { return mDir / "Novel.ini"; }

    testutil::TempDir mDir;
    support::MainWindowScope mWindow;
};

}  // namespace

// Values far outside what their users hold start the game with the nearest
// value they can hold; sums and products with them do not overflow (the
// sanitizer run checks the arithmetic).
TEST_F(SettingsFileTest, ValuesAreBoundedToWhatTheirUsersHold) {
    struct Case {
        const char* ini;
        int left, top;  // window corner after start-up
        int frameSpeed;
        uint32_t color0;
    } cases[] = {
        // A corner off every screen opens the window centred, where it can be seen.
        {"[MainWindow]\nPos=2147483647,-2147483648\n[ConfigEx]\nFrameSpeed=2147483647\n", (1920 - 800) / 2,
         (1080 - 600) / 2, 100, 0xFFFFFFFF},
        {"[MainWindow]\nPos=99999999999999999999,7\n[ConfigEx]\nFrameSpeed=71582789\n[char000]\ncolor=300,-5,"
         "99999999999,1\n",
         (1920 - 800) / 2, (1080 - 600) / 2, 100, 0xFF00FF01},
        {"[MainWindow]\nPos=12,34\n[ConfigEx]\nFrameSpeed=-2147483648\n", 12, 34, 1, 0xFFFFFFFF},
        {"[MainWindow]\nPos=,,\n[ConfigEx]\nFrameSpeed=x\n", (1920 - 800) / 2, (1080 - 600) / 2, 1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        testutil::WriteFile(Ini(), c.ini);
        ASSERT_TRUE(mWindow.Create(mDir.Path())) << c.ini;
        const plat::Rect r = plat::GetMainWindowRect();
        EXPECT_EQ(r.left, c.left) << c.ini;
        EXPECT_EQ(r.top, c.top) << c.ini;
        EXPECT_EQ(r.right - r.left, 800) << c.ini;
        const CSaveData* save = gpMainWindow->GetSaveData();
        EXPECT_EQ(save->mConfigEx.frameSpeed, c.frameSpeed) << c.ini;
        EXPECT_EQ(GetTransitionFrameSpeed(), c.frameSpeed) << c.ini;
        EXPECT_EQ(save->mConfigEx.chars[0].PackedColor(), c.color0) << c.ini;
        mWindow.Destroy();
        // What is written back is what was used (the position is not written
        // by a headless run).
        EXPECT_EQ(plat::GetProfileString("ConfigEx", "FrameSpeed", "", Ini()), std::to_string(c.frameSpeed)) << c.ini;
    }
}

// The file is read once: what the run holds does not depend on the file
// afterwards, and at exit one write puts the window position and the
// extended settings in place with every line the engine does not know.
TEST_F(SettingsFileTest, ReadOnceAndWrittenOnceAtExit) {
    const std::string text =
        "; the player's notes\r\n[MainWindow]\r\nPos=10,20\r\nOther=kept\r\n\r\n[Mod]\r\nx=1\r\n";
    testutil::WriteFile(Ini(), text);
    ASSERT_TRUE(mWindow.Create(mDir.Path()));
    std::filesystem::remove(Ini());
    EXPECT_FALSE(testutil::Exists(Ini()));
    mWindow.Destroy();
    const std::string written = testutil::ReadFile(Ini());
    EXPECT_EQ(written.rfind("; the player's notes\r\n[MainWindow]\r\nPos=10,20\r\nOther=kept\r\n", 0), 0u) << written;
    EXPECT_NE(written.find("\r\n[Mod]\r\nx=1\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[ConfigEx]\r\nNoneEffect=0\r\nFrameSpeed=1\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[char255]\r\nvoice=1\r\ncolor=255,255,255,255\r\n"), std::string::npos) << written;
}

// Temporary files of atomic writes that a kill left behind are removed at
// start-up; files of other names are not touched.
TEST_F(SettingsFileTest, StaleTemporaryFilesAreRemovedAtStartUp) {
    std::filesystem::create_directories(mDir / "SAVE");
    const char* stale[] = {"Novel.ini.tmpAbC123", "SAVE/CONFIG.SAV.tmpXyZ789", "SAVE/GAME03.SAV.tmp000000"};
    const char* kept[] = {"notes.tmpABCDEF", "Novel.ini.tmp12", "SAVE/MY.SAV.tmpABCDEF", "SAVE/GAME3.SAV.tmpABCDEF",
                          "SAVE/CONFIG.SAV.damaged"};
    for (const char* name : stale) testutil::WriteFile(mDir / name, "x");
    for (const char* name : kept) testutil::WriteFile(mDir / name, "x");
    ASSERT_TRUE(mWindow.Create(mDir.Path()));
    for (const char* name : stale) EXPECT_FALSE(testutil::Exists(mDir / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(testutil::Exists(mDir / name)) << name;
}
