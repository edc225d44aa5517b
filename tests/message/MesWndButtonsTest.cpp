// The message window's buttons that leave the window, on the screen flow:
// quick save and its failure, quick load of a slot that went bad, and the
// questions of TOTITLE (also in a scene replay) and EXIT with their answers.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "../screens/ScreenTestUtil.h"
#include "format/SnrCommandList.h"
#include "game/DIBBaseCtrl.h"
#include "message/MesWnd.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "screens/SaveLoadScreen.h"
#include "screens/ConfLayout.h"

using snrtest::File;
using snrtest::Params;

namespace {

// Raises a control's push latch as a real activation does (the byte after
// the update flag and the input type of its saved block).
void Latch(CDIBBaseCtrl* c) {
    // Round-trips the control's state through Save and Load so that only the latch byte changes;
    // Load must report that it consumed the whole block, or the test stops here.
    std::vector<uint8_t> block;
    c->Save(block);
    block[5] = 1;
    ASSERT_EQ(c->Load(block), block.size());
}

// Builds the window's pictures and layouts, then a scenario screen whose script idles with the
// window open; each test then pushes window buttons and watches the root flow.
class MesWndButtonsTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        screentest::ScreenFixture::SetUp();
        std::vector<mgd::Element> el {{0, 0, 770, 128, 0, 0}};
        // Part 0 is the 770 × 128 background; parts 1 to 72 are 10 × 10 on a row at y 140, at x (i
        // % 60) × 12, so part 61 sits at x 12 again.
        for (int i = 1; i < 73; ++i) el.push_back({int16_t((i % 60) * 12), 140, 10, 10, 0, 0});
        AddParts("GAME_P", el);
        AddPicture("NAME_P", 100, 30, [](int, int) { return 0xFF405060u; });
        // CONF01_B to CONF05_B are plain 800 × 600 backgrounds used by the question screen.
        for (int k = 1; k <= 5; ++k) AddPicture("CONF0" + std::to_string(k) + "_B", 800, 600, [](int, int) { return 0u; });
        AddParts("CONF_P", std::vector<mgd::Element>(11, mgd::Element {0, 0, 40, 20, 0, 0}));
        MesWndLayoutFile().Load();
        ConfLayoutFile().Load();
        File f;
        // The script opens the window, marks load point 0 with the ATIMES command in its load
        // table, then waits on variables 0 to 4, so the screen stays on this scene.
        f.Cmd(SnrCmd("MWO"));
        f.Cmd(SnrCmd("LPT"), Params().Num(0));
        f.loadTables[0].push_back(f.Cmd(SnrCmd("ATIMES"), Params().Num(-1)));
        f.Cmd(SnrCmd("AWAIT"), Params().Num(0).Var(0).Var(1).Var(2).Var(3).Var(4));
        AddScenario("T", f);
        mSave = gpMainWindow->GetSaveData();
        mFlow = gpMainWindow->GetRootFlow();
        SettleFlow();
        auto screen = std::make_unique<CDIBSnrScreen>(nullptr);
        const auto rec = CDIBSnrScreen::MakeRecord("T");
        ASSERT_TRUE(screen->Initialize(rec.data()));
        mScreen = screen.get();
        EffectParam cut;
        // The flow takes ownership of the released screen; mScreen stays a borrowed pointer that
        // is valid while the flow keeps it.
        ASSERT_TRUE(mFlow->ChangeScreen(&cut, nullptr, nullptr, screen.release(), false));
        SettleFlow();
        for (int i = 0; i < 30; ++i) FlowFrame();  // the window opens
        ASSERT_TRUE(mScreen->GetMesWnd()->IsOpen());
    }
    // Pushes window button `id` and runs the frames until it has acted.
    void Push(int id) {
        Latch(mScreen->GetMesWnd()->GetCtrl(id));
        FlowFrame();
        FlowFrame();
    }
    // Returns null whenever the current screen is not the question screen, since dynamic_cast
    // fails.
    CDIBConfScreen* Conf() { return dynamic_cast<CDIBConfScreen*>(mFlow->GetCurrentScreen()); }

    CSaveData* mSave = nullptr;
    CRootFlow* mFlow = nullptr;
    CDIBSnrScreen* mScreen = nullptr;
};

