// The title screen in a whole engine on the virtual clock: the cold-start
// timeline (opening, two picture fades, the logo zoom, buttons dead until
// its end), clicks finishing only the running step, the return from the
// story straight to the menu, the idle return to the opening, END's answers
// and the report of missing pictures.

#include <gtest/gtest.h>

#include <cstdint>

#include "TestUtil.h"
#include "format/LayoutTable.h"
#include "format/SnrCommandList.h"
#include "game/DIBBaseCtrl.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "screens/TitleScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"

namespace {

constexpr int kLogoW = 100, kLogoH = 40, kBtnW = 80, kBtnH = 30;
// Default button places of the layout.
constexpr int kBtnX = 621, kBtnY0 = 373, kBtnStep = 45;

class TitleScreenTest : public support::EngineFixture {
protected:
    TitleScreenTest() { mRun = RunOptions {}; }  // the game starts on its title

    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());  // the folders the files go into
        AddTitleFiles();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        plat::SetKeyState(plat::VK_LBUTTON, false);
        EngineFixture::TearDown();
    }

    // The three pictures, the parts image (logo 100 × 40, buttons 80 × 30)
    // and the buttons' hit map at the layout's default places.
    void AddTitleFiles() {
        if (mWithPictures) AddPicture("TITLE01", 800, 600, [](int, int) { return 0xFF102030u; });
        AddPicture("TITLE02", 800, 600, [](int, int) { return 0xFF304050u; });
        AddPicture("TITLE", 800, 600, [](int, int) { return 0xFF506070u; });
        const int w = 5 * kBtnW, h = kLogoH + 5 * kBtnH;
        std::vector<uint32_t> px(size_t(w) * h, 0xFFC0C0C0u);
        std::vector<mgd::Element> el {{0, 0, kLogoW, kLogoH, 0, 0}};
        for (int b = 0; b < 5; ++b)
            for (int s = 0; s < 5; ++s) el.push_back({int16_t(s * kBtnW), int16_t(kLogoH + b * kBtnH), kBtnW, kBtnH, 0, 0});
        std::vector<uint8_t> data;
        ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
        AddFile("MGD/TITLE_P.MGD", mgd::BuildFile(w, h, mgd::kRaw, data, el, 4));
        if (!mLayoutRows.empty() || !mMenu.empty()) {
            snrtest::File f;
            for (const std::vector<int32_t>& row : mLayoutRows) {
                snrtest::Params p;
                for (int32_t v : row) p.Num(v);
                f.Cmd(SnrCmd("LAYOUT"), p);
            }
            for (size_t i = 0; i < mMenu.size(); ++i)
                f.Cmd(SnrCmd("LAYOUT"), snrtest::Params().Num(0).Num(5).Num(int32_t(i)).Num(-1).Text(mMenu[i]));
            AddScenario("TITLE", f);
        }
        AddHitMap("TITLE_C.BMP", [](int x, int y) {
            for (int b = 0; b < 5; ++b)
                if (x >= kBtnX && x < kBtnX + kBtnW && y >= kBtnY0 + b * kBtnStep && y < kBtnY0 + b * kBtnStep + kBtnH)
                    return b;
            return 255;
        });
    }

    // One frame `ms` after the last one.
    void Frame(uint32_t ms = 30) {
        const int32_t ahead = int32_t(plat::Now() - gpMainWindow->GetLastTime());
        if (int32_t(ms) > ahead) plat::WaitMessage(ms - uint32_t(ahead));
        gpMainWindow->OnIdle();
    }
    CRootFlow* Flow() const { return gpMainWindow->GetRootFlow(); }
    CDIBTitleScreen* Title() const { return dynamic_cast<CDIBTitleScreen*>(Flow()->GetCurrentScreen()); }
    // Frames until `done` holds (at most `limit`); the frames it took.
    template <class Pred>
    int RunUntil(Pred done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frame();
        }
        ADD_FAILURE() << "condition not reached in " << limit << " frames";
        return limit;
    }
    // A click (press one frame, release the next) at the middle of button b.
    void ClickButton(int b) {
        plat::SetCursorPos(kBtnX + kBtnW / 2, kBtnY0 + b * kBtnStep + kBtnH / 2);
        Frame();
        plat::SetKeyState(plat::VK_LBUTTON, true);
        Frame();
        plat::SetKeyState(plat::VK_LBUTTON, false);
        Frame();
        Frame();  // the owner sees the push in the frame after the release
    }
    // A click in the middle of the picture, away from the buttons (clicks
    // outside the picture are not seen).
    void Click() {
        plat::SetCursorPos(400, 300);
        plat::SetKeyState(plat::VK_LBUTTON, true);
        Frame();
        plat::SetKeyState(plat::VK_LBUTTON, false);
    }
    bool InStep(int32_t state, int32_t step) const {
        CDIBTitleScreen* t = Title();
        return t && !Flow()->IsChanging() && t->GetState() == state && t->GetStep() == step;
    }

    bool mWithPictures = true;  // false: the first title picture is missing
    std::vector<std::vector<int32_t>> mLayoutRows;  // a TITLE layout file's rows (section first), when any
    std::vector<const char*> mMenu;                 // its menu entries, when any
};

}  // namespace

