// The extras screen on a headless main window with a WAV sink: the music
// room's wrap and its empty list, pages of items, the locked look, the seen
// variants in the image slots, leaving with or without the title music, and
// the layout's lines outside the tables.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "format/SnrCommandList.h"
#include "game/DIBBaseCtrl.h"
#include "game/RootFlow.h"
#include "resource/DIBSprite.h"
#include "save/SaveData.h"
#include "screens/OmakeLayout.h"
#include "screens/OmakeScreen.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SoundTestUtil.h"
#include "support/Engine.h"

using snrtest::Params;

namespace {

class OmakeScreenTest : public support::EngineFixture {
protected:
    // mRun is set in the constructor so the WAV sink is in place when the base SetUp creates the
    // window.
    OmakeScreenTest() { mRun.audioOut = mDir / "out.wav"; }
    void SetUp() override {
        support::EngineFixture::SetUp();
        auto fill = [](int, int) { return 0x80203040u; };
        for (const char* name : {"CG_B", "SCENE_B"}) AddPicture(name, 800, 600, fill);
        // The item picture sets follow the CGCxxPyy_P pattern; the missing-set test deletes
        // CGC01P01_P.
        for (const char* name : {"OMAKE_P", "MUSIC_P", "CGC01P01_P", "CGC01P02_P", "SCENEC01P01_P", "V0", "V1", "V2"})
            AddPicture(name, 32, 32, fill);
        // The viewer and the message window it comes with.
        for (const char* name : {"GAME_P", "NAME_P"}) AddPicture(name, 64, 64, fill);
        // The viewer scenario only ends; it exists so that choosing an item has a screen to go to.
        snrtest::File view;
        view.Cmd(SnrCmd("END"));
        AddScenario("CGVIEW", view);
        for (const char* piece : {"P0", "P1", "P2", "TITLE"})
            AddFile(std::string("BGM/") + piece + ".OGG", soundtest::ReadSound("LONG.OGG"));
        // The tables are globals, so they are cleared here; otherwise rows, scene counts and names
        // from an earlier test would stay.
        mSave = gpMainWindow->GetSaveData();
        gCGRows.fill(0);
        gSceneCount.fill(0);
        for (auto& group : gCGList)
            for (auto& row : group)
                for (auto& v : row) v.fill(0);
    }
    void TearDown() override {
        mScreen.reset();
        support::EngineFixture::TearDown();
    }
    // Each record becomes one LAYOUT command in the OMAKE scenario, and the whole file is replaced
    // on each call.
    void WriteLayout(const std::vector<Params>& records) {
        snrtest::File f;
        for (const Params& p : records) f.Cmd(SnrCmd("LAYOUT"), p);
        AddScenario("OMAKE", f);
    }
    // The layout (a file when the test wrote one), then the screen.
    void Open(const char* returnBGM = "TITLE") {
        // The layout is reloaded on every Open so that a WriteLayout made since the last one takes
        // effect.
        OmakeLayoutFile().Load();
        mScreen = std::make_unique<CDIBOmakeScreen>(nullptr);
        ASSERT_TRUE(mScreen->Initialize(returnBGM)) << (Errors().empty() ? "" : Errors().back());
    }
    void PlayTitle() {
        CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
        ASSERT_TRUE(bgm->Read("TITLE"));
        ASSERT_TRUE(bgm->Play(0, true));
    }
    // The extras screen over a plain screen, both made current through the
    // screen flow as the title does it.
    CDIBOmakeScreen* EnterThroughFlow(const char* returnBGM) {
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        flow->Release();
        flow->Initialize();
        EffectParam cut;
        cut.SetKind(1);
        cut.SetValue(1);
        auto base = std::make_unique<CDIBBaseScreen>(nullptr);
        EXPECT_TRUE(base->Initialize());
        flow->ChangeScreen(&cut, nullptr, nullptr, base.release(), false);
        Settle();
        OmakeLayoutFile().Load();
        auto omake = std::make_unique<CDIBOmakeScreen>(flow->GetCurrentScreen());
        EXPECT_TRUE(omake->Initialize(returnBGM));
        CDIBOmakeScreen* raw = omake.get();
        flow->ChangeScreen(&cut, nullptr, nullptr, omake.release(), true);
        Settle();
        EXPECT_EQ(flow->GetCurrentScreen(), raw);
        return raw;
    }
    // Each settling step pumps 30 ms of sound and moves the music and the flow, with at most 200
    // steps (6 s) before it gives up.
    void Settle() {
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        for (int i = 0; i < 200 && flow->IsChanging(); ++i) {
            mWindow.Get()->GetDSound()->Pump(30);
            gpMainWindow->GetBGMBuffer()->Move(30);
            flow->Move();
        }
    }
    // Record 5, 1 sets music entry `no` to `name`.
    static Params Music(int32_t no, const char* name) { return Params().Num(5).Num(1).Num(no).Text(name); }
    static void SetName(ListName& dest, const char* name) {
        dest.fill(0);
        // Copying at most size - 1 bytes into the zero-filled array keeps the name terminated.
        std::strncpy(dest.data(), name, dest.size() - 1);
    }

