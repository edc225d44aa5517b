// The example screen of docs/development.md ("Adding a screen") in a whole
// engine: a sixth entry of the title menu, given by the game's TITLE layout,
// opens the chapter select through its row of the screen table; Esc goes back
// to the menu, and a chapter starts its story in place of the title.

#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "format/SnrCommandList.h"
#include "game/BackBuffer.h"
#include "game/RootFlow.h"
#include "game/ScreenTable.h"
#include "image/DIBImage.h"
#include "format/SnrBuffer.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "screens/TitleScreen.h"
#include "screens/example/ChapterScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"

namespace {

constexpr int kBtnW = 80, kBtnH = 30;
constexpr int kMenuX = 621, kMenuY0 = 373, kMenuStep = 35;  // six entries fit where five were
constexpr int kChapterX = 100, kChapterY0 = 200, kChapterStep = 60;
constexpr uint32_t kChapterBack = 0xFF203040u;

// A parts picture: part 0 a `w0` × `h0` picture, then `buttons` buttons of
// five 80 × 30 state parts each.
std::vector<uint8_t> Parts(int w0, int h0, int buttons) {
    const int w = 5 * kBtnW, h = h0 + buttons * kBtnH;
    std::vector<uint32_t> px(size_t(w) * h, 0xFFC0C0C0u);
    std::vector<mgd::Element> el {{0, 0, int16_t(w0), int16_t(h0), 0, 0}};
    for (int b = 0; b < buttons; ++b)
        for (int s = 0; s < 5; ++s) el.push_back({int16_t(s * kBtnW), int16_t(h0 + b * kBtnH), kBtnW, kBtnH, 0, 0});
    std::vector<uint8_t> data;
    EXPECT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
    return mgd::BuildFile(w, h, mgd::kRaw, data, el, 4);
}

// A column of `count` 80 × 30 buttons from (x, y0), `step` apart: region = index.
auto Column(int x, int y0, int step, int count) {
    return [=](int px, int py) {
        for (int b = 0; b < count; ++b)
            if (px >= x && px < x + kBtnW && py >= y0 + b * step && py < y0 + b * step + kBtnH) return b;
        return 255;
    };
}

class ChapterScreenTest : public support::EngineFixture {
protected:
    ChapterScreenTest() { mRun = RunOptions {}; }  // the game starts on its title

    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        // The title: its pictures, six buttons and a menu of six entries.
        for (const char* name : {"TITLE01", "TITLE02", "TITLE"})
            AddPicture(name, 800, 600, [](int, int) { return 0xFF506070u; });
        AddFile("MGD/TITLE_P.MGD", Parts(100, 40, 6));
        AddHitMap("TITLE_C.BMP", Column(kMenuX, kMenuY0, kMenuStep, 6));
        const char* entries[] = {"START", "LOAD", "OPTION", "OMAKE", "END", "CHAPTER"};
        snrtest::File title;
        for (int i = 0; i < 6; ++i) {
            title.Cmd(SnrCmd("LAYOUT"), snrtest::Params().Num(0).Num(5).Num(i).Num(-1).Text(entries[i]));
            const int32_t posId = i < 5 ? 20 + i : 120 + i;  // the sixth entry's rows are 105, 125, 145, 165
            title.Cmd(SnrCmd("LAYOUT"), snrtest::Params().Num(0).Num(posId).Num(kMenuX).Num(kMenuY0 + i * kMenuStep));
        }
        AddScenario("TITLE", title);
        // The chapter select: its picture, two chapters and their stories.
        AddPicture("CHAPTER_B", 800, 600, [](int, int) { return kChapterBack; });
        AddFile("MGD/CHAPTER_P.MGD", Parts(10, 10, 2));
        AddHitMap("CHAPTER_C.BMP", Column(kChapterX, kChapterY0, kChapterStep, 2));
        snrtest::File chapters;
        for (int i = 0; i < 2; ++i)
            chapters.Cmd(SnrCmd("LAYOUT"), snrtest::Params().Num(90).Num(10).Num(i).Num(kChapterX)
                                               .Num(kChapterY0 + i * kChapterStep).Text(i == 0 ? "CH1" : "CH2"));
        AddScenario("CHAPTER", chapters);
        AddFile("MSD/CH1.MSD", testutil::ReadFile(mDir / "MSD/START.MSD"));
        AddFile("MSD/CH2.MSD", testutil::ReadFile(mDir / "MSD/START.MSD"));
        EngineFixture::SetUp();
        // The game's own screen joins the table (an engine screen has its row
        // in src/shell/SystemScreens.cpp instead).
        gpMainWindow->GetScreenTable()->Add(ChapterScreenRow());
    }
    void TearDown() override {
        plat::SetKeyState(plat::VK_LBUTTON, false);
        plat::SetKeyState(plat::VK_ESCAPE, false);
        EngineFixture::TearDown();
    }
    void AddFile(const std::string& path, const std::string& text) {
        EngineFixture::AddFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    using EngineFixture::AddFile;

    void Frame() {
        const int32_t ahead = int32_t(plat::Now() - gpMainWindow->GetLastTime());
        if (ahead < 30) plat::WaitMessage(uint32_t(30 - ahead));
        gpMainWindow->OnIdle();
    }
    template <class Pred>
    bool RunUntil(Pred done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return false;
    }
    CDIBBaseScreen* Current() const { return gpMainWindow->GetRootFlow()->GetCurrentScreen(); }
    bool Settled() const { return !gpMainWindow->GetRootFlow()->IsChanging(); }
    template <class T>
    bool On() const {
        return Settled() && dynamic_cast<T*>(Current()) != nullptr;
    }
    void ClickAt(int x, int y) {
        plat::SetCursorPos(x, y);
        Frame();
        plat::SetKeyState(plat::VK_LBUTTON, true);
        Frame();
        plat::SetKeyState(plat::VK_LBUTTON, false);
        Frame();
        Frame();
    }
    void ToMenu() {
        ASSERT_TRUE(RunUntil([&] {
            auto* t = dynamic_cast<CDIBTitleScreen*>(Current());
            return Settled() && t && t->GetState() == CDIBTitleScreen::kMenu;
        }));
        for (int i = 0; i < 20; ++i) Frame();  // the input's quiet time after the start
    }
};

}  // namespace

