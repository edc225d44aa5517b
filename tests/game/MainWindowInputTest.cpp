// The main window's input wiring: the poll of each frame, Alt+Enter, the
// wheel and activation messages.

#include <gtest/gtest.h>

#include "GameTestUtil.h"
#include "TestUtil.h"
#include "effect/DIBOverlap.h"
#include "game/Input.h"
#include "save/SaveData.h"
#include "sound/BGMBuffer.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"
#include "shell/MessagePump.h"

namespace {

class MainWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        testutil::WriteFile(mDir / "Novel.ini", "[ConfigEx]\nAltAndEnter=1\n");  // off unless the player turns it on
        ASSERT_TRUE(mWindow.Create(mDir.Path()));
        ASSERT_NE(gpMainWindow->GetInput(), nullptr);
    }
    void TearDown() override { mWindow.Destroy(); }
    void Frame() {
        plat::WaitMessage(30);
        PumpOnce();
    }
    gametest::PlatformScope mPlatform;
    testutil::TempDir mDir;
    support::MainWindowScope mWindow;
};

}  // namespace

TEST_F(MainWindowInputTest, AltEnterTogglesFullScreenInAFrameThatMovesNothing) {
    for (int i = 0; i < 20; ++i) Frame();  // past the dead time
    CInput* input = gpMainWindow->GetInput();
    plat::SetKeyState(plat::VK_LMENU, true);
    Frame();
    EXPECT_TRUE(input->keys[plat::VK_LMENU].down);
    const bool full = gpMainWindow->IsFullScreen();
    const uint32_t frames = gpMainWindow->GetFrameCount();
    plat::SetKeyState(plat::VK_RETURN, true);
    Frame();
    EXPECT_NE(gpMainWindow->IsFullScreen(), full);
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames);  // nothing moved
    Frame();  // Enter still held: not pressed again, no second toggle
    EXPECT_NE(gpMainWindow->IsFullScreen(), full);
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames + 1);
    plat::SetKeyState(plat::VK_LMENU, false);
    plat::SetKeyState(plat::VK_RETURN, false);
}

TEST_F(MainWindowInputTest, WheelMessageAndActivationReachTheInput) {
    for (int i = 0; i < 20; ++i) Frame();
    CInput* input = gpMainWindow->GetInput();
    // wParam: keys 0x0008 in the low word, delta -120 in the high word; lParam: (-5, 40).
    const intptr_t w = intptr_t(uint32_t(uint16_t(int16_t(-120))) << 16 | 0x0008);
    const intptr_t l = intptr_t(uint32_t(40) << 16 | uint16_t(int16_t(-5)));
    gpMainWindow->WndProc(plat::WM_MOUSEWHEEL, w, l);
    plat::WaitMessage(30);
    gpMainWindow->OnIdle();  // the poll of this frame takes the wheel
    EXPECT_EQ(input->wheel.keys, 8);
    EXPECT_EQ(input->wheel.delta, -120);
    EXPECT_EQ(input->wheel.x, -5);
    EXPECT_EQ(input->wheel.y, 40);
    Frame();
    EXPECT_EQ(input->wheel.delta, 0);  // one frame only

    // Deactivation switches input off; reactivation starts a new dead time.
    plat::SetKeyState(plat::VK_SPACE, true);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);  // a headless run starts without one
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 0, 0);
    EXPECT_FALSE(input->active);
    gpMainWindow->WndProc(plat::WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(input->active);
    EXPECT_EQ(input->activeSince, plat::Now());
    input->Poll();
    EXPECT_FALSE(input->keys[plat::VK_SPACE].down);
    plat::Sleep(CInput::kDeadTime);
    input->Poll();
    EXPECT_TRUE(input->keys[plat::VK_SPACE].pressed);
    plat::SetKeyState(plat::VK_SPACE, false);
}

TEST_F(MainWindowInputTest, AltEnterDoesNothingWhenTheSettingIsOff) {
    mWindow.Destroy();
    testutil::WriteFile(mDir / "Novel.ini", "[ConfigEx]\nAltAndEnter=0\n");
    ASSERT_TRUE(mWindow.Create(mDir.Path()));
    for (int i = 0; i < 20; ++i) Frame();
    plat::SetKeyState(plat::VK_LMENU, true);
    Frame();
    const uint32_t frames = gpMainWindow->GetFrameCount();
    plat::SetKeyState(plat::VK_RETURN, true);
    Frame();
    plat::SetKeyState(plat::VK_RETURN, false);
    plat::SetKeyState(plat::VK_LMENU, false);
    EXPECT_FALSE(gpMainWindow->IsFullScreen());
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames + 1);  // the frame moved as usual
}

TEST_F(MainWindowInputTest, SettingsChangedInTheSaveDataActAtTheNextFrame) {
    // The option screen changes the save data's settings; nothing is copied
    // at start-up, so each reader sees the change by the next frame.
    mWindow.Destroy();
    testutil::WriteFile(mDir / "Novel.ini", "[ConfigEx]\nAltAndEnter=0\nFrameSpeed=1\nBGMSmallVolume=0\n");
    ASSERT_TRUE(mWindow.Create(mDir.Path()));
    for (int i = 0; i < 20; ++i) Frame();
    GameConfigEx& ex = gpMainWindow->GetSaveData()->mConfigEx;
    ex.altAndEnter = 1;
    ex.frameSpeed = 3;
    ex.bgmSmallVolume = 1;
    plat::SetKeyState(plat::VK_LMENU, true);
    Frame();
    plat::SetKeyState(plat::VK_RETURN, true);
    Frame();
    plat::SetKeyState(plat::VK_RETURN, false);
    plat::SetKeyState(plat::VK_LMENU, false);
    EXPECT_TRUE(gpMainWindow->IsFullScreen()) << "Alt+Enter turned on while running";
    EXPECT_EQ(GetTransitionFrameSpeed(), 3);
    Frame();
    EXPECT_EQ(gpMainWindow->GetBGMBuffer()->GetFrameSpeed(), 3);
    EXPECT_TRUE(gpMainWindow->GetBGMBuffer()->GetSmallVolumeSetting());
    ex.frameSpeed = 1;
    ex.bgmSmallVolume = 0;
    Frame();
    EXPECT_EQ(gpMainWindow->GetBGMBuffer()->GetFrameSpeed(), 1);
    EXPECT_FALSE(gpMainWindow->GetBGMBuffer()->GetSmallVolumeSetting());
}
