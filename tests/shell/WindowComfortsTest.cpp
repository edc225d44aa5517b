// The main window's comforts on the null platform (one 1920 × 1080 display,
// no frame): where it opens for the saved "Pos" and "Size", the size kept
// for "Size" when the window is resized, the screen saver held only while the game is
// active, and F12 writing the picture into "screenshots" (never through a
// link of that name).

#include <gtest/gtest.h>

#include <filesystem>

#include "TestUtil.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "shell/MainWindowLocal.h"
#include "support/Engine.h"
#include "shell/MessagePump.h"

namespace {

class WindowComfortsTest : public support::EngineFixture {
protected:
    void Frame() {
        plat::WaitMessage(30);
        PumpOnce();
    }
    void Restart(const std::string& ini) {
        mWindow.Destroy();
        testutil::WriteFile(mDir / "Novel.ini", ini);
        ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
    }
};

TEST_F(WindowComfortsTest, SavedPlaceAndSizeAreUsedOnlyWhereTheyMakeSense) {
    struct Case {
        const char* ini;
        plat::Rect want;
    };
    const plat::Rect centred {560, 240, 1360, 840};
    const Case cases[] = {
        {"", centred},
        {"[MainWindow]\nPos=100,50\n", {100, 50, 900, 650}},
        {"[MainWindow]\nPos=100,50\nSize=1000,750\n", {100, 50, 1100, 800}},
        {"[MainWindow]\nSize=1000,750\n", {460, 165, 1460, 915}},
        {"[MainWindow]\nPos=-5000,-5000\n", centred},         // off every screen
        {"[MainWindow]\nPos=100,1070\n", centred},            // title bar below the screen
        {"[MainWindow]\nPos=99999999,5\n", centred},          // huge
        {"[MainWindow]\nPos=junk\nSize=1,2,3\n", centred},    // not numbers
        {"[MainWindow]\nPos=0,0\nSize=1600,1200\n", {0, 0, 800, 600}},  // larger than the display
        {"[MainWindow]\nPos=0,0\nSize=-800,-600\n", {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        Restart(c.ini);
        const plat::Rect r = plat::GetMainWindowRect();
        EXPECT_EQ(r.left, c.want.left) << c.ini;
        EXPECT_EQ(r.top, c.want.top) << c.ini;
        EXPECT_EQ(r.right, c.want.right) << c.ini;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.ini;
        EXPECT_TRUE(Errors().empty()) << c.ini;
    }
}

TEST_F(WindowComfortsTest, ResizingKeepsThePicturesPartForSizeButNotInFullScreen) {
    struct Case {
        int w, h;
        int keptW, keptH;
    };
    int w = 0, h = 0;
    plat::GetWindowedPictureSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    for (const Case& c : {Case {1000, 750, 1000, 750}, Case {1200, 700, 933, 699}, Case {640, 900, 640, 480}}) {
        plat::SetMainWindowClientSize(c.w, c.h);
        plat::GetWindowedPictureSize(w, h);
        EXPECT_EQ(w, c.keptW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.keptH) << c.w << "x" << c.h;
    }
    gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, 1, 0);
    plat::SetMainWindowClientSize(1920, 1080);
    plat::GetWindowedPictureSize(w, h);
    EXPECT_EQ(w, 640);  // the full-screen size is not the player's
    gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, 0, 0);
    plat::SetMainWindowClientSize(1600, 1200);
    plat::GetWindowedPictureSize(w, h);
    EXPECT_EQ(w, 1600);
}

TEST_F(WindowComfortsTest, ScreenSaverIsHeldOffOnlyWhileTheGameIsActive) {
    EXPECT_FALSE(plat::IsScreenSaverHeld());
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 1, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(plat::IsScreenSaverHeld());
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 0, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(plat::IsScreenSaverHeld());
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 1, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(plat::IsScreenSaverHeld());
    mWindow.Destroy();  // the game ending lets it go too
    EXPECT_FALSE(plat::IsScreenSaverHeld());
}

TEST_F(WindowComfortsTest, F12WritesOnePicturePerPressIntoScreenshots) {
    for (int i = 0; i < 5; ++i) Frame();
    plat::SetKeyState(plat::VK_F12, true);
    Frame();
    plat::SetKeyState(plat::VK_F12, true);  // still held: no second picture
    Frame();
    plat::SetKeyState(plat::VK_F12, false);
    Frame();
    mWindow.Destroy();  // waits for the write
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(mDir / "screenshots")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_EQ(shots[0].stem().string().size(), 15u);  // YYYYMMDD-HHMMSS
    const std::string png = testutil::ReadFile(shots[0].string());
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
}

TEST_F(WindowComfortsTest, F12WritesNothingThroughAScreenshotsLink) {
    testutil::TempDir elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.Path(), mDir / "screenshots");
    Frame();
    plat::SetKeyState(plat::VK_F12, true);
    Frame();
    plat::SetKeyState(plat::VK_F12, false);
    Frame();
    mWindow.Destroy();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

}  // namespace
