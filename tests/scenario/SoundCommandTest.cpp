// The scenario's music, voice and sound-effect commands against the main
// window's players on a WAV sink (the sink is pulled by the frame, so the
// runs are exact): the tables, the waits and the wait skip, the parameter
// and read errors, and a whole demo run whose sound file is heard and the
// same from run to run.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/ScenarioFile.h"
#include "TestUtil.h"
#include "game/Input.h"
#include "platform/Platform.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SEBuffer.h"
#include "sound/SoundTestUtil.h"
#include "sound/VoiceBuffer.h"

using snrtest::File;
using snrtest::Params;

namespace {

enum : uint16_t {
    kMOV = 5, kAWAIT = 8, kATIMES = 7,
    kBGMLIST = 200, kBGMPLAY = 201, kBGMSTOP = 202, kBGMWAIT = 203, kVOICELIST = 204, kVOICEPLAY = 205,
    kVOICESTOP = 206, kVOICEWAIT = 207, kSEPLAY = 208, kSESTOP = 209, kSEWAIT = 210, kSEREAD = 211, kSEFREE = 212,
};

Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

// A timed wait that never ends: the scenario parks there.
void Park(File& f) {
    f.Cmd(kATIMES, Nums({-1}));
    f.Cmd(kAWAIT, Nums({0, 1990, 1991, 1992, 1993, 1994}));
}

class SoundCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        const std::string& sounds = soundtest::SoundFolder();
        for (const char* a : {"SE", "BGM", "VOICE"})
            for (const char* f : {"TONE", "SHORT", "LONG"})
                testutil::WriteFile(mDir / (std::string(a) + "/" + f + ".OGG"),
                                    testutil::ReadFile(sounds + a + "/" + f + ".OGG"));
        testutil::WriteFile(mDir / "VOICE/v_a0007.OGG", testutil::ReadFile(sounds + "VOICE/TONE.OGG"));
        testutil::WriteFile(mDir / "SE/NOTOGG.OGG", testutil::ReadFile(sounds + "SE/NOTOGG.OGG"));
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        ASSERT_TRUE(plat::Startup(o));
        RunOptions run = support::StoryRun();
        run.audioOut = mDir / "out.wav";
        ASSERT_TRUE(mWindow.Create(mDir.Path(), run));
        ASSERT_NE(mWindow.Get()->GetDSound(), nullptr);
        gpMainWindow->SetMoveTime(30);
    }
    void TearDown() override {
        mScreen.reset();
        mWindow.Destroy();
        plat::Shutdown();
    }

    void Start(const File& file) {
        testutil::WriteFile(mDir / "MSD/T.MSD", file.Bytes());
        mScreen = std::make_unique<CDIBSnrBaseScreen>(nullptr);
        ASSERT_TRUE(mScreen->Initialize());
        ASSERT_TRUE(mScreen->ReadScenario("T"));
    }
    // One frame as the main window runs it: the sink pulls 30 ms, the players
    // move, then the interpreter. `keys` are pressed, `held` held down.
    void Frame(std::initializer_list<int> keys = {}, std::initializer_list<int> held = {}) {
        CInput* input = gpMainWindow->GetInput();
        for (auto& k : input->keys) k.pressed = k.down = false;
        for (int k : keys) input->keys[size_t(k)].pressed = input->keys[size_t(k)].down = true;
        for (int k : held) input->keys[size_t(k)].down = true;
        mWindow.Get()->GetDSound()->Pump(30);
        Se()->Move(30);
        Bgm()->Move(30);
        Voice()->Move(30);
        mScreen->Move();
        for (auto& k : input->keys) k.pressed = k.down = false;
    }
    // Frames until the read position leaves `pos` (at most `limit`).
    int FramesAt(uint32_t pos, int limit = 400) {
        int n = 0;
        while (Pos() == pos && n < limit && !mScreen->IsHalted()) {
            Frame();
            ++n;
        }
        return n;
    }
    uint32_t Pos() const { return mScreen->GetBuffer()->GetPos(); }
    CSaveData* Save() const { return gpMainWindow->GetSaveData(); }
    static CBGMBuffer* Bgm() { return gpMainWindow->GetBGMBuffer(); }
    static CVoiceBuffer* Voice() { return gpMainWindow->GetVoiceBuffer(); }
    static CSEBuffer* Se() { return gpMainWindow->GetSEBuffer(); }

    testutil::TempDir mDir;
    support::MainWindowScope mWindow;
    std::unique_ptr<CDIBSnrBaseScreen> mScreen;
};

}  // namespace

