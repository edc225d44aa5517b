// The screen flow: changes with and without keeping, returns, two stages
// through black, skips, music changes and the change to no screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameTestUtil.h"
#include "TestUtil.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "image/DIBImage.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SoundTestUtil.h"
#include "support/Engine.h"

namespace {

using Log = std::vector<std::string>;

// A screen that records what the flow does with it. With a colour it has its
// images and shows that colour.
class ProbeScreen : public CDIBBaseScreen {
public:
    // With a nonzero colour, the constructor creates the images, fills the back image and copies
    // it into the draw image, so Draw shows that colour at once. With 0, the screen stays
    // uninitialized.
    ProbeScreen(Log& log, std::string name, uint32_t color = 0)
        : CDIBBaseScreen(nullptr), mLog(log), mName(std::move(name)) {
        if (color) {
            Initialize();
            mpBackImage->FillFull(color);
            mpBackImage->Copy(mpDrawImage.get(), 0, 0, 0, 0, 800, 600);
        }
    }
    // Logging in the destructor shows exactly when the flow deletes a screen it owns.
    ~ProbeScreen() override { mLog.push_back(mName + ":deleted"); }
    void OnChangeScreen1st() override { mLog.push_back(mName + ":1st"); }
    void OnChangeScreen2nd() override { mLog.push_back(mName + ":2nd"); }
    void Move() override {
        ++moves;
        CDIBBaseScreen::Move();
    }
    int moves = 0;

private:
    Log& mLog;
    std::string mName;
};

// Builds an effect record from a kind and a time in ms; the tests call kind 1 with time 1 a cut
// and kind 2 a fade.
EffectParam Effect(int32_t kind, int32_t time) {
    EffectParam p;
    p.SetKind(kind);
    p.SetValue(time);
    return p;
}

class RootFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
        // Sleeping past the input dead time lets Enter and mouse presses act as skips in the
        // tests.
        plat::Sleep(CInput::kDeadTime);  // input is live from here on
        ASSERT_TRUE(mFlow.Initialize());
        mTarget.Create(800, 600);
    }
    void TearDown() override {
        mFlow.Release();
        mWindow.Destroy();
    }
    // One frame of the flow: input, music clock, Move, Draw.
    void Frame() {
        // The flow's own clock is the virtual time, and this order matches the frame of the main
        // window: poll, music clock, then the flow's Move and Draw into mTarget.
        plat::Sleep(30);
        gpMainWindow->GetInput()->Poll();
        gpMainWindow->GetBGMBuffer()->Move(30);
        mFlow.Move();
        mFlow.Draw(&mTarget);
    }
    // Frames until no change is pending; returns how many it took.
    int FramesToComplete(int limit = 200) {
        // Counts the frame whose Move finishes the change as well, so a cut takes 2 frames. It
        // returns -1 if the change is still pending after limit frames.
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (!mFlow.IsChanging()) return n;
        }
        return -1;
    }
    // Makes `screen` current through a cut.
    ProbeScreen* Show(ProbeScreen* screen, bool keep) {
        const EffectParam cut = Effect(1, 1);
        // keep true pushes the old current screen on the stack; false deletes it when the change
        // completes.
        EXPECT_TRUE(mFlow.ChangeScreen(&cut, nullptr, nullptr, screen, keep));
        EXPECT_EQ(FramesToComplete(), 2);
        return screen;
    }
    // Reads the pixel at column 300, row 400 of the 800-wide target.
    uint32_t Pixel() const { return mTarget.GetBits()[400 * 800 + 300]; }

    gametest::PlatformScope mPlatform;
    testutil::TempDir mDir;
    RunOptions mRun = support::StoryRun();
    support::MainWindowScope mWindow;
    CRootFlow mFlow;
    CDIBImage mTarget;
    Log mLog;
};

