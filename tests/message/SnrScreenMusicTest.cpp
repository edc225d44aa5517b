// The scenario screen and the music player on a WAV sink: leaving the screen
// during a voiced line brings the music back up, and the end of a replayed
// scene leaves music that already plays alone.

#include <gtest/gtest.h>

#include <memory>

#include "../scenario/SnrTestEnv.h"
#include "MesWndParts.h"
#include "game/DIBBaseScreen.h"
#include "game/RootFlow.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SoundTestUtil.h"

using snrtest::File;
using snrtest::Params;

namespace {

enum : uint16_t { kATIMES = 7, kAWAIT = 8, kMESVPLAY = 2008, kEND = 10000 };

class SnrScreenMusicTest : public snrenv::GameFixture {
protected:
    SnrScreenMusicTest() { mRun.audioOut = mDir / "out.wav"; }
    void SetUp() override {
        snrenv::GameFixture::SetUp();
        ASSERT_NE(mWindow.Get()->GetDSound(), nullptr);
        for (const char* a : {"BGM", "VOICE"})
            testutil::WriteFile(mDir / (std::string(a) + "/LONG.OGG"),
                                testutil::ReadFile(soundtest::SoundFolder() + a + "/LONG.OGG"));
        mesparts::AddWindowParts(mDir.Path());
        MesWndLayoutFile().Load();
    }
    void TearDown() override {
        mScreen.reset();
        snrenv::GameFixture::TearDown();
    }
    void Start(File file, const char* music = "") {
        file.Cmd(kATIMES, Params().Num(-1));
        file.Cmd(kAWAIT, Params().Num(0).Var(1990).Var(1991).Var(1992).Var(1993).Var(1994));
        AddScenario("T", file);
        mScreen = std::make_unique<CDIBSnrScreen>(nullptr);
        const auto rec = CDIBSnrScreen::MakeRecord("T", music);
        ASSERT_TRUE(mScreen->Initialize(rec.data()));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            mWindow.Get()->GetDSound()->Pump(30);
            Bgm()->Move(30);
            if (mScreen) mScreen->Move();
        }
    }
    static CBGMBuffer* Bgm() { return gpMainWindow->GetBGMBuffer(); }

    std::unique_ptr<CDIBSnrScreen> mScreen;
};

}  // namespace

TEST_F(SnrScreenMusicTest, LeavingDuringAVoicedLineBringsTheMusicBack) {
    Bgm()->SetSmallVolumeSetting(true);
    Bgm()->SetVolume(200);
    ASSERT_TRUE(Bgm()->Read("LONG"));
    ASSERT_TRUE(Bgm()->Play(0, true));
    File f;
    f.Cmd(kMESVPLAY, Params().Num(0).Text("LONG"));
    Start(f);
    Frames(10);
    ASSERT_TRUE(Bgm()->mSmall) << "the voice lowers the music";
    EXPECT_EQ(Bgm()->GetSmallVolume(), 100);
    mScreen.reset();  // the player leaves while the line still speaks
    EXPECT_FALSE(Bgm()->mSmall);
    Frames(10);
    EXPECT_EQ(Bgm()->GetSmallVolume(), 200);
}

TEST_F(SnrScreenMusicTest, EndOfAReplayedSceneKeepsMusicThatAlreadyPlays) {
    struct Case {
        const char* music;  // the scene's return music
        int32_t flags;      // the music change sent back to the extras screen
    };
    const Case cases[] = {{"LONG", 0}, {"OTHER", BGMChange::kPlay | BGMChange::kStop}, {"", BGMChange::kStop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        // A fresh window whose flow has a screen to return to (the extras
        // screen's place) and whose music plays "LONG".
        mScreen.reset();
        mWindow.Destroy();
        ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
        gpMainWindow->SetMoveTime(30);
        MesWndLayoutFile().Load();
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        for (int i = 0; i < 5 && flow->IsChanging(); ++i) flow->Move();  // the first screen comes in
        EffectParam cut;
        cut.SetKind(1);
        cut.SetValue(1);
        ASSERT_TRUE(flow->ChangeScreen(&cut, nullptr, nullptr, new CDIBBaseScreen(nullptr), true));
        for (int i = 0; i < 3 && flow->IsChanging(); ++i) flow->Move();
        ASSERT_FALSE(flow->IsChanging());
        ASSERT_TRUE(Bgm()->Read("LONG"));
        ASSERT_TRUE(Bgm()->Play(0, true));
        gpMainWindow->GetSaveData()->mReplay = 1;
        File f;
        f.Cmd(kEND);
        Start(f, c.music);
        Frames(1);
        ASSERT_TRUE(flow->IsChanging());
        EXPECT_EQ(flow->GetBGMChange().Flags(), c.flags);
    }
}