TEST_F(TitleScreenTest, ColdStartPlaysOpeningPicturesAndLogoBeforeTheButtonsReact) {
    // The opening is pushed over the title through black with 1 ms fades on the first run.
    RunUntil([&] { return Title() && Flow()->IsChanging(); });
    EXPECT_EQ(Flow()->GetOverlap()->GetDuration(), 1);
    EXPECT_TRUE(Flow()->IsTwoStage());
    // Back from the opening: the first picture fades into the second in 1000 ms.
    RunUntil([&] { return InStep(CDIBTitleScreen::kNames, 1); });
    EXPECT_EQ(Title()->GetOverlap()->GetType(), CDIBOverlap::kFade);
    EXPECT_EQ(Title()->GetOverlap()->GetDuration(), 1000);
    EXPECT_FALSE(Title()->IsLogoShown());
    const int fade1 = RunUntil([&] { return Title()->GetStep() == 2; });
    // Then the second into the menu picture, also 1000 ms.
    EXPECT_EQ(Title()->GetOverlap()->GetDuration(), 1000);
    EXPECT_EQ(Title()->GetImageNo(), CDIBTitleScreen::kMenuPicture);
    const int fade2 = RunUntil([&] { return Title()->GetStep() == 11; });
    EXPECT_NEAR(fade1 * 30, 1000, 90);
    EXPECT_NEAR(fade2 * 30, 1000, 120);
    // The logo zooms in for 1000 ms from a larger, transparent logo.
    EXPECT_TRUE(Title()->IsLogoShown());
    EXPECT_EQ(Title()->GetLogoMotion().kind, 1);
    EXPECT_EQ(Title()->GetLogoMotion().duration, 1000);
    for (int i = 0; i < 10; ++i) Frame();
    const VertexSet mid = Title()->GetLogoVertex();
    EXPECT_GT(mid.x[1] - mid.x[0], kLogoW);
    EXPECT_LT(mid.x[0], 14);
    EXPECT_LT(mid.value >> 24, 255u);
    EXPECT_GT(mid.value >> 24, 0u);
    const int zoom = RunUntil([&] { return Title()->GetState() == CDIBTitleScreen::kMenu; }) + 10;
    EXPECT_NEAR(zoom * 30, 1000, 90);
    // At rest: natural size at (14, 9), opaque; now START starts the story.
    const VertexSet rest = Title()->GetLogoVertex();
    EXPECT_EQ(rest.x[0], 14);
    EXPECT_EQ(rest.y[0], 9);
    EXPECT_EQ(rest.x[1] - rest.x[0] + 1, kLogoW);  // corners are inclusive
    EXPECT_EQ(rest.value, 0xFFFFFFFFu);
    ClickButton(CDIBTitleScreen::kStartBtn);
    ASSERT_TRUE(Flow()->IsChanging());
    EXPECT_NE(Flow()->GetNextScreen(), nullptr);
    EXPECT_EQ(Flow()->GetStackCount(), 0);  // the story replaces the title
    EXPECT_EQ(Flow()->GetOverlap()->GetDuration(), 1000);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(TitleScreenTest, AClickFinishesOnlyTheRunningTransition) {
    RunUntil([&] { return InStep(CDIBTitleScreen::kNames, 1); });
    Frame();
    ASSERT_EQ(Title()->GetStep(), 1);
    ASSERT_LT(Title()->GetOverlap()->GetElapsed(), 1000);
    Click();  // the first fade jumps to its end
    EXPECT_EQ(Title()->GetOverlap()->GetElapsed(), Title()->GetOverlap()->GetDuration());
    Frame();
    Frame();
    // The second fade started and runs at its own pace.
    ASSERT_EQ(Title()->GetStep(), 2);
    EXPECT_TRUE(Title()->GetOverlap()->IsActive());
    EXPECT_LT(Title()->GetOverlap()->GetElapsed(), 100);
    // A click on START during the logo zoom finishes the zoom, and START stays dead.
    RunUntil([&] { return Title()->GetStep() == 11; });
    Frame();
    ClickButton(CDIBTitleScreen::kStartBtn);
    EXPECT_EQ(Title()->GetState(), CDIBTitleScreen::kMenu);
    EXPECT_FALSE(Flow()->IsChanging()) << "START reacted to a click made during the zoom";
}

TEST_F(TitleScreenTest, BackFromTheStoryStartsAtTheMenuWithTheLogo) {
    RunUntil([&] { return Title() != nullptr; });
    std::unique_ptr<CDIBBaseScreen> back = gpMainWindow->CreateTitleScreen();
    ASSERT_NE(back, nullptr);
    auto* title = dynamic_cast<CDIBTitleScreen*>(back.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetState(), CDIBTitleScreen::kMenu);
    EXPECT_TRUE(title->IsLogoShown());
    EXPECT_TRUE(title->IsDrawOn());
    EffectParam cut;
    cut.SetKind(CDIBOverlap::kBlt);
    cut.SetValue(1);
    ASSERT_TRUE(Flow()->ChangeScreen(&cut, nullptr, nullptr, back.release(), false));
    RunUntil([&] { return Title() == title && !Flow()->IsChanging(); });
    // The buttons react at once (once the input's quiet time after the start is over).
    Frame(600);
    ClickButton(CDIBTitleScreen::kStartBtn);
    EXPECT_TRUE(Flow()->IsChanging());
}

TEST_F(TitleScreenTest, IdleOnTheMenuPlaysTheOpeningAgainWithItsTimes) {
    RunUntil([&] { return Title() && Title()->GetState() == CDIBTitleScreen::kMenu; }, 400);
    // Input does not count as activity; the opening returns after 125 s.
    int frames = 0;
    while (Title() && Title()->GetState() == CDIBTitleScreen::kMenu && frames < 3000) {
        Frame(60);
        ++frames;
        if (frames == 100) ClickButton(CDIBTitleScreen::kLoadBtn);  // no load screen: nothing happens
    }
    EXPECT_NEAR(frames * 60, 125000, 240);
    Frame();
    ASSERT_TRUE(Flow()->IsChanging());
    EXPECT_EQ(Flow()->GetStackCount(), 0);  // pushed when the change completes
    EXPECT_EQ(Flow()->GetOverlap()->GetDuration(), 1000);
    EXPECT_TRUE(Flow()->IsTwoStage());
}

TEST_F(TitleScreenTest, EndAnswersCloseOrReturnToTheMenu) {
    RunUntil([&] { return Title() && Title()->GetState() == CDIBTitleScreen::kMenu; }, 400);
    CDIBTitleScreen* title = Title();
    // The question screen is pushed over the title; "no" returns with 300 ms.
    auto question = std::make_unique<CDIBBaseScreen>(title);
    ASSERT_TRUE(question->Initialize());
    EffectParam cut;
    cut.SetKind(CDIBOverlap::kBlt);
    cut.SetValue(1);
    ASSERT_TRUE(Flow()->ChangeScreen(&cut, nullptr, nullptr, question.release(), true));
    RunUntil([&] { return !Flow()->IsChanging(); });
    title->Reaction(1, 1);  // another asker's answer number: ignored
    EXPECT_FALSE(Flow()->IsChanging());
    title->Reaction(0, 0);
    ASSERT_TRUE(Flow()->IsChanging());
    EXPECT_EQ(Flow()->GetNextScreen(), title);
    EXPECT_EQ(Flow()->GetOverlap()->GetDuration(), 300);
    RunUntil([&] { return !Flow()->IsChanging(); });
    // "yes" changes to no screen with 1000 ms: the program ends.
    title->Reaction(0, 1);
    ASSERT_TRUE(Flow()->IsChanging());
    EXPECT_EQ(Flow()->GetNextScreen(), nullptr);
    EXPECT_EQ(Flow()->GetOverlap()->GetDuration(), 1000);
}

namespace {
class TitleWithoutPicturesTest : public TitleScreenTest {
protected:
    TitleWithoutPicturesTest() { mWithPictures = false; }
};
}  // namespace

TEST_F(TitleWithoutPicturesTest, AMissingPictureIsReportedAndTheGameCloses) {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors().front().find("CDIBTitleScreen"), std::string::npos) << Errors().front();
    EXPECT_NE(Errors().front().find("TITLE01"), std::string::npos) << Errors().front();
    EXPECT_TRUE(gpMainWindow->IsForceClose());
}