TEST_F(ChapterScreenTest, TheTitleMenuOpensTheNewScreenWhichLeadsBackOrIntoAChapter) {
    ToMenu();
    ClickAt(kMenuX + kBtnW / 2, kMenuY0 + 5 * kMenuStep + kBtnH / 2);  // the sixth entry
    ASSERT_TRUE(RunUntil([&] { return On<CChapterScreen>(); }))
        << "the chapter select did not open" << (Errors().empty() ? "" : ": " + Errors().back());
    for (int i = 0; i < 5; ++i) Frame();
    const uint32_t shown = gpMainWindow->GetBackBuffer()->GetImage()->GetBits()[20 * 800 + 700];
    for (int shift : {0, 8, 16})  // the picture blended opaque: within a step per channel
        EXPECT_NEAR(int(shown >> shift & 0xFF), int(kChapterBack >> shift & 0xFF), 2) << "its picture is shown";

    plat::SetKeyState(plat::VK_ESCAPE, true);
    Frame();
    plat::SetKeyState(plat::VK_ESCAPE, false);
    ASSERT_TRUE(RunUntil([&] { return On<CDIBTitleScreen>(); })) << "Esc did not go back to the menu";

    plat::SetCursorPos(10, 10);
    for (int i = 0; i < 20; ++i) Frame();
    ClickAt(kMenuX + kBtnW / 2, kMenuY0 + 5 * kMenuStep + kBtnH / 2);
    ASSERT_TRUE(RunUntil([&] { return On<CChapterScreen>(); }))
        << typeid(*Current()).name() << " " << dynamic_cast<CDIBTitleScreen*>(Current())->GetState();
    for (int i = 0; i < 20; ++i) Frame();
    ClickAt(kChapterX + kBtnW / 2, kChapterY0 + kChapterStep + kBtnH / 2);  // the second chapter
    ASSERT_TRUE(RunUntil([&] { return On<CDIBSnrBaseScreen>(); })) << "the chapter's story did not start";
    auto* story = dynamic_cast<CDIBSnrBaseScreen*>(Current());
    ASSERT_NE(story->GetBuffer(), nullptr);
    EXPECT_STREQ(story->GetBuffer()->GetName(), "CH2");
    EXPECT_EQ(gpMainWindow->GetRootFlow()->GetStackCount(), 0) << "the story replaces the title";
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ChapterScreenTest, ACheckerSeesTheNewScreensLayoutRows) {
    // The table's layout tables tell which rows name files, new screens' too.
    CSnrBuffer file;
    file.Initialize();
    ASSERT_TRUE(file.Read("CHAPTER"));
    std::vector<std::string> names;
    for (const LayoutFileName& n : ChapterLayoutFile().DescribeRows().FileNames(file)) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string> {"CH1", "CH2"}));
}