// The flow with the main window's music player on a sound device (a WAV
// sink), three ten-second pieces in its BGM archive.
class RootFlowMusicTest : public RootFlowTest {
protected:
    void SetUp() override {
        // Set before the base SetUp because the window reads mRun when it is created; the sound
        // output goes to a WAV file in the temporary folder.
        mRun.audioOut = mDir / "out.wav";
        RootFlowTest::SetUp();
        ASSERT_TRUE(gpMainWindow->HasSoundDevice());
        // Each piece is a copy of the same ten-second file, so only the name tells them apart.
        for (const char* piece : {"OLD", "NEW", "SAME"})
            testutil::WriteFile(mDir / (std::string("BGM/") + piece + ".OGG"),
                                testutil::ReadFile(soundtest::SoundFolder() + "BGM/LONG.OGG"));
    }
    CBGMBuffer* Music() const { return gpMainWindow->GetBGMBuffer(); }
    // Checks the player's playing flag and name directly, so a stopped player with the old name
    // does not count.
    bool Plays(const char* name) const { return Music()->mPlaying && Music()->mName == name; }
    void Start(const char* name) {
        ASSERT_TRUE(Music()->Read(name));
        ASSERT_TRUE(Music()->Play(0, true));
    }
};

}  // namespace

TEST_F(RootFlowTest, KeepStacksTheOldScreenAndNoKeepDeletesTheStackAtOnce) {
    Show(new ProbeScreen(mLog, "A"), false);
    Show(new ProbeScreen(mLog, "B"), true);
    Show(new ProbeScreen(mLog, "C"), true);
    EXPECT_EQ(mFlow.GetStackCount(), 2);
    mLog.clear();
    const EffectParam fade = Effect(2, 90);
    // No keep: the stacked B and A are deleted inside ChangeScreen, and D is asked for its first
    // stage at once.
    ASSERT_TRUE(mFlow.ChangeScreen(&fade, nullptr, nullptr, new ProbeScreen(mLog, "D"), false));
    // The stacked screens go before the transition starts; the current one at its end.
    EXPECT_EQ(mLog, (Log{"B:deleted", "A:deleted", "D:1st"}));
    EXPECT_EQ(mFlow.GetStackCount(), 0);
    // A 90 ms fade takes 3 moves of 30 ms and a 4th to end it; C, the old current screen, goes
    // only then.
    EXPECT_EQ(FramesToComplete(), 4);
    EXPECT_EQ(mLog, (Log{"B:deleted", "A:deleted", "D:1st", "C:deleted", "D:2nd"}));
}

TEST_F(RootFlowTest, ReturnScreenCounts) {
    ProbeScreen* a = Show(new ProbeScreen(mLog, "A"), false);
    Show(new ProbeScreen(mLog, "B"), true);
    mLog.clear();
    const EffectParam cut = Effect(1, 1);
    // Count 1 leaves B at once and brings back A, which gets only its second-stage call.
    ASSERT_TRUE(mFlow.ReturnScreen(&cut, nullptr, nullptr, 1));
    EXPECT_EQ(FramesToComplete(), 2);
    // No OnChangeScreen1st for a screen that comes back; the left one is deleted.
    EXPECT_EQ(mLog, (Log{"B:deleted", "A:2nd"}));
    EXPECT_EQ(mFlow.GetCurrentScreen(), a);

    Show(new ProbeScreen(mLog, "B"), true);
    Show(new ProbeScreen(mLog, "C"), true);  // stack: A, B
    mLog.clear();
    // Count 2 with stack A, B pops B and deletes it immediately, then returns to A, so the stack
    // ends empty.
    ASSERT_TRUE(mFlow.ReturnScreen(&cut, nullptr, nullptr, 2));
    EXPECT_EQ(mLog, (Log{"B:deleted"}));  // the top one goes at once
    EXPECT_EQ(FramesToComplete(), 2);
    EXPECT_EQ(mFlow.GetCurrentScreen(), a);
    EXPECT_EQ(mFlow.GetStackCount(), 0);
}