TEST_F(MesWndButtonsTest, QuickLoadOfASlotThatWentBadIsToldAndTheStoryStays) {
    Push(CDIBMesWnd::kQSaveBtn);
    // The quick load button is only tested once slot 0 exists and the button is enabled.
    ASSERT_TRUE(testutil::Exists(gpMainWindow->GetSaveData()->GetSlotPath(0)));
    ASSERT_TRUE(mScreen->GetMesWnd()->GetCtrl(CDIBMesWnd::kQLoadBtn)->IsEnable());
    // Cutting the saved file to 3000 bytes makes the slot unreadable while the file still exists.
    std::filesystem::resize_file(gpMainWindow->GetSaveData()->GetSlotPath(0), 3000);
    Push(CDIBMesWnd::kQLoadBtn);
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find(CDIBSaveLoadScreen::kLoadFailed), std::string::npos);
    EXPECT_FALSE(gpMainWindow->IsForceClose());
    EXPECT_FALSE(mFlow->IsChanging());
    EXPECT_EQ(mFlow->GetCurrentScreen(), mScreen);
    EXPECT_FALSE(mScreen->GetMesWnd()->GetCtrl(CDIBMesWnd::kQLoadBtn)->IsEnable());
}

TEST_F(MesWndButtonsTest, AFailedQuickSaveIsToldAndKeepsTheOldFile) {
    Push(CDIBMesWnd::kQSaveBtn);
    const std::string before = testutil::ReadFile(gpMainWindow->GetSaveData()->GetSlotPath(0));
    // Changing a value makes the second save differ from the first, so an unchanged file proves
    // the old one was kept.
    mSave->mValues[0] = 77;
    const pid_t pid = fork();
    // In the child, files are limited to 4096 bytes and SIGXFSZ is ignored, so the oversized write
    // fails with an error instead of killing the process; the result goes back only through the
    // exit code.
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &r);
        Push(CDIBMesWnd::kQSaveBtn);
        const auto& log = gpMainWindow->GetErrorLog();
        const bool told = !log.empty() && log.back().find(CDIBSaveLoadScreen::kSaveFailed) != std::string::npos;
        _exit(told && mFlow->GetCurrentScreen() == mScreen && !gpMainWindow->IsForceClose() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent reads slot 0 after the child ends and expects the bytes of the first save.
    EXPECT_EQ(testutil::ReadFile(gpMainWindow->GetSaveData()->GetSlotPath(0)), before);
}

TEST_F(MesWndButtonsTest, TitleAndExitAskTheirQuestionAndNoComesBack) {
    struct Case {
        const char* what;
        int button;
        bool replay;
        int32_t question;
    };
    const Case cases[] = {
        {"TOTITLE", CDIBMesWnd::kToTitleBtn, false, CDIBConfScreen::kAskTitle},
        {"TOTITLE in a replay", CDIBMesWnd::kToTitleBtn, true, CDIBConfScreen::kAskReplayEnd},
        {"EXIT", CDIBMesWnd::kExitBtn, false, CDIBConfScreen::kAskEnd},
    };
    for (const Case& c : cases) {
        // The replay flag decides which question TOTITLE asks.
        mSave->mReplay = c.replay;
        Push(c.button);
        SettleFlow();
        CDIBConfScreen* conf = Conf();
        ASSERT_NE(conf, nullptr) << c.what;
        EXPECT_EQ(conf->GetQuestion(), c.question) << c.what;
        // Cancel must bring the scenario screen back, so the next case starts from the same state.
        conf->OnCtrlCancel();
        SettleFlow();
        EXPECT_EQ(mFlow->GetCurrentScreen(), mScreen) << c.what;
    }
    mSave->mReplay = false;
    // Yes to EXIT: a change to no screen, which ends the program.
    Push(CDIBMesWnd::kExitBtn);
    SettleFlow();
    ASSERT_NE(Conf(), nullptr);
    // OK on EXIT starts a change whose next screen is null.
    Conf()->OnCtrlOK();
    EXPECT_TRUE(mFlow->IsChanging());
    EXPECT_EQ(mFlow->GetNextScreen(), nullptr);
}

}  // namespace