// Bad counts, kinds and out-of-range table numbers end the program with the
// interpreter's parameter reports; a file that cannot be read is reported and
// the script goes on without the sound.
TEST_F(SoundCommandTest, ParameterAndReadErrors) {
    struct Case {
        const char* what;
        uint16_t id;
        Params params;
        const char* message;  // expected in the report
        bool fatal;
    };
    const Case cases[] = {
        {"BGMWAIT kind 2", kBGMWAIT, Nums({2}), "【BGMWAIT】パラメータが不正エラー(パラメータ：1番)", true},
        {"BGMLIST past the table", kBGMLIST, Params().Num(256).Text("M"), "【BGMLIST】パラメータが不正エラー(パラメータ：1番)", true},
        {"BGMLIST text number", kBGMLIST, Params().Text("M").Text("M"), "【BGMLIST】パラメータタイプが不正エラー(パラメータ：1番)", true},
        {"BGMPLAY list -1", kBGMPLAY, Nums({-1, 0, 1, 0}), "【BGMPLAY】パラメータが不正エラー(パラメータ：1番)", true},
        {"BGMPLAY three", kBGMPLAY, Params().Text("LONG").Num(0).Num(1), "【BGMPLAY】パラメータ数が不正エラー(パラメータ数：3個)", true},
        {"BGMSTOP one", kBGMSTOP, Nums({1}), "【BGMSTOP】パラメータ数が不正エラー(パラメータ数：1個)", true},
        {"VOICELIST past", kVOICELIST, Params().Num(999).Text("v"), "【VOICELIST】パラメータが不正エラー(パラメータ：1番)", true},
        {"VOICEPLAY list form of 2", kVOICEPLAY, Nums({3, 7}), "【VOICEPLAY】パラメータ数が不正エラー(パラメータ数：2個)", true},
        {"VOICEPLAY file form of 3", kVOICEPLAY, Params().Text("v").Num(1).Num(0), "【VOICEPLAY】パラメータ数が不正エラー(パラメータ数：3個)", true},
        {"VOICEPLAY list 256", kVOICEPLAY, Nums({256, 1, 0}), "【VOICEPLAY】パラメータが不正エラー(パラメータ：1番)", true},
        {"VOICESTOP with one", kVOICESTOP, Nums({1}), "【VOICESTOP】パラメータ数が不正エラー(パラメータ数：1個)", true},
        {"SEPLAY file form of 4", kSEPLAY, Params().Text("TONE").Num(0).Num(0).Num(0), "【SEPLAY】パラメータ数が不正エラー(パラメータ数：4個)", true},
        {"SEPLAY slot form of 3", kSEPLAY, Nums({0, 0, 0}), "【SEPLAY】パラメータ数が不正エラー(パラメータ数：3個)", true},
        {"SEPLAY slot 256", kSEPLAY, Nums({256, 0, 0, 0}), "【SEPLAY】パラメータが不正エラー(パラメータ：1番)", true},
        {"SESTOP slot -1", kSESTOP, Nums({-1, 0, 0}), "【SESTOP】パラメータが不正エラー(パラメータ：1番)", true},
        {"SEWAIT kind 3", kSEWAIT, Nums({0, 3}), "【SEWAIT】パラメータが不正エラー(パラメータ：2番)", true},
        {"SEWAIT slot 300", kSEWAIT, Nums({300, 0}), "【SEWAIT】パラメータが不正エラー(パラメータ：1番)", true},
        {"SEREAD slot 256", kSEREAD, Params().Num(256).Text("TONE"), "【SEREAD】パラメータが不正エラー(パラメータ：1番)", true},
        {"SEREAD number file", kSEREAD, Nums({0, 1}), "【SEREAD】パラメータタイプが不正エラー(パラメータ：2番)", true},
        {"SEFREE slot 256", kSEFREE, Nums({256}), "【SEFREE】パラメータが不正エラー(パラメータ：1番)", true},
        {"BGMPLAY missing", kBGMPLAY, Params().Text("NOPE").Num(1).Num(1).Num(0), "【BGMPLAY】読み込みエラー(ファイル名：NOPE)", false},
        {"BGMPLAY empty list entry", kBGMPLAY, Nums({9, 1, 1, 0}), "【BGMPLAY】読み込みエラー(ファイル名：)", false},
        {"VOICEPLAY missing", kVOICEPLAY, Params().Text("NOPE").Num(1), "【VOICEPLAY】読み込みエラー(ファイル名：NOPE)", false},
        {"SEREAD missing", kSEREAD, Params().Num(4).Text("NOPE"), "【SEREAD】読み込みエラー(ファイル名：NOPE)", false},
        {"SEREAD not a sound", kSEREAD, Params().Num(4).Text("NOTOGG"), "【SEREAD】読み込みエラー(ファイル名：NOTOGG)", false},
        {"SEPLAY missing", kSEPLAY, Params().Text("NOPE").Num(0).Num(1), "【SEPLAY】読み込みエラー(ファイル名：NOPE)", false},
    };
    for (const Case& c : cases) {
        mScreen.reset();
        File f;
        f.Cmd(c.id, c.params);
        const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
        Park(f);
        Start(f);
        testing::internal::CaptureStderr();
        Frame();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(mScreen->IsHalted(), c.fatal) << c.what;
        if (!c.fatal) {
            // The read error finishes the command (no wait) and the next one runs in the next frame.
            EXPECT_EQ(Pos(), after) << c.what;
            Frame();
            EXPECT_NE(Pos(), after) << c.what;
        }
        EXPECT_EQ(Save()->mSEHandles[4], 0) << c.what;
    }
}

