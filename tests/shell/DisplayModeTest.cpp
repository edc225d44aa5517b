// The main window's display and cursor rules on the null platform: the
// Alt+Enter round trip keeps the window's place ("Pos"), moves in full screen
// do not change it, deactivation and error reports leave full screen and
// reactivation restores it, and the cursor table's entries and outside rule.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "platform/Platform.h"
#include "resource/CursorFile.h"
#include "save/SaveData.h"
#include "shell/MainWindowLocal.h"
#include "support/Engine.h"
#include "shell/MessagePump.h"

namespace {

class DisplayModeTest : public support::EngineFixture {
protected:
    DisplayModeTest() { mIni = "[ConfigEx]\nAltAndEnter=1\n"; }

    CMainWindowLocal* Window() const { return mWindow.Get(); }
    void Frame() {
        plat::WaitMessage(30);
        PumpOnce();
    }
    void AltEnter() {
        plat::SetKeyState(plat::VK_LMENU, true);
        plat::SetKeyState(plat::VK_RETURN, true);
        Frame();
        plat::SetKeyState(plat::VK_RETURN, false);
        plat::SetKeyState(plat::VK_LMENU, false);
        Frame();
    }
    // The window is moved by the player: the window system moves it, then says so.
    void MoveBy(int x, int y) {
        plat::MoveMainWindow(x, y);
        gpMainWindow->WndProc(plat::WM_MOVE, 0, 0);
    }
};

}  // namespace

TEST_F(DisplayModeTest, AltEnterRoundTripKeepsTheWindowedPlace) {
    for (int i = 0; i < 20; ++i) Frame();  // past the input's quiet time
    MoveBy(120, 80);
    AltEnter();
    ASSERT_TRUE(gpMainWindow->IsFullScreen());
    EXPECT_EQ(gpMainWindow->GetSaveData()->mConfig.fullScreen, 1);
    MoveBy(0, 0);  // full screen puts the window at the desktop's corner
    AltEnter();
    ASSERT_FALSE(gpMainWindow->IsFullScreen());
    EXPECT_EQ(gpMainWindow->GetSaveData()->mConfig.fullScreen, 0);
    EXPECT_EQ(plat::GetMainWindowRect().left, 120);
    EXPECT_EQ(plat::GetMainWindowRect().top, 80);
    // What "Pos" keeps at exit (a headless run writes none).
    EXPECT_EQ(Window()->GetWindowedRect().left, 120);
    EXPECT_EQ(Window()->GetWindowedRect().top, 80);
}

TEST_F(DisplayModeTest, DeactivationLeavesFullScreenAndReactivationRestoresIt) {
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 1, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, 1, 0);
    ASSERT_TRUE(gpMainWindow->IsFullScreen());
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 0, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(gpMainWindow->IsFullScreen());
    EXPECT_FALSE(gpMainWindow->IsGameActive());  // the game stops while inactive
    gpMainWindow->WndProc(plat::WM_ACTIVATEAPP, 1, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(gpMainWindow->IsFullScreen());
    EXPECT_TRUE(gpMainWindow->IsGameActive());
    // An error report leaves full screen so its box can be seen.
    gpMainWindow->ErrorMsg("test report");
    EXPECT_FALSE(gpMainWindow->IsFullScreen());
}

TEST_F(DisplayModeTest, NonePauseKeepsTheGameMovingWhileInactive) {
    gpMainWindow->GetSaveData()->mConfigEx.nonePause = 1;
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 0, 0);
    EXPECT_TRUE(gpMainWindow->IsGameActive());
}

TEST_F(DisplayModeTest, ChangeCursorOutsideThePictureKeepsTheEntryInUse) {
    for (int i = 0; i < 20; ++i) Frame();
    plat::SetCursorPos(400, 300);
    Frame();
    Window()->ChangeCursor(2);
    EXPECT_EQ(Window()->GetCursorNo(), 2);
    for (auto [x, y] : {std::pair {-1, 300}, {400, -1}, {801, 300}, {400, 601}}) {
        plat::SetCursorPos(x, y);
        Frame();  // the input's cursor is read by the frame's poll
        Window()->ChangeCursor(5);
        EXPECT_EQ(Window()->GetCursorNo(), 2) << x << "," << y;
    }
    plat::SetCursorPos(800, 600);  // the edge still counts as inside
    Frame();
    Window()->ChangeCursor(5);
    EXPECT_EQ(Window()->GetCursorNo(), 5);
}

TEST_F(DisplayModeTest, CursorFilesOfTheDataArchiveFillTheirEntry) {
    CursorImage lamp;
    lamp.width = lamp.height = 32;
    lamp.hotX = 3;
    lamp.pixels.assign(32 * 32, 0xFFFFE0A0u);
    AddFile("DATA/LAMP.CUR", cursorfile::Build(lamp, 32));
    AddFile("DATA/BROKEN.CUR", {0, 0, 2, 0, 1, 0, 32, 32});
    Window()->SetCursorList(7, "LAMP.CUR");
    EXPECT_NE(Window()->GetCursorHandle(7), 0);
    Window()->SetCursorList(8, "BROKEN.CUR");
    EXPECT_EQ(Window()->GetCursorHandle(8), 0);
    Window()->SetCursorList(9, "MISSING.CUR");
    EXPECT_EQ(Window()->GetCursorHandle(9), 0);
    Window()->SetCursorList(10, 4);
    EXPECT_EQ(Window()->GetCursorHandle(10), plat::LoadSystemCursor(4));
}
