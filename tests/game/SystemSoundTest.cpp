// The main window's three system sounds: read from the SE archive at start-up
// when the "SystemSE" setting is on, and played by the controls: sound 2 as
// the focus arrives, sound 1 when a button is activated.

#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "game/DIBButtonCtrl.h"
#include "save/SaveData.h"
#include "sound/SEBuffer.h"
#include "sound/SoundTestUtil.h"

using namespace gametest;

namespace {

class SystemSoundTest : public ::testing::Test {
protected:
    // A game whose SE archive has the three system sounds, on a WAV sink.
    bool Start(const char* ini) {
        testutil::MakeEmptyGame(mDir.Path());
        const char* names[3][2] = {{"SYS_CANCEL", "HALF"}, {"SYS_ENTER", "TONE"}, {"SYS_CURSOR", "SHORT"}};
        for (auto& n : names)
            testutil::WriteFile(mDir / ("SE/" + std::string(n[0]) + ".OGG"),
                                testutil::ReadFile(soundtest::SoundFolder() + "SE/" + n[1] + ".OGG"));
        testutil::WriteFile(mDir / "Novel.ini", ini);
        RunOptions run;
        run.audioOut = mDir / "out.wav";
        if (!mWindow.Create(mDir.Path(), run)) return false;
        auto parts = MakePartsSprite();
        return gpMainWindow->GetSpriteCache()->AddSprite(parts);
    }
    void TearDown() override {
        mScreen.reset();
        mWindow.Destroy();
    }
    void Frame() {
        plat::Sleep(30);
        gpMainWindow->GetInput()->Poll();
        mScreen->Move();
        mScreen->UpdateForcus();
        mScreen->Update();
    }
    bool Playing(int index) const {
        const int32_t h = mWindow.Get()->GetSysSE(index);
        return h != 0 && gpMainWindow->GetSEBuffer()->IsPlay(h);
    }

    PlatformScope mPlatform;
    testutil::TempDir mDir;
    support::MainWindowScope mWindow;
    std::unique_ptr<TestScreen> mScreen;
};

}  // namespace

TEST_F(SystemSoundTest, FocusAndActivationPlayTheirSystemSounds) {
    ASSERT_TRUE(Start(""));
    for (int i = 0; i < 3; ++i) EXPECT_NE(mWindow.Get()->GetSysSE(i), 0) << i;
    plat::Sleep(CInput::kDeadTime);
    mScreen = std::make_unique<TestScreen>();
    ASSERT_TRUE(mScreen->Initialize());
    ASSERT_NE(mScreen->Add(1, ButtonParam(3, 100, 100)), nullptr);
    plat::SetCursorPos(110, 110);
    Frame();
    EXPECT_TRUE(Playing(2)) << "the focus arrived";
    EXPECT_FALSE(Playing(1));
    plat::SetKeyState(plat::VK_LBUTTON, true);
    Frame();
    plat::SetKeyState(plat::VK_LBUTTON, false);
    Frame();
    EXPECT_TRUE(Playing(1)) << "the button was activated";
    EXPECT_FALSE(Playing(0));
}

TEST_F(SystemSoundTest, SettingOffLoadsAndPlaysNothing) {
    ASSERT_TRUE(Start("[ConfigEx]\nSystemSE=0\n"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mWindow.Get()->GetSysSE(i), 0) << i;
    EXPECT_EQ(gpMainWindow->PlaySysSE(1), 0);
}