TEST_F(SoundCommandTest, MusicByListFadesInWaitsAndFadesOut) {
    File f;
    f.Cmd(kBGMLIST, Params().Num(7).Text("LONG"));
    const uint32_t play = f.Cmd(kBGMPLAY, Nums({7, 1, 1, 300}));
    const uint32_t wait = f.Cmd(kBGMWAIT, Nums({1}));  // nothing fades out: passes
    const uint32_t stop = f.Cmd(kBGMSTOP, Nums({1, 600}));
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame();  // BGMLIST goes on into BGMPLAY, which starts and waits
    EXPECT_STREQ(Save()->mBGMNames[7].data(), "LONG");
    EXPECT_EQ(Pos(), play);
    EXPECT_TRUE(Bgm()->mPlaying);
    EXPECT_EQ(Bgm()->mName, "LONG");
    EXPECT_TRUE(Bgm()->mLoop);
    EXPECT_EQ(Bgm()->mFadeMode, 1);
    // 300 ms of fade at 30 ms a frame.
    const int fadeIn = FramesAt(play);
    EXPECT_GE(fadeIn, 9);
    EXPECT_LE(fadeIn, 12);
    EXPECT_EQ(Bgm()->mFadeMode, 0);
    EXPECT_EQ(Pos(), wait);
    Frame();
    EXPECT_EQ(Pos(), stop);
    const int fadeOut = FramesAt(stop);
    EXPECT_GE(fadeOut, 19);
    EXPECT_LE(fadeOut, 23);
    EXPECT_FALSE(Bgm()->mPlaying);
    EXPECT_EQ(Pos(), after);
}

