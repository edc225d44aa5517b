// The confirmation screen: how each way of answering reaches the asker (once,
// with its reaction kind), the question picture over the asker's screen, the
// layout's separate hit-map entry, and the failures of Initialize.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ScreenTestUtil.h"
#include "format/SnrCommandList.h"
#include "game/DIBBaseCtrl.h"
#include "image/DIBImage.h"
#include "screens/ConfScreen.h"
#include "screens/ConfLayout.h"

using snrtest::Params;

namespace {

// Each button part is 40 by 20 pixels, and the same sizes bound the hit map's button areas, so a
// click 5 pixels inside the top-left corner lands on a button.
constexpr int kBtnW = 40, kBtnH = 20;
// The yes area spans x 240 to 279 and the no area x 420 to 459, both on rows 280 to 299.
constexpr int kYesX = 240, kNoX = 420, kBtnY = 280;

// A screen showing one colour: the asker's picture under the question.
class PlainScreen : public CDIBBaseScreen {
public:
    explicit PlainScreen(uint32_t color) : CDIBBaseScreen(nullptr), mColor(color) {}
    // The back image is filled only after the base Initialize has succeeded, so the colour covers
    // the whole picture the question is laid over.
    bool Initialize() override {
        if (!CDIBBaseScreen::Initialize()) return false;
        mpBackImage->FillFull(mColor);
        return true;
    }
    uint32_t mColor;
};

class ConfScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        screentest::ScreenFixture::SetUp();
        // Question k: its colour in a box at (100, 100), transparent elsewhere.
        for (int k = 0; k < CDIBConfScreen::kQuestionCount; ++k) {
            const uint32_t color = QuestionColor(k);
            // Pixel (150, 120) lies inside the coloured box and (600, 400) outside it, which is
            // what the blend test reads.
            AddPicture("CONF0" + std::to_string(k + 1) + "_B", 800, 600, [color](int x, int y) {
                return (x >= 100 && x < 200 && y >= 100 && y < 150) ? color : 0u;
            });
        }
        // Element 0 is a 1 by 1 placeholder; element i of 1 to 10 sits at x = i * 42 (element 3 at
        // 126), so the parts do not overlap.
        std::vector<mgd::Element> parts(11, mgd::Element {0, 0, 1, 1, 0, 0});
        for (int i = 1; i <= 10; ++i) parts[size_t(i)] = {int16_t(i * (kBtnW + 2)), 0, kBtnW, kBtnH, 0, 0};
        AddParts("CONF_P", parts);
        // Hit index 0 is the yes button, 1 the no button, and 255 means no control.
        AddHitMap("CONF_C.BMP", [](int x, int y) -> uint8_t {
            if (y < kBtnY || y >= kBtnY + kBtnH) return 255;
            if (x >= kYesX && x < kYesX + kBtnW) return 0;
            if (x >= kNoX && x < kNoX + kBtnW) return 1;
            return 255;
        });
        // The layout is loaded before any screen is made, because Make reads it; the hit-map test
        // reloads it after adding its own CONF scenario.
        ConfLayoutFile().Load();
        // The parent colour is the one the blend test expects to see outside the question box.
        mParent = std::make_unique<PlainScreen>(0xFF305070u);
        ASSERT_TRUE(mParent->Initialize());
    }
    void TearDown() override {
        mScreen.reset();
        mParent.reset();
        screentest::ScreenFixture::TearDown();
    }
    // Each question gets its own colour, so a wrong picture shows in the blend test: k = 1 gives
    // 0xFF801020 and k = 2 gives 0xFF802040.
    static uint32_t QuestionColor(int k) { return 0xFF800000u + uint32_t(k) * 0x1020u; }

    // Each call replaces the previous screen; the reaction is handed back with the answer, so the
    // tests expect the pair {7, answer}.
    bool Make(int32_t question, int32_t reaction = 7) {
        mScreen = std::make_unique<CDIBConfScreen>(mParent.get());
        return mScreen->Initialize({question, &mAsker, reaction});
    }
    void Frame() { ScreenFixture::Frame(*mScreen); }

    std::unique_ptr<PlainScreen> mParent;
    std::unique_ptr<CDIBConfScreen> mScreen;
    screentest::Asker mAsker;
};

// Raises a control's push latch as a real activation does: the next Move
// reports the push.
void Latch(CDIBBaseCtrl* c) {
    // Save, patch and Load round-trip the control's state; the check that Load consumes the whole
    // block guards the patched byte's layout.
    std::vector<uint8_t> block;
    c->Save(block);
    block[5] = 1;  // the push latch follows the update flag and the input type
    ASSERT_EQ(c->Load(block), block.size());
}

