// The option screen on a headless main window: OK and cancel with the save
// data's settings, what cancel undoes at once, the effect-speed buttons, the
// character wrap, the voice check boxes of a character without a voice
// switch, one push per frame, silent test sounds and the layout's bad entries.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "format/SnrCommandList.h"
#include "game/DIBButtonCtrl.h"
#include "game/DIBCheckCtrl.h"
#include "game/DIBScrollCtrl.h"
#include "save/SaveData.h"
#include "screens/OptionLayout.h"
#include "screens/OptionScreen.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "support/Engine.h"

using snrtest::Params;

namespace {

// Controls whose push a test can raise directly, as a click would.
struct Latchable {
    virtual ~Latchable() = default;
    virtual void Latch() = 0;
};
template <class Base>
struct Pushable : Base, Latchable {
    using Base::Base;
    void Latch() override { this->mPushLatch = true; }
};

class TestOptionScreen : public CDIBOptionScreen {
public:
    TestOptionScreen() : CDIBOptionScreen(nullptr) {}
    CDIBBaseCtrl* MakeControl(int32_t kind, const CtrlParam* record) override {
        std::unique_ptr<CDIBBaseCtrl> c;
        if (kind == 1) c = std::make_unique<Pushable<CDIBButtonCtrl>>(this);
        if (kind == 2) c = std::make_unique<Pushable<CDIBCheckCtrl>>(this);
        if (kind == 3) c = std::make_unique<Pushable<CDIBScrollCtrl>>(this);
        if (!c || !c->Initialize(record)) return nullptr;
        AppendControl(c.get());
        return c.release();
    }
    // Raises the pushes of `ids` and runs one frame.
    void Push(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) dynamic_cast<Latchable&>(*GetCtrl(id)).Latch();
        Move();
    }
    CDIBScrollCtrl* Bar(int32_t id) { return dynamic_cast<CDIBScrollCtrl*>(GetCtrl(id)); }
    CDIBCheckCtrl* Box(int32_t id) { return dynamic_cast<CDIBCheckCtrl*>(GetCtrl(id)); }
};

class OptionScreenTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        for (const char* name : {"OPTION_B", "OPTION2"}) AddPicture(name, 800, 600, [](int, int) { return 0x80203040u; });
        AddPicture("OPTION_P", 64, 64, [](int, int) { return 0xFFFFFFFFu; });
        AddPicture("NAME", 140, 32, [](int, int) { return 0xFF102030u; });
        mSave = gpMainWindow->GetSaveData();
    }
    void TearDown() override {
        mScreen.reset();
        support::EngineFixture::TearDown();
    }
    // Reads the layout (the file "OPTION" when the test wrote one) and opens the screen.
    void Open() {
        OptionLayoutFile().Load();
        mScreen = std::make_unique<TestOptionScreen>();
        ASSERT_TRUE(mScreen->Initialize()) << (Errors().empty() ? "" : Errors().back());
    }
    // A layout file "OPTION" of LAYOUT records (section 2).
    void WriteLayout(const std::vector<Params>& records) {
        snrtest::File f;
        for (const Params& p : records) f.Cmd(SnrCmd("LAYOUT"), p);
        AddScenario("OPTION", f);
    }

    CSaveData* mSave = nullptr;
    std::unique_ptr<TestOptionScreen> mScreen;
};

TEST_F(OptionScreenTest, OkWritesTheCopiesBackAndCancelKeepsTheSavedSettings) {
    for (const bool ok : {true, false}) {
        mSave->mConfig.textSpeed = 128;
        Open();
        mScreen->Bar(CDIBOptionScreen::kTextSpeed)->SetScrollPos(200);
        mScreen->Push({CDIBOptionScreen::kTextSpeed});
        EXPECT_EQ(mScreen->GetConfig().textSpeed, 200);
        EXPECT_EQ(mSave->mConfig.textSpeed, 128) << "the copy acts only on OK";
        mScreen->Push({ok ? CDIBOptionScreen::kOK0 : CDIBOptionScreen::kCancel0});
        EXPECT_EQ(mSave->mConfig.textSpeed, ok ? 200 : 128) << (ok ? "OK" : "cancel");
    }
}