namespace {
// Places near the int limits: held far off the screen when read, so the
// vertex and hit-test arithmetic neither overflows nor wraps the buttons
// back onto the picture (under the sanitizers, an overflow ends the test).
class TitleFarPlacesTest : public TitleScreenTest {
protected:
    TitleFarPlacesTest() {
        mLayoutRows = {{0, 20, INT32_MAX, INT32_MIN},
                       {0, 21, INT32_MIN, INT32_MAX},
                       {0, 50, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1000}};
    }
};
}  // namespace

TEST_F(TitleFarPlacesTest, PlacesNearTheIntLimitsAreHeldFarOffTheScreen) {
    RunUntil([&] { return Title() && Title()->GetState() == CDIBTitleScreen::kMenu; });
    int32_t x = 0, y = 0;
    Title()->GetCtrl(0)->GetPos(x, y);
    EXPECT_EQ(x, kLayoutCoordLimit);
    EXPECT_EQ(y, -kLayoutCoordLimit);
    Title()->GetCtrl(1)->GetPos(x, y);
    EXPECT_EQ(x, -kLayoutCoordLimit);
    EXPECT_EQ(y, kLayoutCoordLimit);
    for (int i = 0; i < 40; ++i) Frame();
    const VertexSet logo = Title()->GetLogoVertex();
    EXPECT_LE(logo.x[1], -kLayoutCoordLimit + kLogoW) << "the logo stays off the picture";
    // The hit map still answers for the buttons: START starts the story.
    ClickButton(CDIBTitleScreen::kStartBtn);
    EXPECT_TRUE(Flow()->IsChanging());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

namespace {
// A menu of the game's own: fewer entries, one of them a slip.
class TitleOwnMenuTest : public TitleScreenTest {
protected:
    TitleOwnMenuTest() { mMenu = {"START", "END", "NOWHERE"}; }
};
}  // namespace

TEST_F(TitleOwnMenuTest, TheLayoutsEntriesAreTheMenuAndANameOfNoScreenIsReported) {
    RunUntil([&] { return Title() && Title()->GetState() == CDIBTitleScreen::kMenu; });
    for (int id = 0; id < 5; ++id) EXPECT_EQ(Title()->GetCtrl(id) != nullptr, id < 3) << "button " << id;
    Frame(600);
    ClickButton(2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors().front().find("NOWHERE"), std::string::npos) << Errors().front();
    EXPECT_FALSE(Flow()->IsChanging()) << "the menu stays";
    EXPECT_FALSE(gpMainWindow->IsForceClose());
    ClickButton(0);  // START, as the classic first entry
    EXPECT_TRUE(Flow()->IsChanging());
}