TEST_F(RootFlowTest, ReturnScreenWithACountBelowOneReturnsOneLevel) {
    for (int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        ProbeScreen* a = Show(new ProbeScreen(mLog, "A"), false);
        Show(new ProbeScreen(mLog, "B"), true);
        Show(new ProbeScreen(mLog, "C"), true);  // stack: A, B
        const EffectParam cut = Effect(1, 1);
        // Both 0 and -3 act as 1: only B comes back, and A is left on the stack.
        ASSERT_TRUE(mFlow.ReturnScreen(&cut, nullptr, nullptr, count));
        EXPECT_EQ(FramesToComplete(), 2);
        EXPECT_EQ(mFlow.GetStackCount(), 1);
        EXPECT_EQ(mFlow.GetStackScreen(0), a);
    }
}

TEST_F(RootFlowTest, ReturnScreenWithTooSmallAStackStartsNoChange) {
    ProbeScreen* a = Show(new ProbeScreen(mLog, "A"), false);
    ProbeScreen* b = Show(new ProbeScreen(mLog, "B"), true);
    ProbeScreen* c = Show(new ProbeScreen(mLog, "C"), true);
    mLog.clear();
    const EffectParam cut = Effect(1, 1);
    // Three levels asked but only two stacked: both popped screens are still deleted, no change
    // starts, and C stays current and keeps moving.
    EXPECT_FALSE(mFlow.ReturnScreen(&cut, nullptr, nullptr, 3));
    EXPECT_EQ(mLog, (Log{"B:deleted", "A:deleted"}));  // what was popped is gone
    EXPECT_EQ(mFlow.GetStackCount(), 0);
    EXPECT_FALSE(mFlow.IsChanging());
    Frame();
    EXPECT_EQ(mFlow.GetCurrentScreen(), c);
    EXPECT_EQ(c->moves, 1);
    (void)a, (void)b;
}

TEST_F(RootFlowTest, AChangeWhilePendingIsIgnoredAndItsScreenDeleted) {
    Show(new ProbeScreen(mLog, "A"), false);
    const EffectParam fade = Effect(2, 300);
    ASSERT_TRUE(mFlow.ChangeScreen(&fade, nullptr, nullptr, new ProbeScreen(mLog, "B"), false));
    mLog.clear();
    // While B's change is pending, a second ChangeScreen fails and deletes the screen passed to
    // it, and ReturnScreen fails too.
    EXPECT_FALSE(mFlow.ChangeScreen(&fade, nullptr, nullptr, new ProbeScreen(mLog, "X"), false));
    EXPECT_FALSE(mFlow.ReturnScreen(&fade, nullptr, nullptr, 1));
    EXPECT_EQ(mLog, (Log{"X:deleted"}));
    FramesToComplete();
    // The pending change then finishes normally: A is deleted and B gets its second stage.
    EXPECT_EQ(mLog, (Log{"X:deleted", "A:deleted", "B:2nd"}));
}

TEST_F(RootFlowTest, ScreensDoNotMoveDuringATransition) {
    ProbeScreen* a = Show(new ProbeScreen(mLog, "A"), false);
    Frame();
    EXPECT_EQ(a->moves, 1);
    const EffectParam fade = Effect(2, 90);
    auto* b = new ProbeScreen(mLog, "B");
    mFlow.ChangeScreen(&fade, nullptr, nullptr, b, true);
    // Neither screen is moved during the 4 transition frames; B moves from the frame after
    // completion.
    EXPECT_EQ(FramesToComplete(), 4);
    EXPECT_EQ(a->moves, 1);
    EXPECT_EQ(b->moves, 0);
    Frame();
    EXPECT_EQ(b->moves, 1);
}