TEST_F(OptionScreenTest, CancelUndoesTheSoundChangesBeforeTheFade) {
    CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
    CSEBuffer* se = gpMainWindow->GetSEBuffer();
    Open();
    mScreen->Push({CDIBOptionScreen::kBGMOff});
    EXPECT_TRUE(bgm->IsMute());
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOptionScreen::kBGMVol)->IsEnable());
    mScreen->Bar(CDIBOptionScreen::kSEVol)->SetScrollPos(250);
    mScreen->Push({CDIBOptionScreen::kSEVol});
    EXPECT_EQ(se->GetVolume(), 250) << "heard at once";
    // The frame that cancels puts both back; the fade has not moved yet.
    mScreen->Push({CDIBOptionScreen::kCancel0});
    EXPECT_FALSE(bgm->IsMute());
    EXPECT_EQ(se->GetVolume(), mSave->mConfig.seVolume);
    EXPECT_EQ(mSave->mConfig.bgmOn, 1);
}

TEST_F(OptionScreenTest, EffectSpeedButtonsSetFrameSpeedAndTheNoEffectSwitch) {
    struct Case {
        int32_t id, frameSpeed, noneEffect;
    };
    const Case cases[] = {{CDIBOptionScreen::kEffSpeed3, 3, 1},
                          {CDIBOptionScreen::kEffSpeed2, 2, 0},
                          {CDIBOptionScreen::kEffSpeed1, 1, 0},
                          {CDIBOptionScreen::kEffSpeed0, 0, 0}};
    Open();
    mScreen->Push({CDIBOptionScreen::kChange0});
    ASSERT_EQ(mScreen->GetPage(), 1);
    for (const Case& c : cases) {
        mScreen->Push({c.id});
        EXPECT_EQ(mScreen->GetConfigEx().frameSpeed, c.frameSpeed) << c.id;
        EXPECT_EQ(mScreen->GetConfigEx().noneEffect, c.noneEffect) << c.id;
        // The chosen speed's button is the disabled one.
        for (int32_t id = CDIBOptionScreen::kEffSpeed3; id <= CDIBOptionScreen::kEffSpeed0; ++id)
            EXPECT_EQ(mScreen->GetCtrl(id)->IsEnable(), id != c.id) << c.id << " " << id;
    }
    mScreen->Push({CDIBOptionScreen::kOK1});
    EXPECT_EQ(mSave->mConfigEx.frameSpeed, 0);
}

TEST_F(OptionScreenTest, CharacterChoiceWrapsAtBothEnds) {
    Open();  // ten characters by default
    mScreen->Push({CDIBOptionScreen::kChange0});
    mScreen->Push({CDIBOptionScreen::kCharPrev});
    EXPECT_EQ(mScreen->GetCharNo(), 9);
    mScreen->Push({CDIBOptionScreen::kCharNext});
    EXPECT_EQ(mScreen->GetCharNo(), 0);
}