TEST_F(ConfScreenTest, EachWayOfAnsweringReachesTheAskerOnce) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int32_t answer;
    };
    const Case cases[] = {
        {"Esc", [this] { Tap(plat::VK_ESCAPE, [this] { Frame(); }); }, 0},
        {"right button", [this] { Tap(plat::VK_RBUTTON, [this] { Frame(); }); }, 0},
        {"click on yes", [this] { Click(kYesX + 5, kBtnY + 5, [this] { Frame(); }); }, 1},
        {"click on no", [this] { Click(kNoX + 5, kBtnY + 5, [this] { Frame(); }); }, 0},
        {"both buttons pushed in one frame",
         [this] {
             // With both latches raised in one frame, the asker still gets a single answer, and it
             // is yes (1).
             Latch(mScreen->GetCtrl(CDIBConfScreen::kYesBtn));
             Latch(mScreen->GetCtrl(CDIBConfScreen::kNoBtn));
             Frame();
         },
         1},
        // The keyboard starts on "no"; left, right and Tab move between the two.
        {"Tab, Enter",
         [this] {
             // The first Tab brings keyboard focus onto "no", so Enter answers 0 here.
             Tap(plat::VK_TAB, [this] { Frame(); });
             Tap(plat::VK_RETURN, [this] { Frame(); });
             Frame();
         },
         0},
        {"Tab, Right, Enter",
         [this] {
             Tap(plat::VK_TAB, [this] { Frame(); });
             Tap(plat::VK_RIGHT, [this] { Frame(); });
             Tap(plat::VK_RETURN, [this] { Frame(); });
             Frame();
         },
         1},
    };
    // Every case makes a fresh screen and runs one frame before acting, then requires exactly one
    // answer.
    for (const Case& c : cases) {
        mAsker.answers.clear();
        ASSERT_TRUE(Make(CDIBConfScreen::kAskEnd)) << c.what;
        Frame();
        c.act();
        ASSERT_EQ(mAsker.answers.size(), 1u) << c.what;
        EXPECT_EQ(mAsker.answers[0], (std::pair<int32_t, int32_t> {7, c.answer})) << c.what;
    }
}

// The expected colour is made by blending a 1 by 1 copy of the question's colour over one of the
// parent's, so the test does not depend on the blend formula.
TEST_F(ConfScreenTest, TheQuestionPictureOfTheKindIsBlendedOverTheAskersPicture) {
    for (int k = 0; k < CDIBConfScreen::kQuestionCount; ++k) {
        ASSERT_TRUE(Make(k));
        const CDIBImage* back = mScreen->GetBackImage();
        // The question's pixel blended over the asker's.
        CDIBImage over, under;
        over.Create(1, 1);
        over.FillFull(QuestionColor(k));
        under.Create(1, 1);
        under.FillFull(0xFF305070u);
        over.BltBlend(&under, 0, 0, 0, 0, 1, 1, 0xFFFFFFFF);
        EXPECT_EQ(back->GetBits()[120 * 800 + 150], under.GetBits()[0]) << k;
        EXPECT_EQ(back->GetBits()[400 * 800 + 600], 0xFF305070u) << k;  // the asker shows through
        EXPECT_EQ(mScreen->GetQuestion(), k);
    }
}

// Layout id 5 names the parts image and id 6 the hit map; setting only id 5 must leave the hit map
// at CONF_C.BMP.
TEST_F(ConfScreenTest, TheHitMapHasAnEntryOfItsOwnApartFromThePartsImage) {
    auto layout = [this](std::initializer_list<std::pair<int32_t, const char*>> texts) {
        snrtest::File f;
        for (auto [id, text] : texts) f.Cmd(SnrCmd("LAYOUT"), Params().Num(1).Num(id).Text(text));
        AddScenario("CONF", f);
        ConfLayoutFile().Load();
    };
    AddParts("OTHER_P", std::vector<mgd::Element>(11, mgd::Element {0, 0, kBtnW, kBtnH, 0, 0}));
    layout({{5, "OTHER_P"}});
    ASSERT_TRUE(Make(0));
    EXPECT_STREQ(mScreen->GetCtrl(0)->GetHitFName(), "CONF_C.BMP");
    layout({{5, "OTHER_P"}, {6, "MINE.BMP"}});
    ASSERT_TRUE(Make(0));
    EXPECT_STREQ(mScreen->GetCtrl(1)->GetHitFName(), "MINE.BMP");
}

TEST_F(ConfScreenTest, InitializeFailsWithAReport) {
    // kQuestionCount is one past the last question, so it is refused.
    EXPECT_FALSE(Make(CDIBConfScreen::kQuestionCount));
    std::filesystem::remove(mDir / "MGD/CONF03_B.MGD");
    // kAskSave needs CONF03_B, whose loss makes it fail with a report naming the picture, while
    // kAskLoad still succeeds.
    EXPECT_FALSE(Make(CDIBConfScreen::kAskSave));
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("CONF03_B"), std::string::npos) << Errors().back();
    EXPECT_TRUE(Make(CDIBConfScreen::kAskLoad));
}

}  // namespace