TEST_F(RootFlowTest, TwoStagesGoThroughBlack) {
    constexpr uint32_t kOld = 0xFF8080F0u, kNew = 0xFF20C020u;
    Show(new ProbeScreen(mLog, "A", kOld), false);
    Frame();
    EXPECT_EQ(Pixel(), kOld);
    mLog.clear();
    const EffectParam first = Effect(2, 60), second = Effect(2, 60);
    // With a second effect the change runs in two stages, and the new screen is not used until the
    // first stage has reached black.
    ASSERT_TRUE(mFlow.ChangeScreen(&first, &second, nullptr, new ProbeScreen(mLog, "B", kNew), false));
    EXPECT_TRUE(mFlow.IsTwoStage());
    EXPECT_EQ(mLog, Log{});  // the new screen is not asked for its picture yet
    // This is the halfway point of the 60 ms stage, so the old colour is darkened by half.
    Frame();                 // 30 of 60 ms toward black
    EXPECT_EQ(Pixel(), 0x7F404078u);  // each channel c of the old picture: (c * 128) >> 8
    Frame();  // end of the first stage: black
    EXPECT_EQ(Pixel(), 0u);
    // The second stage calls B's first-stage hook only now, when it starts from black.
    Frame();  // the second stage starts from black
    EXPECT_FALSE(mFlow.IsTwoStage());
    EXPECT_EQ(mLog, Log{"B:1st"});
    Frame();
    Frame();
    // After two 30 ms frames the 60 ms second stage shows the new picture, but one more frame is
    // needed to end the change.
    EXPECT_EQ(Pixel(), kNew);
    EXPECT_TRUE(mFlow.IsChanging());
    Frame();
    EXPECT_FALSE(mFlow.IsChanging());
    EXPECT_EQ(mLog, (Log{"B:1st", "A:deleted", "B:2nd"}));
}

TEST_F(RootFlowTest, SkipKeysFinishTheTransitionAtItsNextMove) {
    Show(new ProbeScreen(mLog, "A"), false);
    const EffectParam fade = Effect(2, 3000);
    mFlow.ChangeScreen(&fade, nullptr, nullptr, new ProbeScreen(mLog, "B"), false);
    Frame();
    EXPECT_EQ(mFlow.GetOverlap()->GetElapsed(), 30);
    plat::SetKeyState(plat::VK_RETURN, true);
    // The skip check reads this poll's press, and the fade jumps straight to its full 3000 ms.
    Frame();  // Enter pressed in this poll: the end state
    EXPECT_EQ(mFlow.GetOverlap()->GetElapsed(), 3000);
    Frame();
    EXPECT_FALSE(mFlow.IsChanging());
    plat::SetKeyState(plat::VK_RETURN, false);
}

TEST_F(RootFlowTest, EffectsOffCutEveryChange) {
    constexpr uint32_t kOld = 0xFF8080F0u, kNew = 0xFF20C020u;
    Show(new ProbeScreen(mLog, "A", kOld), false);
    // noneEffect in the save data is read at each change, so setting it while running takes
    // effect.
    gpMainWindow->GetSaveData()->mConfigEx.noneEffect = 1;
    const EffectParam fade = Effect(2, 3000);
    mFlow.ChangeScreen(&fade, nullptr, nullptr, new ProbeScreen(mLog, "B", kNew), false);
    Frame();
    // The 3000 ms fade completes in the first frame, like a cut.
    EXPECT_EQ(Pixel(), kNew) << "the first frame already shows the new screen";
    EXPECT_EQ(FramesToComplete(), 1);
    // Two stages end each stage at once, as a skip does: through black in
    // two frames instead of six seconds.
    const EffectParam first = Effect(2, 3000), second = Effect(2, 3000);
    mFlow.ChangeScreen(&first, &second, nullptr, new ProbeScreen(mLog, "C", kOld), false);
    // Each stage ends at once: one frame to black, one to the second stage, one to the end picture
    // and one to finish.
    EXPECT_EQ(FramesToComplete(), 4);
    EXPECT_EQ(Pixel(), kOld);
    gpMainWindow->GetSaveData()->mConfigEx.noneEffect = 0;
}

