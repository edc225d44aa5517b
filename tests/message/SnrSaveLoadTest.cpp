// The scenario screen's saved scene and what a load gives back: the byte
// layout of the screen's block (pinned: other readers of saved games rely on
// it), the snapshot of a story's start, and the message window reopening
// after a load for the first message or choice.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../scenario/SnrTestEnv.h"
#include "base/ByteIO.h"
#include "format/SnrBuffer.h"
#include "format/SnrCommandList.h"
#include "message/MesWnd.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrVVram.h"

using snrtest::File;
using snrtest::Params;

namespace {

constexpr uint16_t kLPT = SnrCmd("LPT"), kMOV = SnrCmd("MOV"), kATIMES = SnrCmd("ATIMES"), kMSG = SnrCmd("MSG"),
                   kMWO = SnrCmd("MWO"), kMWC = SnrCmd("MWC"), kMESFTCOLOR = SnrCmd("MESFTCOLOR"),
                   kMESFTBLOD = SnrCmd("MESFTBLOD"), kMESTXDOWN = SnrCmd("MESTXDOWN");

Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

class SnrSaveLoadTest : public snrenv::GameFixture {
protected:
    void SetUp() override {
        snrenv::GameFixture::SetUp();
        // Window parts: the background as part 0, every other part 10 × 10.
        std::vector<uint32_t> px(800 * 170, 0xFF202830);
        std::vector<mgd::Element> el {{0, 0, 770, 128, 0, 0}};
        for (int i = 1; i < 73; ++i) el.push_back({int16_t((i % 60) * 12), 140, 10, 10, 0, 0});
        std::vector<uint8_t> data;
        ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), 800, 170, data));
        AddFile("MGD/GAME_P.MGD", mgd::BuildFile(800, 170, mgd::kRaw, data, el, 4));
        AddPicture("NAME_P", 100, 30, [](int, int) { return 0xFF405060u; });
        MesWndLayoutFile().Load();
        mSave = gpMainWindow->GetSaveData();
    }
    void TearDown() override {
        mScreen.reset();
        snrenv::GameFixture::TearDown();
    }
    std::unique_ptr<CDIBSnrScreen> StartFile(const char* name) {
        auto s = std::make_unique<CDIBSnrScreen>(nullptr);
        const auto rec = CDIBSnrScreen::MakeRecord(name);
        EXPECT_TRUE(s->Initialize(rec.data()));
        return s;
    }
    // A screen entered with a load request for `slot`, as the screen flow enters it.
    std::unique_ptr<CDIBSnrScreen> StartLoad(int slot) {
        auto s = std::make_unique<CDIBSnrScreen>(nullptr);
        const auto rec = CDIBSnrScreen::MakeLoadRecord(slot);
        EXPECT_TRUE(s->Initialize(rec.data()));
        s->OnChangeScreen1st();
        return s;
    }
    void Frames(CDIBSnrScreen& s, int n) {
        for (int i = 0; i < n; ++i) s.Move();
    }
    // Size of the layers' block the screen writes now.
    static size_t LayersBlock(const CDIBSnrScreen& s) {
        std::vector<uint8_t> scratch(CSaveData::kSceneBufferSize);
        return size_t(s.GetVVram()->Save(scratch) - scratch.data());
    }

    std::unique_ptr<CDIBSnrScreen> mScreen;
    CSaveData* mSave = nullptr;
};

