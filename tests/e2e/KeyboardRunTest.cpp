// The demo played with the keyboard alone, from its title: arrow keys, Enter
// and Esc go through the platform's key state (scripted input feeds the same
// plat::SetKeyState the window backend feeds with key events), on the
// headless platform and the virtual clock. With no control focused the first
// arrow press gives the focus to a starting control (START on the title, OK
// on each option page, the first unlocked item or else the return button on
// the extras); from there the layout's navigation rows (the option screen's
// own rows on page 1) move it, the sliders take left and right, and Enter
// pushes the focused button.

#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "game/DIBBaseCtrl.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "save/SaveData.h"
#include "screens/OmakeScreen.h"
#include "screens/OptionScreen.h"
#include "screens/TitleScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"
#include "shell/MessagePump.h"

namespace {

// One pass of the message loop; false once the quit message arrives.
bool Pass() { return PumpOnce(); }

void RunTo(uint32_t frame) {
    for (int i = 0; i < 200000 && gpMainWindow->GetFrameCount() < frame; ++i)
        if (!Pass()) return;
}

// Runs up to the frame before `frame`, whose scripted stroke has not acted yet.
void Before(uint32_t frame) { RunTo(frame - 1); }

// The id of the focused control of the current screen, -1 for none.
int32_t Focused() {
    CDIBBaseScreen* s = gpMainWindow->GetRootFlow()->GetCurrentScreen();
    for (CDIBBaseCtrl* c = s ? s->GetCtrlTop() : nullptr; c; c = c->GetNext())
        if (c->IsForcus()) return c->GetID();
    return -1;
}

template <class Screen>
Screen* Current() {
    return dynamic_cast<Screen*>(gpMainWindow->GetRootFlow()->GetCurrentScreen());
}

// Scripted key strokes from frame `mFrame` on, each `kGap` frames after the last.
class Keys {
public:
    explicit Keys(uint32_t frame) : mFrame(frame) {}
    // One press of `key` held for `frames` frames; returns the frame after its release.
    uint32_t Press(const char* key, uint32_t frames = 2) {
        mScript += std::to_string(mFrame) + " key " + key + " down\n" + std::to_string(mFrame + frames) + " key " +
                   key + " up\n";
        mFrame += frames + kGap;
        return mFrame;
    }
    uint32_t Wait(uint32_t frames) { return mFrame += frames; }
    bool Load() {
        std::string error;
        const bool ok = plat::ParseInputScript(mScript, error);
        EXPECT_TRUE(ok) << error;
        mScript.clear();
        return ok;
    }
    uint32_t Frame() const { return mFrame; }

private:
    static constexpr uint32_t kGap = 6;
    uint32_t mFrame;
    std::string mScript;
};

}  // namespace