TEST_F(RootFlowTest, AChangeToNoScreenClosesTheWindow) {
    Show(new ProbeScreen(mLog, "A"), false);
    plat::Message m;
    // Drains the queue first, so only a WM_CLOSE posted by the change to no screen is counted.
    while (plat::PeekMessage(m)) {
    }
    const EffectParam cut = Effect(1, 1);
    ASSERT_TRUE(mFlow.ChangeScreen(&cut, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(FramesToComplete(), 2);
    EXPECT_EQ(mFlow.GetCurrentScreen(), nullptr);
    bool closed = false;
    while (plat::PeekMessage(m)) closed |= m.id == plat::WM_CLOSE;
    EXPECT_TRUE(closed);
}

TEST_F(RootFlowTest, TransitionsTheOverlapDoesNotRunCompleteAsACut) {
    ProbeScreen* a = Show(new ProbeScreen(mLog, "A"), false);
    const EffectParam none = Effect(0, 0);
    // Kind 0 and a null effect are both run as a cut, here with a keep that stacks A.
    ASSERT_TRUE(mFlow.ChangeScreen(&none, nullptr, nullptr, new ProbeScreen(mLog, "B"), true));
    EXPECT_EQ(FramesToComplete(), 1);
    EXPECT_EQ(mFlow.GetStackScreen(0), a);
    ASSERT_TRUE(mFlow.ChangeScreen(nullptr, nullptr, nullptr, new ProbeScreen(mLog, "C"), true));
    EXPECT_EQ(FramesToComplete(), 1);
}

TEST_F(RootFlowTest, AFullStackDeletesInsteadOfOverflowing) {
    Show(new ProbeScreen(mLog, "S"), false);
    const EffectParam none;
    // Two more keep changes than the stack holds: once the stack is full, each further old screen
    // is deleted instead of stacked, giving exactly 2 deletions.
    for (int i = 0; i < CRootFlow::kStackSize + 2; ++i) {
        ASSERT_TRUE(mFlow.ChangeScreen(&none, nullptr, nullptr, new ProbeScreen(mLog, "S"), true));
        FramesToComplete();
    }
    EXPECT_EQ(mFlow.GetStackCount(), CRootFlow::kStackSize);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "S:deleted"), 2);
}

TEST_F(RootFlowMusicTest, MusicChangeHoldsTheCompletionUntilTheNewMusicPlays) {
    Start("OLD");
    Show(new ProbeScreen(mLog, "A", 0xFF404040u), false);
    BGMChange bgm;
    bgm.SetName("NEW");
    bgm.SetFlags(BGMChange::kPlay | BGMChange::kStop);
    bgm.SetFadeOut(500);
    bgm.SetFadeIn(500);
    const EffectParam fade = Effect(2, 300);
    auto* b = new ProbeScreen(mLog, "B", 0xFF00FF00u);
    ASSERT_TRUE(mFlow.ChangeScreen(&fade, nullptr, &bgm, b, false));
    // Frame numbers, counted from 1, at which each event is first seen; -1 means not seen yet.
    int transitionEnd = -1, fadingOut = -1, oldGone = -1, newPlaying = -1, completed = -1;
    bool fadedIn = false;
    for (int n = 1; n <= 100 && completed < 0; ++n) {
        Frame();
        if (transitionEnd < 0 && !mFlow.GetOverlap()->IsActive()) transitionEnd = n;
        if (fadingOut < 0 && Plays("OLD") && Music()->mFadeMode == 2) fadingOut = n;
        if (oldGone < 0 && !Plays("OLD")) oldGone = n;
        if (newPlaying < 0 && Plays("NEW")) newPlaying = n;
        if (newPlaying > 0 && Music()->mFadeMode == 1) fadedIn = true;
        if (!mFlow.IsChanging()) completed = n;
        // Between the end of the transition and completion, the flow keeps showing B's picture
        // while the music change goes on.
        if (transitionEnd > 0 && completed < 0) {
            EXPECT_EQ(Pixel(), 0xFF00FF00u) << n;  // frozen on the end picture
        }
    }
    EXPECT_EQ(transitionEnd, 11);  // 300 ms in 10 moves (the last shows the end), the 11th ends it
    EXPECT_GT(fadingOut, 0) << "the old music fades out";
    // The 500 ms fade-out starts at frame 2 and ends after the 11th frame, so the old music goes
    // only after the transition has ended.
    EXPECT_GT(oldGone, transitionEnd);  // 500 ms of fade-out from frame 2
    EXPECT_GT(newPlaying, oldGone);
    EXPECT_TRUE(fadedIn) << "the new music fades in";
    EXPECT_GT(completed, newPlaying);
    EXPECT_EQ(mFlow.GetCurrentScreen(), b);
    EXPECT_TRUE(Plays("NEW"));
    EXPECT_FALSE(mFlow.IsBGMChange());
}