    CSaveData* mSave = nullptr;
    std::unique_ptr<CDIBOmakeScreen> mScreen;
};

TEST_F(OmakeScreenTest, MusicRoomWrapsAtBothEndsAndAnEmptyListDoesNothing) {
    // Entries 100 and -1 lie outside the table and are dropped, leaving 3 pieces. Prev from 0
    // wraps to 2, and Next from 2 wraps to 0.
    WriteLayout({Music(0, "P0"), Music(1, "P1"), Music(2, "P2"), Music(100, "OUTSIDE"), Music(-1, "OUTSIDE")});
    Open();
    ASSERT_EQ(mScreen->GetMusicCount(), 3) << "the file's list replaces the default one";
    EXPECT_EQ(mScreen->GetMusicNo(), 0);
    mScreen->OnCtrlBGMPrev();
    EXPECT_EQ(mScreen->GetMusicNo(), 2);
    mScreen->OnCtrlBGMNext();
    EXPECT_EQ(mScreen->GetMusicNo(), 0);
    // Once playback has started, Next from 0 moves to piece 1 and plays P1.
    mScreen->OnCtrlBGMPlay();
    mScreen->OnCtrlBGMNext();
    EXPECT_TRUE(gpMainWindow->GetBGMBuffer()->CheckPlaying("P1")) << "the room plays the piece it moves to";

    // A list whose piece 0 is empty has no pieces.
    WriteLayout({Music(0, ""), Music(1, "P1")});
    Open();
    EXPECT_EQ(mScreen->GetMusicCount(), 0);
    mScreen->OnCtrlBGMNext();
    mScreen->OnCtrlBGMPrev();
    mScreen->OnCtrlBGMPlay();
    EXPECT_EQ(mScreen->GetMusicNo(), 0);
    EXPECT_FALSE(mScreen->IsMusicPlay());
}

TEST_F(OmakeScreenTest, EnteringKeepsAListedPieceAndStopsAnyOther) {
    WriteLayout({Music(0, "P0"), Music(1, "TITLE")});
    PlayTitle();
    Open();
    // The playing TITLE is entry 1, so the room starts there and keeps it playing, with the play
    // button disabled.
    EXPECT_EQ(mScreen->GetMusicNo(), 1);
    EXPECT_TRUE(mScreen->IsMusicPlay());
    EXPECT_TRUE(gpMainWindow->GetBGMBuffer()->CheckPlaying("TITLE"));
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kBGMPlay)->IsEnable());

    // Without TITLE in the list, opening stops the music.
    WriteLayout({Music(0, "P0")});
    mScreen.reset();
    Open();
    EXPECT_FALSE(mScreen->IsMusicPlay());
    EXPECT_FALSE(gpMainWindow->GetBGMBuffer()->mPlaying);
}

TEST_F(OmakeScreenTest, SeventeenItemsMakeTwoPagesTheSecondWithOneButton) {
    // With 16 item buttons a page, 17 items make two pages and leave a single item on the second.
    gCGRows[0] = 17;
    Open();
    EXPECT_EQ(mScreen->GetPageCount(), 2);
    EXPECT_TRUE(mScreen->GetCtrl(CDIBOmakeScreen::kPage0 + 1)->IsShow());
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kPage0 + 2)->IsShow());
    mScreen->ChangePage(1);
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kPage0 + 1)->IsEnable()) << "the page shown";
    int shown = 0;
    for (int id = CDIBOmakeScreen::kItem0; id < CDIBOmakeScreen::kItem0 + 16; ++id)
        shown += mScreen->GetCtrl(id)->IsShow() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0)->IsShow());
    // The item on the second page uses the second picture set, P02.
    EXPECT_EQ(mScreen->GetCtrl(CDIBOmakeScreen::kItem0)->GetParts()->GetName(), std::string("CGC01P02_P"));
}