TEST(KeyboardRunTest, TitleOptionPagesAndExtrasAreReachedAndWorkedWithKeysAlone) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    plat::Options o;
    o.headless = true;
    o.fixedStep = true;
    ASSERT_TRUE(plat::Startup(o));
    {
        support::MainWindowScope window;
        ASSERT_TRUE(window.Create(game, RunOptions()));  // the game's own start: its title
        CSaveData* save = gpMainWindow->GetSaveData();
        const uint8_t textSpeed = save->mConfig.textSpeed;
        const uint8_t blue = save->mConfigEx.chars[0].color[3];

        // The opening skipped with Esc; the menu is ready from frame 290.
        Keys keys(100);
        keys.Press("ESCAPE");
        keys.Wait(200);
        const uint32_t menu = keys.Frame();
        keys.Press("DOWN");  // focus START
        keys.Press("DOWN");  // LOAD
        keys.Press("DOWN");  // OPTION
        const uint32_t onOption = keys.Frame();
        keys.Press("RETURN");
        // Option page 0: OK, then along the demo's rows to the text speed bar.
        keys.Wait(20);
        const uint32_t onPage0 = keys.Frame();
        keys.Press("DOWN");  // focus OK
        const uint32_t onOK = keys.Frame();
        keys.Press("LEFT");  // next page
        keys.Press("LEFT");  // auto speed
        keys.Press("UP");    // text speed
        const uint32_t onBar = keys.Frame();
        keys.Press("RIGHT", 45);  // held: the bar steps on each repeat
        const uint32_t moved = keys.Frame();
        keys.Press("DOWN");  // auto speed
        keys.Press("DOWN");  // next page
        keys.Press("RETURN");
        keys.Wait(10);
        const uint32_t onPage1 = keys.Frame();
        keys.Press("UP");  // blue bar
        const uint32_t onBlue = keys.Frame();
        keys.Press("LEFT", 20);
        const uint32_t blueMoved = keys.Frame();
        keys.Press("DOWN");  // OK of page 1
        const uint32_t onOK1 = keys.Frame();
        keys.Press("RETURN");
        keys.Wait(20);
        const uint32_t back = keys.Frame();
        // Back on the title nothing is focused: the first arrow focuses START.
        for (int i = 0; i < 4; ++i) keys.Press("DOWN");
        const uint32_t onOmake = keys.Frame();
        keys.Press("RETURN");
        keys.Wait(60);
        const uint32_t inExtras = keys.Frame();
        keys.Press("DOWN");
        const uint32_t onReturn = keys.Frame();
        keys.Press("UP");
        const uint32_t onMode = keys.Frame();
        keys.Press("RETURN");
        const uint32_t scenes = keys.Frame();
        keys.Press("ESCAPE");
        keys.Wait(60);
        const uint32_t left = keys.Frame();
        ASSERT_TRUE(keys.Load());
        Before(menu);
        ASSERT_NE(Current<CDIBTitleScreen>(), nullptr);
        EXPECT_EQ(Focused(), -1) << "nothing focused before a key";
        Before(menu + 5);
        EXPECT_EQ(Focused(), CDIBTitleScreen::kStartBtn) << "the first arrow focuses START";
        Before(onOption);
        EXPECT_EQ(Focused(), CDIBTitleScreen::kOptionBtn);

        Before(onPage0);
        CDIBOptionScreen* option = Current<CDIBOptionScreen>();
        ASSERT_NE(option, nullptr) << "Enter on OPTION opened the option screen";
        EXPECT_EQ(Focused(), -1);
        Before(onOK);
        EXPECT_EQ(Focused(), CDIBOptionScreen::kOK0) << "the first arrow focuses OK";
        Before(onBar);
        EXPECT_EQ(Focused(), CDIBOptionScreen::kTextSpeed);
        Before(moved);
        EXPECT_GT(option->GetConfig().textSpeed, textSpeed + 5) << "right held moves the bar";
        const uint8_t newSpeed = option->GetConfig().textSpeed;
        Before(onPage1);
        EXPECT_EQ(option->GetPage(), 1);
        EXPECT_EQ(Focused(), CDIBOptionScreen::kChange1) << "the focus stays on the page button";
        Before(onBlue);
        EXPECT_EQ(Focused(), CDIBOptionScreen::kColorB);
        Before(blueMoved);
        EXPECT_LT(option->GetConfigEx().chars[0].color[3], blue) << "left moves the blue bar";
        const uint8_t newBlue = option->GetConfigEx().chars[0].color[3];
        Before(onOK1);
        EXPECT_EQ(Focused(), CDIBOptionScreen::kOK1);
        Before(back);
        ASSERT_NE(Current<CDIBTitleScreen>(), nullptr) << "OK went back to the title";
        EXPECT_EQ(save->mConfig.textSpeed, newSpeed);
        EXPECT_EQ(save->mConfigEx.chars[0].color[3], newBlue);

        // The extras: nothing is unlocked in a new game, so the first arrow
        // focuses the return button; up reaches the mode button.
        Before(onOmake);
        EXPECT_EQ(Focused(), CDIBTitleScreen::kOmakeBtn);
        Before(inExtras);
        CDIBOmakeScreen* extras = Current<CDIBOmakeScreen>();
        ASSERT_NE(extras, nullptr) << "Enter on OMAKE opened the extras";
        Before(onReturn);
        EXPECT_EQ(Focused(), CDIBOmakeScreen::kReturn);
        Before(onMode);
        EXPECT_EQ(Focused(), CDIBOmakeScreen::kMode);
        Before(scenes);
        EXPECT_EQ(extras->GetScreenMode(), 1) << "Enter changed the mode";
        Before(left);
        EXPECT_NE(Current<CDIBTitleScreen>(), nullptr) << "Esc went back to the title";
        EXPECT_TRUE(gpMainWindow->GetErrorLog().empty()) << gpMainWindow->GetErrorLog().front();
    }
    std::string error;
    plat::ParseInputScript("", error);
    plat::Shutdown();
}
