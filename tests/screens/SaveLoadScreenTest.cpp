// The save/load screen over the screen flow: which slot and page buttons
// react, the slot a button stands for on each page, a save through the
// confirmation screen refreshing its caption at once, a failed save told to
// the player with the old file kept, a slot gone bad before the yes answer,
// and leaving with the cancel keys.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ScreenTestUtil.h"
#include "format/SnrCommandList.h"
#include "game/DIBBaseCtrl.h"
#include "game/DIBButtonCtrl.h"
#include "image/DIBImage.h"
#include "resource/DIBSprite.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "screens/SaveLoadScreen.h"
#include "screens/ConfLayout.h"
#include "screens/SaveLoadLayout.h"

using snrtest::Params;

namespace {

constexpr int kSlotW = 380, kSlotH = 44;

// Default layout places: return (319, 5), pages (313 + 35 k, 54), slots ten
// at x 18 and ten at x 414, y 99 + 46 k.
struct Place {
    int x, y, w, h;
};
Place PlaceOf(int id) {
    if (id == 0) return {319, 5, 30, 20};
    if (id <= 5) {
        static const int kX[5] = {313, 348, 383, 416, 449};
        return {kX[id - 1], 54, 30, 20};
    }
    const int k = id - 6;
    return {k < 10 ? 18 : 414, 99 + 46 * (k % 10), kSlotW, kSlotH};
}

// Runs `body` in a child process whose files may not grow beyond 4 KB (a
// save file is far larger, so its write fails); the child's exit code: 0
// when body returned true.
int RunWithWriteFailure(const std::function<bool()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Colours equal within the rounding of a blend (each channel within 3).
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
    for (int sh = 0; sh < 32; sh += 8) {
        const int g = int((got >> sh) & 255), w = int((want >> sh) & 255);
        if (g - w > 3 || w - g > 3)
            return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
    }
    return ::testing::AssertionSuccess();
}

class SaveLoadScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        screentest::ScreenFixture::SetUp();
        AddPicture("SL_B", 800, 600, [](int x, int) { return x < 400 ? 0x80000000u : 0u; });
        std::vector<mgd::Element> parts(45, mgd::Element {0, 0, 1, 1, 0, 0});
        for (int i = 10; i < 40; ++i) parts[size_t(i)] = {int16_t((i - 10) * 32), 0, 30, 20, 0, 0};
        for (int i = 40; i < 45; ++i) parts[size_t(i)] = {0, int16_t(24 + (i - 40) * (kSlotH + 2)), kSlotW, kSlotH, 0, 0};
        AddParts("SL_P", parts);
        AddHitMap("SL_C.BMP", [](int x, int y) -> uint8_t {
            for (int id = 0; id < 20; ++id) {
                const Place p = PlaceOf(id);
                if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return uint8_t(id);
            }
            return 255;
        });
        // The confirmation screen the slots ask through.
        for (int k = 1; k <= 5; ++k) AddPicture("CONF0" + std::to_string(k) + "_B", 800, 600, [](int, int) { return 0u; });
        AddParts("CONF_P", std::vector<mgd::Element>(11, mgd::Element {0, 0, 40, 20, 0, 0}));
        SaveLoadLayoutFile().Load();
        ConfLayoutFile().Load();
        mSave = gpMainWindow->GetSaveData();
        mFlow = gpMainWindow->GetRootFlow();
        SettleFlow();
    }
    // The screen pushed over the flow's current screen, as the message window does.
    CDIBSaveLoadScreen* Open(bool saveMode) {
        auto s = std::make_unique<CDIBSaveLoadScreen>(mFlow->GetCurrentScreen());
        EXPECT_TRUE(s->Initialize(saveMode));
        CDIBSaveLoadScreen* raw = s.get();
        EffectParam cut;
        EXPECT_TRUE(mFlow->ChangeScreen(&cut, nullptr, nullptr, s.release(), true));
        SettleFlow();
        return raw;
    }
    void Layout(std::initializer_list<std::pair<int32_t, std::vector<int32_t>>> rows) {
        snrtest::File f;
        for (const auto& [id, values] : rows) {
            Params p;
            p.Num(4).Num(id);
            for (int32_t v : values) p.Num(v);
            f.Cmd(SnrCmd("LAYOUT"), p);
        }
        AddScenario("SAVELOAD", f);
        SaveLoadLayoutFile().Load();
    }
    // A saved game in `slot` with `title` as its sub-title and a thumbnail of one colour.
    void SaveSlot(int slot, const char* title, uint32_t color) {
        mSave->SetSubTitle(title);
        mSave->SetThumbMode(30, color);
        ASSERT_TRUE(mSave->CreateSaveSum(nullptr));
        ASSERT_TRUE(mSave->SaveGame(slot));
    }
    bool Enabled(CDIBSaveLoadScreen* s, int id) { return s->GetCtrl(id)->IsEnable(); }
    // The colour of the middle of the thumbnail in state picture `state` of slot button `i`.
    uint32_t ThumbPixel(CDIBSaveLoadScreen* s, int i, int state) {
        auto* b = dynamic_cast<CDIBButtonCtrl*>(s->GetCtrl(CDIBSaveLoadScreen::kFirstSlotBtn + i));
        const CDIBSprite::Element e = b->GetCaption()->GetElement(40 + state);
        return b->GetCaption()->GetBits()[size_t(e.y + 30) * size_t(b->GetCaption()->GetWidth()) + size_t(e.x + 340)];
    }
    // Chooses slot button `i` and answers the confirmation screen.
    void ChooseAndAnswer(CDIBSaveLoadScreen* s, int i, bool yes) {
        s->OnCtrlSlot(i);
        SettleFlow();
        auto* conf = dynamic_cast<CDIBConfScreen*>(mFlow->GetCurrentScreen());
        ASSERT_NE(conf, nullptr);
        yes ? conf->OnCtrlOK() : conf->OnCtrlCancel();
        SettleFlow();
    }

    CSaveData* mSave = nullptr;
    CRootFlow* mFlow = nullptr;
};