TEST_F(OmakeScreenTest, UnseenItemsAreLockedWhenNotEverythingIsOpen) {
    // Two scenes exist and only scene 1 has been seen; record 1500 with 0 leaves only seen items
    // open.
    gSceneCount[0] = 2;
    mSave->mSceneFlags[CSaveData::SceneIndex(0, 1)] = 1;
    WriteLayout({Params().Num(5).Num(1500).Num(0)});
    Open();
    ASSERT_TRUE(mScreen->ChangeMode(1));
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0)->IsEnable());
    EXPECT_TRUE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0 + 1)->IsEnable());
    // The locked look is part 3 of the item's row: part 0 of the picture set.
    EXPECT_EQ(GetOmakeLayout().mode[1].parts5[CDIBOmakeScreen::kItem0][3], 0);
}

TEST_F(OmakeScreenTest, SeenVariantsFillTheImageSlotsInOrder) {
    struct Case {
        std::vector<int> seen;
        bool missingV1;
        std::vector<const char*> slots;  // "" empty
        int count;
    };
    const Case cases[] = {
        {{0, 2}, false, {"V0", "V2", ""}, 2},
        // A seen variant whose picture is missing leaves its slot empty.
        {{0, 1, 2}, true, {"V0", "", "V2"}, 3},
    };
    // Each pass clears the flags and image slots first; the removed V1 picture stays removed,
    // which is harmless because that case comes last.
    for (const Case& c : cases) {
        gCGRows[0] = 1;
        SetName(gCGList[0][0][0], "V0");
        SetName(gCGList[0][0][1], "V1");
        SetName(gCGList[0][0][2], "V2");
        for (int v = 0; v < 3; ++v) mSave->mCGFlags[CSaveData::CGIndex(0, 0, v)] = 0;
        for (int v : c.seen) mSave->mCGFlags[CSaveData::CGIndex(0, 0, v)] = 1;
        if (c.missingV1) std::filesystem::remove(mDir / "MGD/V1.MGD");
        for (int s = 0; s < 3; ++s) mSave->SetImage(s, nullptr);
        Open();
        // Choosing item 0 fills the three image slots with the seen variants in order, stores
        // their count in value 0, sets replay and starts the viewer.
        mScreen->OnCtrlSum(CDIBOmakeScreen::kItem0);
        for (int s = 0; s < 3; ++s) {
            CDIBSprite* image = mSave->GetImage(s);
            EXPECT_EQ(image ? std::string(image->GetName()) : "", c.slots[size_t(s)]) << s;
        }
        EXPECT_EQ(mSave->mValues[0], c.count);
        EXPECT_EQ(mSave->mValues[1], 0);
        EXPECT_EQ(mSave->mValues[2], 0);
        EXPECT_TRUE(mSave->mReplay);
        EXPECT_NE(gpMainWindow->GetRootFlow()->GetNextScreen(), nullptr) << "the viewer is on its way";
        // The viewer (made over this screen) goes first.
        gpMainWindow->GetRootFlow()->Release();
        gpMainWindow->GetRootFlow()->Initialize();
        mScreen.reset();
    }
}

TEST_F(OmakeScreenTest, LeavingBringsTheTitleMusicBackOnlyWhenItStopped) {
    WriteLayout({Music(0, "TITLE"), Music(1, "P1")});
    // Each pass enters through the flow with TITLE as the music to return to; when the room has
    // moved to another piece, leaving must switch the music back.
    for (const bool titlePlays : {true, false}) {
        PlayTitle();
        CDIBOmakeScreen* screen = EnterThroughFlow("TITLE");
        if (!titlePlays) screen->OnCtrlBGMNext();  // the room plays another piece
        screen->OnCtrlCancel();
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        EXPECT_TRUE(flow->IsChanging());
        EXPECT_EQ(flow->IsBGMChange(), !titlePlays) << titlePlays;
        Settle();
        EXPECT_TRUE(gpMainWindow->GetBGMBuffer()->CheckPlaying("TITLE")) << titlePlays;
        EXPECT_FALSE(mSave->mReplay);
    }
}