// The wait skip: the music starts at full volume and the script does not
// wait (Ctrl held); Enter during a waited fade finishes it at once.
TEST_F(SoundCommandTest, MusicWaitSkip) {
    File f;
    const uint32_t play = f.Cmd(kBGMPLAY, Params().Text("LONG").Num(1).Num(0).Num(3000));
    const uint32_t second = f.Cmd(kBGMPLAY, Params().Text("TONE").Num(0).Num(1).Num(3000));
    const uint32_t wait = f.Cmd(kBGMWAIT, Nums({0}));
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame({}, {plat::VK_CONTROL});
    EXPECT_TRUE(Bgm()->mPlaying);
    EXPECT_EQ(Bgm()->mFadeMode, 0);
    EXPECT_FALSE(Bgm()->mLoop);
    EXPECT_EQ(Pos(), second) << "no wait";
    Frame();  // TONE with a 3 s fade-in, not waited
    EXPECT_EQ(Bgm()->mName, "TONE");
    EXPECT_EQ(Bgm()->mFadeMode, 1);
    EXPECT_EQ(Pos(), wait);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Pos(), wait) << "BGMWAIT 0 waits for the fade-in";
    Frame({plat::VK_RETURN});  // the fade is skipped in the next player move
    Frame();
    EXPECT_EQ(Bgm()->mFadeMode, 0);
    EXPECT_EQ(Pos(), after);
    (void)play;
}

TEST_F(SoundCommandTest, VoiceFromListWaitsForTheLineToEnd) {
    File f;
    f.Cmd(kVOICELIST, Params().Num(3).Text("v_a"));
    const uint32_t play = f.Cmd(kVOICEPLAY, Nums({3, 7, 1}));
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame();
    EXPECT_STREQ(Save()->mVoiceLists[3].data(), "v_a");
    EXPECT_EQ(Voice()->GetName(), "v_a0007");
    EXPECT_TRUE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), play);
    // A one-second line: 33 frames, then up to one more second of the ring
    // (a quarter) before the player stops the buffer.
    const int frames = FramesAt(play);
    EXPECT_GE(frames, 33);
    EXPECT_LE(frames, 80);
    EXPECT_FALSE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), after);
}

TEST_F(SoundCommandTest, VoiceSkipStopsOrLeavesTheLineOut) {
    File f;
    const uint32_t play = f.Cmd(kVOICEPLAY, Params().Text("LONG").Num(0));
    const uint32_t wait = f.Cmd(kVOICEWAIT);
    const uint32_t skipped = f.Cmd(kVOICEPLAY, Params().Text("TONE").Num(1));
    const uint32_t again = f.Cmd(kVOICEPLAY, Params().Text("TONE").Num(0));
    const uint32_t stop = f.Cmd(kVOICESTOP);
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame();
    EXPECT_TRUE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), wait);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Pos(), wait) << "the ten-second line holds VOICEWAIT";
    mScreen->SetSkipMode(true);
    Frame();  // skip mode: stopped, and the script goes on in the following frame
    EXPECT_FALSE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), skipped);
    Frame();  // skipped: not played at all, no wait
    EXPECT_FALSE(Voice()->mPlaying);
    EXPECT_EQ(Voice()->GetName(), "LONG");
    EXPECT_EQ(Pos(), again);
    mScreen->SetSkipMode(false);
    Frame();
    EXPECT_TRUE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), stop);
    Frame();
    EXPECT_FALSE(Voice()->mPlaying);
    EXPECT_EQ(Pos(), after);
    (void)play;
}