TEST_F(RootFlowMusicTest, MusicAlreadyPlayingIsKeptAndSkipCutsTheWait) {
    Start("SAME");
    const plat::SoundBuffer* playing = Music()->GetBuffer();
    Show(new ProbeScreen(mLog, "A"), false);
    BGMChange bgm;
    bgm.SetName("SAME");
    // Play alone, with the name already playing: the player is neither read nor restarted, and the
    // 5000 ms wait is the only hold.
    bgm.SetFlags(BGMChange::kPlay);
    bgm.SetWait(5000);
    const EffectParam fade = Effect(2, 3000);
    mFlow.ChangeScreen(&fade, nullptr, &bgm, new ProbeScreen(mLog, "B"), false);
    Frame();
    // The left button is held inside the window from this frame, and its press acts as the skip of
    // both the transition and the music wait.
    plat::SetKeyState(plat::VK_LBUTTON, true);
    plat::SetCursorPos(100, 100);
    bool faded = false;
    int frames = -1;
    for (int n = 1; n <= 200 && frames < 0; ++n) {
        Frame();
        faded = faded || Music()->mFadeMode != 0 || !Plays("SAME");
        if (!mFlow.IsChanging()) frames = n;
    }
    plat::SetKeyState(plat::VK_LBUTTON, false);
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 8);  // neither the 3 s transition nor the 5 s wait ran out
    EXPECT_FALSE(faded) << "the music was stopped or faded";
    EXPECT_TRUE(Plays("SAME"));
    EXPECT_EQ(Music()->GetBuffer(), playing) << "the music was read and started again";
}

TEST_F(RootFlowTest, WithoutASoundDeviceEveryMusicChangeCompletes) {
    Show(new ProbeScreen(mLog, "A"), false);
    // Flag combinations on a window with no sound device; each change must still finish within 20
    // frames despite the wait and fades.
    for (int32_t flags : {0, 1, 2, 3, 4, 5, 7}) {
        BGMChange bgm;
        bgm.SetName("ANY");
        bgm.SetFlags(flags);
        bgm.SetWait(60);
        bgm.SetFadeOut(500);
        bgm.SetFadeIn(500);
        const EffectParam cut = Effect(1, 1);
        ASSERT_TRUE(mFlow.ChangeScreen(&cut, nullptr, &bgm, new ProbeScreen(mLog, "B"), false));
        EXPECT_GT(FramesToComplete(20), 0) << "flags " << flags;
    }
}

TEST_F(RootFlowTest, InitializeNeedsTheStartScenario) {
    CRootFlow flow;
    // The archive is a folder, so removing the file after the window is created still hides it
    // from this Initialize.
    std::remove((mDir.Path() + "MSD/START.MSD").c_str());
    // The archive is a folder: the file is looked up at each read.
    EXPECT_FALSE(flow.Initialize());
}
