// A whole headless run on the virtual clock: the message loop, the frame
// loop and scripted input from a file (what --input loads), the root flow
// bringing in a test screen with a button, and a click on that button whose
// activation ends the game through a change to no screen.

#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "game/DIBButtonCtrl.h"
#include "game/RootFlow.h"
#include "game/BackBuffer.h"
#include "shell/MessagePump.h"

using namespace gametest;

namespace {

class ButtonClickRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        ASSERT_TRUE(mWindow.Create(mDir.Path()));
        auto parts = MakePartsSprite();
        ASSERT_TRUE(Cache().AddSprite(parts));
    }
    void TearDown() override {
        mWindow.Destroy();  // deletes the root flow and its screens first
        std::string error;
        plat::ParseInputScript("", error);
    }
    // One pass of the message loop; false once the quit message arrives.
    bool Pass() { return PumpOnce(); }
    // Colour only: presenting clears the back buffer's alpha bytes.
    uint32_t BackPixel(int x, int y) const {
        return gpMainWindow->GetBackBuffer()->GetImage()->GetBits()[y * 800 + x] & 0xFFFFFFu;
    }

    PlatformScope mPlatform;
    testutil::TempDir mDir;
    // The main window's cache, which the controls borrow their pictures from.
    static CSpriteCache& Cache() { return *gpMainWindow->GetSpriteCache(); }
    support::MainWindowScope mWindow;
};

}  // namespace

TEST_F(ButtonClickRunTest, ScriptedClickOnAButtonEndsTheGame) {
    // The first screen's entry cut completes, then the test screen is brought in with a fade.
    for (int i = 0; i < 200 && gpMainWindow->GetFrameCount() < 3; ++i) Pass();
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    ASSERT_NE(flow->GetCurrentScreen(), nullptr);
    ASSERT_FALSE(flow->IsChanging());
    auto screen = std::make_unique<TestScreen>();
    ASSERT_TRUE(screen->Initialize());
    CtrlParam p = ButtonParam(1, 100, 100);
    p.SetByte(CtrlParam::kButtonBlend, 0);
    ASSERT_NE(screen->Add(1, p), nullptr);
    int pushCount = 0;  // the screen itself is gone by the end of the run
    screen->onPush = [&pushCount](CDIBBaseCtrl*) {
        ++pushCount;
        EffectParam fade;
        fade.SetKind(CDIBOverlap::kFade);
        fade.SetValue(90);
        gpMainWindow->GetRootFlow()->ChangeScreen(&fade, nullptr, nullptr, nullptr, false);
    };
    EffectParam fade;
    fade.SetKind(CDIBOverlap::kFade);
    fade.SetValue(90);
    ASSERT_TRUE(flow->ChangeScreen(&fade, nullptr, nullptr, screen.release(), false));

    const std::string script = mDir / "click.txt";
    testutil::WriteFile(script,
                        "# hover, press, release on the button at (100, 100)\n"
                        "25 move 110 110\n"
                        "28 key LBUTTON down\n"
                        "31 key LBUTTON up\n");
    std::string error;
    ASSERT_TRUE(plat::LoadInputScript(script, error)) << error;

    uint32_t hover = 0, pressed = 0, closedAt = 0;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t before = gpMainWindow->GetFrameCount();
        if (!Pass()) {
            closedAt = gpMainWindow->GetFrameCount();
            break;
        }
        if (gpMainWindow->GetFrameCount() == before) continue;
        if (before + 1 == 26) hover = BackPixel(110, 110);
        if (before + 1 == 29) pressed = BackPixel(110, 110);
        ASSERT_LT(gpMainWindow->GetFrameCount(), 100u) << "the click did not end the game";
    }
    EXPECT_EQ(hover, kPartColor[1] & 0xFFFFFFu);    // focused look under the cursor
    EXPECT_EQ(pressed, kPartColor[2] & 0xFFFFFFu);  // pressed look while the button is held
    EXPECT_EQ(pushCount, 1);
    // Released in frame 31, reported in 32, then a 90 ms fade to no screen and the close.
    EXPECT_GE(closedAt, 32u + 4u);
    EXPECT_EQ(gpMainWindow->GetRootFlow()->GetCurrentScreen(), nullptr);  // the game ended
}