TEST_F(OmakeScreenTest, ItemPictureSetsOutsideTheTablesTouchNothing) {
    // Record 13 takes a character from 1 to 20 and a page from 1 to 10. Character 21, page 11 and
    // character 0 are all out of range, so the default names stay; record 23 writes the scene
    // table, character 1 page 2 landing at [1][0][1].
    WriteLayout({
        Params().Num(5).Num(13).Num(21).Num(1).Text("BAD"),
        Params().Num(5).Num(13).Num(1).Num(11).Text("BAD"),
        Params().Num(5).Num(13).Num(0).Num(1).Text("BAD"),
        Params().Num(5).Num(23).Num(1).Num(2).Text("SCENEC01P01_P"),
    });
    Open();
    EXPECT_STREQ(GetOmakeLayout().itemParts[0][0][0].data(), "CGC01P01_P");
    EXPECT_STREQ(GetOmakeLayout().itemParts[0][19][9].data(), "CGC20P10_P");
    EXPECT_STREQ(GetOmakeLayout().itemParts[1][0][1].data(), "SCENEC01P01_P");
}

// Counts outside their ranges are clamped, variable numbers outside the table
// are not written, and a row whose first variant is unseen stays locked even
// when a later variant's flag is set.
TEST_F(OmakeScreenTest, OddCountsVariablesAndFlagsAreHandled) {
    WriteLayout({
        Params().Num(5).Num(1100).Num(0),   // items per page: at least 1
        Params().Num(5).Num(1101).Num(99),  // at most 30
        Params().Num(5).Num(1200).Num(99),  // characters: at most 20
        Params().Num(5).Num(1201).Num(-3),  // at least 0
        Params().Num(5).Num(1400).Text("CGVIEW").Num(5000).Num(-2).Num(1),
        Params().Num(5).Num(1500).Num(0),  // only what was seen is open
    });
    // One item a page over three rows needs a third picture set, P03.
    AddPicture("CGC01P03_P", 32, 32, [](int, int) { return 0x80203040u; });
    gCGRows[0] = 3;
    for (int r = 0; r < 3; ++r) SetName(gCGList[0][size_t(r)][0], "V0");
    SetName(gCGList[0][2][1], "V1");
    mSave->mCGFlags[CSaveData::CGIndex(0, 0, 0)] = 1;
    // Any non-zero flag counts as seen, but only the first variant decides whether a row is open.
    mSave->mCGFlags[CSaveData::CGIndex(0, 2, 1)] = 7;  // only the second variant of row 2
    mSave->mValues[0] = 55;
    mSave->mValues[1] = 55;
    // The snapshot lets the test show that choosing an item changes only value 1; 55 becomes the
    // item number 0.
    const auto values = mSave->mValues;
    Open();
    // One item a page leaves a single item button, so kItem0 + 1 does not exist.
    EXPECT_EQ(mScreen->GetPageCount(), 3) << "one item per page";
    ASSERT_NE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0), nullptr);
    EXPECT_EQ(mScreen->GetCtrl(CDIBOmakeScreen::kItem0 + 1), nullptr);
    EXPECT_NE(mScreen->GetCtrl(CDIBOmakeScreen::kChar0 + 19), nullptr) << "twenty characters";
    EXPECT_TRUE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0)->IsEnable());
    mScreen->ChangePage(2);
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0)->IsEnable()) << "row 2's first variant is unseen";

    mScreen->ChangePage(0);
    mScreen->OnCtrlSum(CDIBOmakeScreen::kItem0);
    // Only the item number reaches a variable (1); 5000 and -2 write nothing.
    auto expected = values;
    expected[1] = 0;
    EXPECT_EQ(mSave->mValues, expected);

    // The scene mode has no characters: no character buttons, no items shown.
    ASSERT_TRUE(mScreen->ChangeMode(1));
    EXPECT_EQ(mScreen->GetCtrl(CDIBOmakeScreen::kChar0), nullptr);
    EXPECT_EQ(mScreen->GetItemCount(), 0);
    EXPECT_FALSE(mScreen->GetCtrl(CDIBOmakeScreen::kItem0 + 29)->IsShow());
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Without its first picture set the screen cannot build its item controls, so Initialize fails and
// the report names MakeControl().
TEST_F(OmakeScreenTest, MissingItemPictureSetIsReportedAndInitializeFails) {
    std::filesystem::remove(mDir / "MGD/CGC01P01_P.MGD");
    OmakeLayoutFile().Load();
    CDIBOmakeScreen screen(nullptr);
    EXPECT_FALSE(screen.Initialize("TITLE"));
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("MakeControl()"), std::string::npos) << Errors().back();
}

}  // namespace