TEST_F(SaveLoadScreenTest, LoadingWithoutASaveFolderOffersNoSlot) {
    ASSERT_FALSE(mSave->IsExistFile());
    CDIBSaveLoadScreen* s = Open(false);
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(Enabled(s, CDIBSaveLoadScreen::kFirstSlotBtn + i)) << i;
    EXPECT_TRUE(Enabled(s, CDIBSaveLoadScreen::kReturnBtn));
    EXPECT_FALSE(Enabled(s, 1));  // the page shown
    for (int id = 2; id <= 5; ++id) EXPECT_TRUE(Enabled(s, id)) << id;
    // Saving offers every slot.
    s->OnCtrlCancel();
    SettleFlow();
    s = Open(true);
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(Enabled(s, CDIBSaveLoadScreen::kFirstSlotBtn + i)) << i;
}

// Places and sizes near the int limits are held far off the screen when
// read: the slot button and its thumbnail draw without an overflow (the
// sanitizers end the test on one) and nowhere on the picture.
TEST_F(SaveLoadScreenTest, PlacesNearTheIntLimitsAreHeldFarOffTheScreen) {
    SaveSlot(0, "far", 0xFF00FF00);
    Layout({{56, {INT32_MAX, INT32_MIN}}, {242, {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX}}});
    EXPECT_EQ(GetSaveLoadLayout().thumb[0], -kLayoutCoordLimit);
    EXPECT_EQ(GetSaveLoadLayout().thumb[3], kLayoutCoordLimit);
    CDIBSaveLoadScreen* s = Open(false);
    int32_t x = 0, y = 0;
    s->GetCtrl(6)->GetPos(x, y);
    EXPECT_EQ(x, kLayoutCoordLimit);
    EXPECT_EQ(y, -kLayoutCoordLimit);
    for (int i = 0; i < 10; ++i) FlowFrame();
    EXPECT_TRUE(Enabled(s, 6));
    EXPECT_TRUE(Errors().empty());
}

// A slot that is a FIFO (or a stalled mount's file) shows as empty at once:
// opening it waited for a writer and hung the load screen.
TEST_F(SaveLoadScreenTest, ASlotThatIsAFifoShowsEmptyAtOnce) {
    SaveSlot(0, "real", 0xFF00FF00);
    ASSERT_EQ(::mkfifo((gpMainWindow->GetInstallPath() + "SAVE/GAME01.SAV").c_str(), 0644), 0);
    const auto t0 = std::chrono::steady_clock::now();
    CDIBSaveLoadScreen* s = Open(false);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_TRUE(Enabled(s, CDIBSaveLoadScreen::kFirstSlotBtn));
    EXPECT_FALSE(Enabled(s, CDIBSaveLoadScreen::kFirstSlotBtn + 1));
}