TEST_F(OptionScreenTest, LayoutVoiceSwitchesAndOddEntries) {
    WriteLayout({
        Params().Num(2).Num(211).Num(3),
        Params().Num(2).Num(217).Num(0).Num(0),     // the narrator has no voice switch
        Params().Num(2).Num(217).Num(300).Num(0),   // outside the table: touches nothing
        Params().Num(2).Num(217).Num(-1).Num(0),
        Params().Num(2).Num(212).Num(10).Num(20).Num(30),  // short: the default stays
        Params().Num(2).Num(210).Text("x"),                // mistyped: the default stays
    });
    Open();
    const OptionLayout& L = GetOptionLayout();
    EXPECT_EQ(L.sampleArea, (std::array<int32_t, 4> {252, 480, 384, 24}));
    EXPECT_EQ(L.cancelFade, 500);
    EXPECT_EQ(mSave->mCharCount, 3);
    EXPECT_EQ(GetOptionLayout().voiceSwitch[0], 0);
    for (size_t c = 1; c < GetOptionLayout().voiceSwitch.size(); ++c) ASSERT_EQ(GetOptionLayout().voiceSwitch[c], 1) << c;

    mScreen->Push({CDIBOptionScreen::kChange0});
    // Character 0: both boxes checked and neither can be used.
    for (int32_t id : {CDIBOptionScreen::kCharVolOn, CDIBOptionScreen::kCharVolOff}) {
        EXPECT_TRUE(mScreen->Box(id)->GetCheck()) << id;
        EXPECT_FALSE(mScreen->Box(id)->IsEnable()) << id;
    }
    // Character 1 (voice on): unchecked, the "on" box is the disabled one.
    mScreen->Push({CDIBOptionScreen::kCharNext});
    EXPECT_FALSE(mScreen->Box(CDIBOptionScreen::kCharVolOn)->GetCheck());
    EXPECT_FALSE(mScreen->Box(CDIBOptionScreen::kCharVolOn)->IsEnable());
    EXPECT_TRUE(mScreen->Box(CDIBOptionScreen::kCharVolOff)->IsEnable());
    mScreen->Push({CDIBOptionScreen::kCharVolOff});
    EXPECT_EQ(mScreen->GetConfigEx().chars[1].voice, 0);
    // Three characters: previous from 0 is 2.
    mScreen->Push({CDIBOptionScreen::kCharPrev});
    mScreen->Push({CDIBOptionScreen::kCharPrev});
    EXPECT_EQ(mScreen->GetCharNo(), 2);
}

TEST_F(OptionScreenTest, TwoPushesInOneFrameHandleTheLowerIdOnly) {
    mSave->mConfig.skipMode = 0;
    Open();
    // Control 2 sets skip mode 1, control 3 skip mode 0.
    mScreen->Push({CDIBOptionScreen::kAllSkip, CDIBOptionScreen::kKidokuSkip});
    EXPECT_EQ(mScreen->GetConfig().skipMode, 1);
    mScreen->Move();  // a push lasts one frame: control 3 is not handled later
    EXPECT_EQ(mScreen->GetConfig().skipMode, 1);
}

TEST_F(OptionScreenTest, MissingTestSoundsAreSilent) {
    Open();
    EXPECT_EQ(mScreen->GetTestSE(), 0);
    mScreen->Push({CDIBOptionScreen::kSETest});
    mScreen->Push({CDIBOptionScreen::kVoiceTest});
    mScreen->Push({CDIBOptionScreen::kVoiceTest});
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(OptionScreenTest, SampleTextIsOpaqueInTheCharactersColour) {
    mSave->mConfigEx.chars[0].color = {0, 0x20, 0xC0, 0x40};  // byte 0 (0) is not shown
    Open();
    mScreen->Push({CDIBOptionScreen::kChange0});
    const CDIBImage* sample = mScreen->GetSampleImage();
    ASSERT_NE(sample, nullptr);
    int found = 0;
    for (int i = 0; i < sample->GetWidth() * sample->GetHeight(); ++i)
        if (sample->GetBits()[i] == 0xFF20C040u) ++found;
    EXPECT_GT(found, 10) << "glyph pixels in the character's colour, opaque";
}

TEST_F(OptionScreenTest, MissingPagePictureIsReportedAndInitializeFails) {
    std::filesystem::remove(mDir / "MGD/OPTION2.MGD");
    OptionLayoutFile().Load();
    TestOptionScreen screen;
    EXPECT_FALSE(screen.Initialize());
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("OPTION2"), std::string::npos) << Errors().back();
}

}  // namespace