TEST_F(SnrSaveLoadTest, TheSavedSceneHasTheLayersTheBufferAndA56ByteBlock) {
    File f;
    f.Cmd(kMESFTCOLOR, Nums({0, 255, 128, 0}));
    f.Cmd(kMESFTCOLOR, Nums({1, 1, 2, 3}));
    f.Cmd(kMESFTBLOD, Nums({1}));
    f.Cmd(kMESTXDOWN, Nums({1}));
    f.Cmd(kATIMES, Nums({700}));
    f.Cmd(kLPT, Nums({0}));
    f.loadTables[0].push_back(f.Cmd(kMOV, Nums({0, 1})));
    f.Cmd(kATIMES, Nums({-1}));
    AddScenario("T", f);
    mScreen = StartFile("T");
    Frames(*mScreen, 2);

    const uint8_t* scene = mSave->GetSceneData();
    const size_t layers = LayersBlock(*mScreen);
    // No return stack: the buffer's block is its 72-byte header.
    ASSERT_EQ(size_t(mSave->mSceneSize), layers + CSnrBuffer::kSaveHeaderSize + CDIBSnrScreen::kSaveBlockSize);
    EXPECT_EQ(CDIBSnrScreen::kSaveBlockSize, 56u);
    const uint8_t* buffer = scene + layers;
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "T");
    const uint8_t* b = buffer + CSnrBuffer::kSaveHeaderSize;
    const CMesTextBuffer& tb = *mScreen->GetMesWnd()->GetTextBuffer();
    const MesWndLayout& L = GetMesWndLayout();
    EXPECT_EQ(byteio::S32(b + 0), 0);       // load point
    EXPECT_EQ(byteio::U32(b + 4), 700u);    // timed wait: limit
    EXPECT_LE(byteio::U32(b + 8), 60u);     // and elapsed
    EXPECT_EQ(b[12], 0);                    // kinsoku
    EXPECT_EQ(b[13], 1);                    // down
    EXPECT_EQ(byteio::S32(b + 14), L.area[0]);
    EXPECT_EQ(byteio::S32(b + 18), L.area[1]);
    EXPECT_EQ(byteio::S32(b + 22), L.area[2]);
    EXPECT_EQ(byteio::S32(b + 26), L.area[3]);
    EXPECT_EQ(byteio::S32(b + 30), L.lineSpacing);
    EXPECT_EQ(byteio::S32(b + 34), L.charSpacing);
    EXPECT_EQ(byteio::S32(b + 38), tb.fontNo);
    EXPECT_EQ(byteio::S32(b + 42), L.fontSize);
    EXPECT_EQ(byteio::U32(b + 46), 0xFFFF8000u);  // text colour
    EXPECT_EQ(byteio::U32(b + 50), 0xFF010203u);  // shadow colour
    EXPECT_EQ(b[54], 1);                          // bold
    EXPECT_EQ(b[55], tb.shadow ? 1 : 0);

    // And it reads back: the wait pair from the screen's block. (A new
    // screen takes its own start snapshot, so the scene is kept aside.)
    const std::vector<uint8_t> saved(scene, scene + mSave->mSceneSize);
    auto other = StartFile("T");
    ASSERT_TRUE(other->LoadFrom(saved));
    EXPECT_EQ(other->GetWaitLimit(), 700u);
    EXPECT_EQ(other->GetMesWnd()->GetTextBuffer()->textColor, 0xFFFF8000u);
}

TEST_F(SnrSaveLoadTest, ANewStorySavesItsStartNotThePreviousStorysLastLoadPoint) {
    File a;
    a.Cmd(kMOV, Nums({0, 5}));
    a.Cmd(kLPT, Nums({0}));
    a.loadTables[0].push_back(a.Cmd(kATIMES, Nums({-1})));
    AddScenario("A", a);
    File b;
    b.Cmd(kMOV, Nums({1, 9}));
    b.Cmd(kATIMES, Nums({-1}));
    AddScenario("B", b);

    mScreen = StartFile("A");
    Frames(*mScreen, 2);
    // Story B starts, and is saved before any LPT.
    mScreen = StartFile("B");
    const size_t layers = LayersBlock(*mScreen);
    EXPECT_STREQ(reinterpret_cast<const char*>(mSave->GetSceneData() + layers), "B");
    Frames(*mScreen, 2);
    EXPECT_EQ(mSave->mValues[1], 9);
    ASSERT_TRUE(mSave->SaveGame(1));

    // Loading it starts B over from its first command.
    mSave->mValues[1] = 0;
    mScreen = StartLoad(1);
    ASSERT_NE(mScreen->GetBuffer(), nullptr);
    EXPECT_STREQ(mScreen->GetBuffer()->GetName(), "B");
    EXPECT_EQ(mScreen->GetBuffer()->GetPos(), 0u);
    EXPECT_EQ(mSave->mValues[1], 9);  // the saved variables
    mSave->mValues[1] = 0;
    Frames(*mScreen, 1);
    EXPECT_EQ(mSave->mValues[1], 9);  // the story ran again from its start
}

TEST_F(SnrSaveLoadTest, AfterALoadTheWindowOpensForTheFirstMessageUnlessTheScriptClosesIt) {
    struct Case {
        const char* what;
        bool closeAfterLoad;  // an MWC follows the LPT
    };
    for (const Case c : {Case {"message after the load point", false}, Case {"MWC after the load point", true}}) {
        File f;
        f.Cmd(kMWO);
        f.Cmd(kLPT, Nums({0}));
        const uint32_t at = c.closeAfterLoad ? f.Cmd(kMWC) : f.Cmd(kMSG, Params().Num(-1).Num(-1).Text("").Text("a"));
        f.loadTables[0].push_back(at);
        if (c.closeAfterLoad) f.Cmd(kMSG, Params().Num(-1).Num(-1).Text("").Text("a"));
        f.Cmd(kATIMES, Nums({-1}));
        AddScenario("W", f);
        mScreen = StartFile("W");
        Frames(*mScreen, 40);
        ASSERT_TRUE(mSave->SaveGame(0)) << c.what;

        mScreen = StartLoad(0);
        CDIBMesWnd* wnd = mScreen->GetMesWnd();
        EXPECT_FALSE(wnd->IsOpen()) << c.what;
        Frames(*mScreen, 40);
        EXPECT_EQ(wnd->IsOpen(), !c.closeAfterLoad) << c.what;
        EXPECT_TRUE(wnd->IsActive()) << c.what;  // the message runs either way
        EXPECT_FALSE(mScreen->IsOpenOnNeed()) << c.what;
    }
}

}  // namespace
