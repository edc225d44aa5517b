// The scenario's save-data commands: the sub-title, the picture and scene
// unlock flags and the thumbnail modes land in the save data and the script
// goes on in the same frame; bad counts and kinds end the program with the
// interpreter's parameter reports.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "SnrTestEnv.h"
#include "support/ScenarioFile.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "shell/MainWindow.h"

using snrtest::File;
using snrtest::Params;

namespace {

enum : uint16_t { kMOV = 5, kATIMES = 7, kAWAIT = 8, kSUBTITLE = 1005, kSETCGFLAG = 1006, kSETSCENEFLAG = 1007, kSAVESAM = 2020 };

// Builds a parameter list of numbers in the given order.
Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

// Zero-fills first, so a name shorter than the entry ends in NUL; the name must fit in the entry,
// since memcpy copies strlen bytes unchecked.
void SetListName(ListName& entry, const char* name) {
    entry.fill(0);
    std::memcpy(entry.data(), name, std::strlen(name));
}

class SaveCommandTest : public snrenv::GameFixture {
protected:
    // Registers one CG and two scene names, so the flag commands have list entries to match.
    void SetUp() override {
        snrenv::GameFixture::SetUp();
        SetListName(gCGList[2][3][1], "CG_SEA_B");
        SetListName(gSceneList[1][0], "SC_FIRST");
        SetListName(gSceneList[1][1], "SC_BEACH");
    }
    // Destroys the screen before clearing the global list entries and tearing down the game, so no
    // later test sees these names.
    void TearDown() override {
        mScreen.reset();
        gCGList[2][3][1].fill(0);
        gSceneList[1][0].fill(0);
        gSceneList[1][1].fill(0);
        snrenv::GameFixture::TearDown();
    }
    // Runs `file` for one frame; a MOV 0, 1 after the commands shows they went on.
    void RunOneFrame(File& f) {
        // MOV 0, 1 sets value 0 to 1; seeing it afterwards shows every earlier command returned in
        // the same frame.
        f.Cmd(kMOV, Nums({0, 1}));
        f.Cmd(kATIMES, Nums({-1}));
        f.Cmd(kAWAIT, Nums({0, 1990, 1991, 1992, 1993, 1994}));
        AddScenario("T", f);
        mScreen = std::make_unique<CDIBSnrBaseScreen>(nullptr);
        ASSERT_TRUE(mScreen->Initialize());
        ASSERT_TRUE(mScreen->ReadScenario("T"));
        // A single Move call is the one frame.
        mScreen->Move();
    }
    CSaveData* Save() const { return gpMainWindow->GetSaveData(); }

    std::unique_ptr<CDIBSnrBaseScreen> mScreen;
};

}  // namespace

TEST_F(SaveCommandTest, SubTitleAndFlagsAreStoredAndTheScriptGoesOn) {
    File f;
    f.Cmd(kSUBTITLE, Params().Text("第二章 海辺"));
    // Lower case and the .mgd extension still match CG_SEA_B.
    f.Cmd(kSETCGFLAG, Params().Text("cg_sea_b.mgd"));  // case and extension ignored
    // Matches no list entry, so it sets no flag.
    f.Cmd(kSETCGFLAG, Params().Text("NOT_LISTED"));
    f.Cmd(kSETSCENEFLAG, Params().Text("SC_BEACH"));
    RunOneFrame(f);
    ASSERT_FALSE(mScreen->IsHalted());
    EXPECT_EQ(Save()->mValues[0], 1);  // every command went on within the frame
    EXPECT_STREQ(Save()->mSubTitle.data(), "第二章 海辺");
    // The same three indices as the list entry registered in SetUp.
    EXPECT_EQ(Save()->mCGFlags[CSaveData::CGIndex(2, 3, 1)], 1);
    EXPECT_EQ(Save()->mSceneFlags[CSaveData::SceneIndex(1, 1)], 1);
    // SC_FIRST is listed but no command names it, so its flag stays 0.
    EXPECT_EQ(Save()->mSceneFlags[CSaveData::SceneIndex(1, 0)], 0);
    int cg = 0, scenes = 0;
    for (uint8_t v : Save()->mCGFlags) cg += v;
    for (uint8_t v : Save()->mSceneFlags) scenes += v;
    // The total of 1 shows the unlisted name set nothing anywhere else.
    EXPECT_EQ(cg, 1);
    EXPECT_EQ(scenes, 1);
}

TEST_F(SaveCommandTest, LongSubTitleIsCut) {
    File f;
    f.Cmd(kSUBTITLE, Params().Text(std::string(100, 'A')));
    RunOneFrame(f);
    ASSERT_FALSE(mScreen->IsHalted());
    // 100 characters come back as 63.
    EXPECT_EQ(std::strlen(Save()->mSubTitle.data()), 63u);
}