TEST_F(SaveLoadScreenTest, PageButtonsFollowThePageCountAndThePageShown) {
    Layout({{210, {3, 14}}});
    CDIBSaveLoadScreen* s = Open(true);
    struct Case {
        int page;
        bool enabled[5];
    };
    const Case cases[] = {{0, {false, true, true, false, false}},
                          {2, {true, true, false, false, false}},
                          {4, {true, true, false, false, false}}};  // no page 4: nothing changes
    for (const Case& c : cases) {
        s->OnCtrlPage(c.page);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(Enabled(s, 1 + k), c.enabled[k]) << c.page << " " << k;
    }
}

TEST_F(SaveLoadScreenTest, Slot14IsTheFirstSlotOfPage1) {
    SaveSlot(14, "fifteen", 0xFF00FF00);
    CDIBSaveLoadScreen* s = Open(false);
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(Enabled(s, 6 + i)) << i;
    // A click on page button 2, then on the first slot.
    Click(360, 60, [&] { FlowFrame(); });
    EXPECT_EQ(s->GetPage(), 1);
    EXPECT_TRUE(Enabled(s, 6));
    EXPECT_TRUE(Near(ThumbPixel(s, 0, 2), 0xFF00FF00u));  // state 2 shows the thumbnail untinted
    Click(30, 110, [&] { FlowFrame(); });
    EXPECT_EQ(s->GetSlot(), 14);
    SettleFlow();
    auto* conf = dynamic_cast<CDIBConfScreen*>(mFlow->GetCurrentScreen());
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->GetQuestion(), CDIBConfScreen::kAskLoad);
}

TEST_F(SaveLoadScreenTest, ASaveRefreshesItsCaptionAtOnceAndNoKeepsTheSlot) {
    CDIBSaveLoadScreen* s = Open(true);
    mSave->SetSubTitle("new");
    mSave->SetThumbMode(30, 0xFF2040E0);
    ASSERT_TRUE(mSave->CreateSaveSum(nullptr));
    ChooseAndAnswer(s, 2, false);
    EXPECT_EQ(mFlow->GetCurrentScreen(), s);
    EXPECT_FALSE(testutil::Exists(gpMainWindow->GetSaveData()->GetSlotPath(2)));
    ChooseAndAnswer(s, 2, true);
    EXPECT_EQ(mFlow->GetCurrentScreen(), s);
    char title[64];
    ASSERT_TRUE(mSave->GetSubTitle(2, title, nullptr, nullptr));
    EXPECT_STREQ(title, "new");
    EXPECT_TRUE(Near(ThumbPixel(s, 2, 2), 0xFF2040E0u));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(SaveLoadScreenTest, AFailedSaveIsToldAndKeepsTheOldFile) {
    SaveSlot(3, "old", 0xFF808080);
    const std::string before = testutil::ReadFile(gpMainWindow->GetSaveData()->GetSlotPath(3));
    CDIBSaveLoadScreen* s = Open(true);
    mSave->SetSubTitle("new");
    const int code = RunWithWriteFailure([&] {
        ChooseAndAnswer(s, 3, true);
        const auto& log = gpMainWindow->GetErrorLog();
        const bool told = !log.empty() && log.back().find(CDIBSaveLoadScreen::kSaveFailed) != std::string::npos;
        // The game goes on: back on the save screen, the slot as it was.
        return told && mFlow->GetCurrentScreen() == s && !gpMainWindow->IsForceClose();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(testutil::ReadFile(gpMainWindow->GetSaveData()->GetSlotPath(3)), before);
}

TEST_F(SaveLoadScreenTest, ASlotThatWentBadBeforeTheAnswerIsNotLoaded) {
    SaveSlot(1, "one", 0xFF808080);
    CDIBSaveLoadScreen* s = Open(false);
    ASSERT_TRUE(Enabled(s, 7));
    // Cut short after the captions were drawn.
    std::filesystem::resize_file(gpMainWindow->GetSaveData()->GetSlotPath(1), 1000);
    ChooseAndAnswer(s, 1, true);
    EXPECT_EQ(mFlow->GetCurrentScreen(), s);
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find(CDIBSaveLoadScreen::kLoadFailed), std::string::npos);
    EXPECT_FALSE(Enabled(s, 7));  // now shown as empty
    EXPECT_FALSE(gpMainWindow->IsForceClose());
}

TEST_F(SaveLoadScreenTest, EscAndTheReturnButtonLeave) {
    for (int way = 0; way < 2; ++way) {
        CDIBBaseScreen* below = mFlow->GetCurrentScreen();
        Open(true);
        if (way == 0)
            Tap(plat::VK_ESCAPE, [&] { FlowFrame(); });
        else
            Click(325, 10, [&] { FlowFrame(); });
        SettleFlow();
        EXPECT_EQ(mFlow->GetCurrentScreen(), below) << way;
    }
}

}  // namespace