TEST_F(SoundCommandTest, EffectSlotsPlayWaitStopAndFree) {
    File f;
    f.Cmd(kSEREAD, Params().Num(5).Text("TONE"));
    const uint32_t play = f.Cmd(kSEPLAY, Nums({5, 300, 1, 0}));
    const uint32_t waitEnd = f.Cmd(kSEWAIT, Nums({5, 2}));
    const uint32_t emptyWait = f.Cmd(kSEWAIT, Nums({6, 2}));
    const uint32_t loop = f.Cmd(kSEPLAY, Nums({5, 0, 0, 1}));
    f.Cmd(kATIMES, Nums({1500}));
    const uint32_t pause = f.Cmd(kAWAIT, Nums({0, 1990, 1991, 1992, 1993, 1994}));
    const uint32_t stop = f.Cmd(kSESTOP, Nums({5, 300, 1}));
    const uint32_t reread = f.Cmd(kSEREAD, Params().Num(5).Text("SHORT"));
    const uint32_t freeCmd = f.Cmd(kSEFREE, Nums({5}));
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame();  // SEREAD
    const int32_t h = Save()->mSEHandles[5];
    ASSERT_GT(h, 0);
    EXPECT_EQ(Pos(), play);
    Frame();
    EXPECT_TRUE(Se()->IsPlay(h));
    EXPECT_EQ(Se()->GetFadeMode(h), 1);
    const int fade = FramesAt(play);
    EXPECT_GE(fade, 9);
    EXPECT_LE(fade, 12);
    EXPECT_EQ(Pos(), waitEnd);
    // The rest of the one-second effect.
    const int rest = FramesAt(waitEnd);
    EXPECT_GE(rest, 18);
    EXPECT_LE(rest, 26);
    EXPECT_FALSE(Se()->IsPlay(h));
    EXPECT_EQ(Pos(), emptyWait);
    Frame();
    EXPECT_EQ(Pos(), loop) << "SEWAIT on an empty slot advances at once";
    Frame();
    EXPECT_TRUE(Se()->IsPlay(h));
    Frame();  // ATIMES
    FramesAt(pause);  // 1.5 s, past the effect's length
    EXPECT_TRUE(Se()->IsPlay(h)) << "looping";
    EXPECT_EQ(Pos(), stop);
    const int fadeOut = FramesAt(stop);
    EXPECT_GE(fadeOut, 9);
    EXPECT_LE(fadeOut, 14);  // the player notices the stopped buffer a move later
    EXPECT_FALSE(Se()->IsPlay(h));
    EXPECT_EQ(Pos(), reread);
    Frame();
    const int32_t h2 = Save()->mSEHandles[5];
    ASSERT_GT(h2, 0);
    // The old handle was given back first, so the new one reuses its play slot.
    EXPECT_EQ(h2, h);
    EXPECT_STREQ(Se()->GetCacheEntry(Se()->GetSlot(h2)->source).name, "SHORT");
    EXPECT_EQ(Pos(), freeCmd);
    Frame();
    EXPECT_EQ(Save()->mSEHandles[5], 0);
    EXPECT_EQ(Se()->GetSlot(h2)->pBuffer, nullptr);
    EXPECT_EQ(Pos(), after);
}

// The file form plays an automatic-free effect and waits on its own handle;
// SEWAIT 2 under the wait skip stops the effect and ends in the next frame.
TEST_F(SoundCommandTest, AutoFreeEffectAndSkippedEndWait) {
    File f;
    const uint32_t play = f.Cmd(kSEPLAY, Params().Text("LONG").Num(600).Num(1));
    const uint32_t read = f.Cmd(kSEREAD, Params().Num(0).Text("LONG"));
    const uint32_t start = f.Cmd(kSEPLAY, Nums({0, 0, 0, 0}));
    const uint32_t wait = f.Cmd(kSEWAIT, Nums({0, 2}));
    const uint32_t after = f.Cmd(kMOV, Nums({0, 1}));
    Park(f);
    Start(f);
    Frame();
    EXPECT_EQ(Pos(), play);
    const int fade = FramesAt(play);
    EXPECT_GE(fade, 19);
    EXPECT_LE(fade, 22);
    Frame();  // SEREAD
    Frame();  // SEPLAY slot 0
    EXPECT_EQ(Pos(), wait);
    const int32_t h = Save()->mSEHandles[0];
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Pos(), wait);
    EXPECT_TRUE(Se()->IsPlay(h));
    Frame({}, {plat::VK_CONTROL});  // stopped now
    EXPECT_EQ(Pos(), wait);
    Frame();
    EXPECT_FALSE(Se()->IsPlay(h));
    EXPECT_EQ(Pos(), after);
    // The automatic-free effect was still playing (ten seconds); it is freed once it ends.
    (void)read;
    (void)start;
}