TEST_F(SaveCommandTest, ThumbnailModes) {
    struct Case {
        const char* what;
        Params params;
        int32_t mode;
        uint32_t param;
        const char* name;
    };
    // Colour values are cut to bytes and packed as 0xFFrrggbb: 0x1FF gives 0xFF, -1 gives 0xFF,
    // 256 gives 0x00, so 0xFFFFFF00. Mode 40 stores the name but keeps the earlier parameter 7;
    // mode 5 leaves the start state 20 / 7 unchanged.
    const Case cases[] = {
        {"colour", Nums({0, 0x12, 0x34, 0x56}), 0, 0xFF123456u, ""},
        {"colour values cut to bytes", Nums({0, 0x1FF, -1, 256}), 0, 0xFFFFFF00u, ""},
        {"black", Nums({30, 0, 0, 0}), 30, 0xFF000000u, ""},
        {"mosaic", Nums({10, 8}), 10, 8u, ""},
        {"level", Nums({20, 3}), 20, 3u, ""},
        {"picture keeps the number", Params().Num(40).Text("THUMB_SEA"), 40, 7u, "THUMB_SEA"},
        {"unknown mode changes nothing", Nums({5, 1, 2}), 20, 7u, ""},
    };
    for (const Case& c : cases) {
        // The previous case's screen is released before a new scenario is run.
        mScreen.reset();
        Save()->mValues[0] = 0;
        // The save data outlives the screens: start each case from a known thumbnail.
        Save()->SetThumbMode(20, 7);
        Save()->mThumbName.fill(0);
        File f;
        f.Cmd(kSAVESAM, c.params);
        RunOneFrame(f);
        ASSERT_FALSE(mScreen->IsHalted()) << c.what;
        // Value 0 was reset above, so a 1 proves this case's MOV ran.
        EXPECT_EQ(Save()->mValues[0], 1) << c.what;
        EXPECT_EQ(Save()->mThumbMode, c.mode) << c.what;
        EXPECT_EQ(Save()->mThumbParam, c.param) << c.what;
        EXPECT_STREQ(Save()->mThumbName.data(), c.name) << c.what;
    }
}

TEST_F(SaveCommandTest, ParameterErrors) {
    struct Case {
        const char* what;
        uint16_t id;
        Params params;
        const char* message;
    };
    // The counts each mode takes: colour and black take four numbers, mosaic and level two, and
    // picture a number and a text. The message gives either the count or the 1-based position of
    // the parameter of the wrong kind.
    const Case cases[] = {
        {"SUBTITLE none", kSUBTITLE, Params(), "【SUBTITLE】パラメータ数が不正エラー(パラメータ数：0個)"},
        {"SUBTITLE two", kSUBTITLE, Params().Text("A").Text("B"), "【SUBTITLE】パラメータ数が不正エラー(パラメータ数：2個)"},
        {"SUBTITLE number", kSUBTITLE, Nums({1}), "【SUBTITLE】パラメータタイプが不正エラー(パラメータ：1番)"},
        {"SETCGFLAG number", kSETCGFLAG, Nums({1}), "【SETCGFLAG】パラメータタイプが不正エラー(パラメータ：1番)"},
        {"SETCGFLAG two", kSETCGFLAG, Params().Text("A").Text("B"), "【SETCGFLAG】パラメータ数が不正エラー(パラメータ数：2個)"},
        {"SETSCENEFLAG number", kSETSCENEFLAG, Nums({1}), "【SETSCENEFLAG】パラメータタイプが不正エラー(パラメータ：1番)"},
        {"SETSCENEFLAG none", kSETSCENEFLAG, Params(), "【SETSCENEFLAG】パラメータ数が不正エラー(パラメータ数：0個)"},
        {"SAVESAM none", kSAVESAM, Params(), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：0個)"},
        {"SAVESAM text mode", kSAVESAM, Params().Text("0"), "【SAVESAM】パラメータタイプが不正エラー(パラメータ：1番)"},
        {"SAVESAM colour of three", kSAVESAM, Nums({0, 1, 2}), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：3個)"},
        {"SAVESAM black of two", kSAVESAM, Nums({30, 0}), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：2個)"},
        {"SAVESAM mosaic of three", kSAVESAM, Nums({10, 8, 8}), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：3個)"},
        {"SAVESAM level alone", kSAVESAM, Nums({20}), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：1個)"},
        {"SAVESAM picture of three", kSAVESAM, Params().Num(40).Text("A").Text("B"), "【SAVESAM】パラメータ数が不正エラー(パラメータ数：3個)"},
        {"SAVESAM picture number", kSAVESAM, Nums({40, 7}), "【SAVESAM】パラメータタイプが不正エラー(パラメータ：2番)"},
        {"SAVESAM text colour", kSAVESAM, Params().Num(0).Num(1).Text("2").Num(3), "【SAVESAM】パラメータタイプが不正エラー(パラメータ：3番)"},
    };
    for (const Case& c : cases) {
        mScreen.reset();
        File f;
        f.Cmd(c.id, c.params);
        // The report goes to stderr, so that is captured around the frame.
        testing::internal::CaptureStderr();
        RunOneFrame(f);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(mScreen->IsHalted()) << c.what;
        // The script halts before MOV, so value 0 stays 0.
        EXPECT_EQ(Save()->mValues[0], 0) << c.what;
        // Mode 0, parameter 0xFFFFFFFF and an empty sub-title are the save data's values while no
        // command has changed them.
        EXPECT_EQ(Save()->mThumbMode, 0) << c.what;
        EXPECT_EQ(Save()->mThumbParam, 0xFFFFFFFFu) << c.what;
        EXPECT_STREQ(Save()->mSubTitle.data(), "") << c.what;
    }
}
