// The interpreter: chaining within a frame and its 30 ms budget, the timed
// wait and the input latches, branches, variables, layers and transitions
// driven by commands, and the error reports of bad scenarios.

#include <gtest/gtest.h>

#include <cstring>

#include "SnrTestEnv.h"
#include "image/DIBCamera.h"
#include "platform/Random.h"
#include "resource/DIBSprite.h"
#include "save/SaveData.h"
#include "effect/DIBOverlap.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"
#include "base/Trace.h"

using snrtest::File;
using snrtest::Params;

namespace {

// Command ids written into the test scenarios; the bad-scenario test also uses 0 and 7000, which
// the interpreter reports as unknown commands.
enum : uint16_t {
    kLPT = 1, kLS = 2, kJP = 3, kONJP = 4, kMOV = 5, kIF = 6, kATIMES = 7, kAWAIT = 8, kRANDOM = 9,
    kCMPSTR = 10, kIMREAD = 100, kIMFREE = 101, kLYIMAGE = 102, kLYPOS = 103, kLYCOLOR = 105,
    kLYACTION = 108, kLYCAMSTATE = 109, kOVERLAP = 110, kCAMMOVE = 111, kMWO = 1001, kSELITEM = 1009,
    kEND = 10000,
};

// Builds a parameter list of numbers only, in the given order, for commands that take no text.
Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

// AWAIT's five latch variables from `first` on.
Params Await(int32_t byInput, int32_t first) {
    // For example, Await(1, 20) gives {1, 20, 21, 22, 23, 24}: the flag that lets input end the
    // wait, then the five latch variables. The tests read the left button from first, the right
    // button from first + 1, Escape from first + 3 and Space from first + 4.
    return Nums({byInput, first, first + 1, first + 2, first + 3, first + 4});
}

// An interpreter whose LPT costs 10 ms of clock (for the frame budget).
class SlowScreen : public CDIBSnrBaseScreen {
public:
    using CDIBSnrBaseScreen::CDIBSnrBaseScreen;
    // The sleep comes before the normal LPT, so each LPT costs at least 10 ms and three of them
    // use up the 30 ms frame budget.
    void MoveCmdLPT() override {
        plat::Sleep(10);
        CDIBSnrBaseScreen::MoveCmdLPT();
    }
};

// Each test registers a scenario and builds the screen with Start, then drives it with Frame.
// mScreen is shared by both, so Frame needs a Start before it.
class InterpreterTest : public snrenv::GameFixture {
protected:
    // Runs `file` as scenario "T" on a new screen.
    template <class Screen = CDIBSnrBaseScreen>
    void Start(const File& file, CBaseGame* parent = nullptr) {
        // The scenario is registered before the screen is built so that ReadScenario("T") can find
        // it. A second Start in the same test replaces mScreen, which destroys the earlier screen.
        AddScenario("T", file);
        // The random test shows that a non-null parent keeps the game variables that a new story
        // would otherwise clear.
        mScreen = std::make_unique<Screen>(parent);
        ASSERT_TRUE(mScreen->Initialize());
        ASSERT_TRUE(mScreen->ReadScenario("T"));
    }
    // Keys are held for exactly one Move and then released, so the next frame sees no keys unless
    // it presses them again.
    void Frame(std::initializer_list<int> keys = {}) {
        Press(keys);
        mScreen->Move();
        Press({});
    }
    // Frames run until the command at `pos` is reached or `limit` frames.
    int Value(int i) { return gpMainWindow->GetSaveData()->mValues[size_t(i)]; }
    void TearDown() override {
        // The screen is destroyed before the fixture's own teardown runs.
        mScreen.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<CDIBSnrBaseScreen> mScreen;
};

}  // namespace

// MOV i, i*3 for i = 0..99 sets variable 99 to 297, and all 100 MOVs plus the MWO run in the first
// frame, which makes 101 commands.
TEST_F(InterpreterTest, HundredMovesRunInOneFrame) {
    File f;
    for (int i = 0; i < 100; ++i) f.Cmd(kMOV, Nums({i, i * 3}));
    f.Cmd(kMWO);
    f.Cmd(kEND);
    Start(f);
    Frame();
    EXPECT_EQ(mScreen->GetLastCommandCount(), 101u);  // the passed-over MWO stops the frame
    EXPECT_EQ(Value(99), 297);
    Frame();
    // The second frame reaches END, which halts the interpreter, deactivates the screen and asks
    // the main window to close.
    EXPECT_TRUE(mScreen->IsHalted());  // END
    EXPECT_FALSE(mScreen->IsActive());
    EXPECT_TRUE(gpMainWindow->IsForceClose());
}

// Five LPTs at 10 ms each: the first frame stops after three, with 30 ms used. The second frame
// runs the last two LPTs and the MWO, which is also three commands.
TEST_F(InterpreterTest, CommandsBeyondThirtyMillisecondsContinueNextFrame) {
    File f;
    for (int i = 0; i < 5; ++i) f.Cmd(kLPT, Nums({i}));
    f.Cmd(kMWO);
    Start<SlowScreen>(f);
    Frame();
    EXPECT_EQ(mScreen->GetLastCommandCount(), 3u);  // 30 ms used after the third
    Frame();
    EXPECT_EQ(mScreen->GetLastCommandCount(), 3u);  // two LPT and the MWO
}

TEST_F(InterpreterTest, AScenarioThatNeverWaitsCannotHoldTheFrame) {
    File f;
    // Label 0 is position 0, the JP itself, so the scenario loops with no wait.
    f.labels = {0};
    f.Cmd(kJP, Nums({0}));
    Start(f);
    Frame();
    // The frame ends at the command limit without halting, so the endless loop simply resumes in
    // the next frame.
    EXPECT_EQ(mScreen->GetLastCommandCount(), CDIBSnrBaseScreen::kFrameCommandLimit);
    EXPECT_FALSE(mScreen->IsHalted());
}

// AWAIT with byInput 0 can end only by time. Each frame counts 30 ms: 33 frames give 990, and the
// 34th gives 1020, which reaches the 1000 ms limit.
TEST_F(InterpreterTest, TimedWaitEndsWhenItsTimeIsCounted) {
    File f;
    f.Cmd(kATIMES, Nums({1000}));
    f.Cmd(kAWAIT, Await(0, 10));
    f.Cmd(kMOV, Nums({1, 7}));
    f.Cmd(kMWO);
    Start(f);
    Frame();  // ATIMES
    // The clicks still latch into variable 10 even though they cannot end the wait.
    for (int i = 0; i < 33; ++i) Frame({plat::VK_LBUTTON});  // clicks do not end AWAIT 0
    EXPECT_EQ(Value(1), 0);
    EXPECT_EQ(mScreen->GetWaitElapsed(), 990u);
    Frame();  // 1020 ms counted: the wait ends
    EXPECT_EQ(Value(10), 1);  // the left button was latched
    EXPECT_EQ(Value(11), 0);
    EXPECT_EQ(Value(1), 0);  // the next command runs in the next frame
    Frame();
    EXPECT_EQ(Value(1), 7);
    // Once the wait has ended, its limit and the first input trigger are both back at zero.
    EXPECT_EQ(mScreen->GetWaitLimit(), 0u);
    EXPECT_EQ(mScreen->GetInputTrigger()[0], 0);
}

// A time of -1 means no limit. A case whose key is 0 presses Shift instead, which the table
// expects not to end the wait. With byInput 0, even Return does not end the wait.
TEST_F(InterpreterTest, InputEndsAWaitOnlyWhenAllowed) {
    struct Case {
        int32_t time, byInput;
        int key;
        bool ends;
    };
    const Case cases[] = {
        {5000, 1, plat::VK_LBUTTON, true}, {-1, 1, plat::VK_ESCAPE, true}, {-1, 1, 0, false},
        {-1, 0, plat::VK_RETURN, false},   {-1, 1, plat::VK_SPACE, true},
    };
    for (const Case& c : cases) {
        File f;
        f.Cmd(kATIMES, Nums({c.time}));
        f.Cmd(kAWAIT, Await(c.byInput, 20));
        f.Cmd(kMOV, Nums({1, 1}));
        f.Cmd(kMWO);
        Start(f);
        // The save data outlives each Start, so variable 1 is reset for every case.
        gpMainWindow->GetSaveData()->mValues[1] = 0;
        // The first two frames run ATIMES and then reach AWAIT.
        Frame();
        Frame();
        for (int i = 0; i < 50; ++i) Frame();  // no limit: time alone never ends it
        Frame({c.key ? c.key : plat::VK_SHIFT});
        // As in the timed test, the MOV after the wait runs one frame after the wait ends.
        Frame();
        EXPECT_EQ(Value(1), c.ends ? 1 : 0) << c.time << " " << c.byInput << " " << c.key;
        if (c.ends) {
            // Chooses the latch variable for the key: 20 for the left button, 23 for Escape and 24
            // for Space.
            const int latch = c.key == plat::VK_LBUTTON ? 20 : c.key == plat::VK_ESCAPE ? 23 : 24;
            EXPECT_EQ(Value(latch), 1);
        }
    }
}

TEST_F(InterpreterTest, LatchIsKeptAcrossAnOverlap) {
    AddPicture("BG", 8, 8, [](int, int) { return 0xFF204060u; });
    File f;
    f.Cmd(kATIMES, Nums({-1}));
    f.Cmd(kLYIMAGE, Params().Num(0).Text("BG"));
    f.Cmd(kOVERLAP, Nums({1, 299}));  // a fade of 300 ms
    f.Cmd(kAWAIT, Await(1, 30));
    f.Cmd(kMOV, Nums({1, 1}));
    f.Cmd(kMWO);
    Start(f);
    Frame();  // ATIMES
    Frame();  // LYIMAGE, OVERLAP step 0
    Frame({plat::VK_RBUTTON});  // OVERLAP starts; the click is latched
    EXPECT_EQ(mScreen->GetVVram()->GetOverlap()->GetDuration(), 300);
    int frames = 0;
    while (Value(1) == 0 && frames < 30) Frame(), ++frames;
    EXPECT_EQ(Value(1), 1);
    EXPECT_EQ(Value(31), 1);  // the right button, clicked during the transition
    // When the overlap finishes, the hidden set becomes the shown one, so the shown set index
    // moves from 0 to 1.
    EXPECT_EQ(mScreen->GetVVram()->GetShownSet(), 1);
    EXPECT_LE(frames, 13);
}

TEST_F(InterpreterTest, BranchesFollowTheirConditions) {
    // Each case: a command that jumps to label 0 (var 1 = 1) or falls through (var 1 = 2).
    struct Case {
        const char* what;
        uint16_t id;
        Params params;
        int expect;
    };
    const char kLess[] = "\x81\x83";  // ＜
    // IF takes conditions as left, operator, right, with the operator given as text or as a number
    // code, and ends with a label. In these cases, 9 is a code that is never true, and an index
    // past the end of the ONJP list, or -1, falls through. CMPSTR matches abc with ABC but not the
    // two-byte pair.
    const Case cases[] = {
        {"IF 5 >= 5", kIF, Params().Num(5).Text(">=").Num(5).Num(0), 1},
        {"IF 5 ＜ 5", kIF, Params().Num(5).Text(kLess).Num(5).Num(0), 2},
        {"IF 4 < 5 (code)", kIF, Nums({4, 2, 5, 0}), 1},
        {"IF op 9 never", kIF, Nums({4, 9, 5, 0}), 2},
        {"IF both hold", kIF, Params().Num(1).Text("==").Num(1).Num(2).Text("<>").Num(3).Num(0), 1},
        {"IF second fails", kIF, Params().Num(1).Text("=").Num(1).Num(2).Text("!=").Num(2).Num(0), 2},
        {"IF three of 11", kIF, Nums({1, 0, 1, 2, 0, 2, 3, 5, 3, 0, 99}), 1},
        {"ONJP 2 of 3", kONJP, Nums({2, 5, 5, 0}), 1},
        {"ONJP 3 of 3", kONJP, Nums({3, 0, 0, 0}), 2},
        {"ONJP -1", kONJP, Nums({-1, 0}), 2},
        {"CMPSTR abc ABC", kCMPSTR, Params().Text("abc").Text("ABC").Num(0), 1},
        {"CMPSTR abc abcd", kCMPSTR, Params().Text("abc").Text("abcd").Num(0), 2},
        {"CMPSTR kanji", kCMPSTR, Params().Text("\x83\x41").Text("\x83\x61").Num(0), 2},
    };
    for (const Case& c : cases) {
        File f;
        f.Cmd(c.id, c.params);
        f.Cmd(kMOV, Nums({1, 2}));
        f.Cmd(kMWO);
        // Cmd returns the position of the command, so label 0 is the MOV that sets variable 1 to
        // 1.
        f.labels.push_back(f.Cmd(kMOV, Nums({1, 1})));
        f.labels.push_back(f.labels[0]);  // label 1 too, for the cases that point at it
        // Labels 0 to 5 all point at that MOV, so any label a case names is valid and only the
        // condition decides where control goes.
        f.labels.resize(6, f.labels[0]);
        f.Cmd(kMWO);
        Start(f);
        Frame();
        EXPECT_EQ(Value(1), c.expect) << c.what;
        // Neither a jump nor a fall-through may halt the interpreter.
        EXPECT_FALSE(mScreen->IsHalted()) << c.what;
    }
}

TEST_F(InterpreterTest, RandomStaysInItsRangeAndANewStoryClearsGameVariables) {
    CSaveData* save = gpMainWindow->GetSaveData();
    // Start clears variable 5 as a game variable for the new story, while variable 1500 survives
    // the clear.
    save->mValues[5] = 9;
    save->mValues[1500] = 42;
    File f;
    // The bounds are given as 10 then 3, yet every draw must stay within 3..10.
    for (int i = 0; i < 50; ++i) f.Cmd(kRANDOM, Nums({100 + i, 10, 3}));
    // Equal bounds always yield that value, here 4.
    f.Cmd(kRANDOM, Nums({200, 4, 4}));
    f.Cmd(kRANDOM, Nums({201, INT32_MIN, INT32_MAX}));
    f.Cmd(kMWO);
    Start(f);
    EXPECT_EQ(Value(5), 0);
    EXPECT_EQ(Value(1500), 42);
    // A fixed seed makes the 50 draws repeatable, so seeing both 3 and 10 is a stable check.
    plat::SeedRandom(1);
    Frame();
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(Value(100 + i), 3);
        EXPECT_LE(Value(100 + i), 10);
        sawLow |= Value(100 + i) == 3;
        sawHigh |= Value(100 + i) == 10;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Value(200), 4);
    // A replay opened from another screen keeps the game's variables.
    save->mValues[5] = 9;
    // A parent screen on the stack marks this run as a replay opened from another screen, so
    // variable 5 stays at 9.
    CDIBSnrBaseScreen parent(nullptr);
    Start(f, &parent);
    EXPECT_EQ(Value(5), 9);
}

TEST_F(InterpreterTest, LayerCommandsChangeTheHiddenSet) {
    AddPicture("CH", 10, 20, [](int, int) { return 0xFF808080u; });
    File f;
    f.Cmd(kIMREAD, Params().Num(7).Text("CH"));
    f.Cmd(kLYIMAGE, Nums({3, 7}));
    f.Cmd(kLYPOS, Nums({3, 40, 50, 2}));
    // Each channel is clamped to 0..255: 300→FF, -5→00, 128→80, 64→40, which gives 0xFF008040.
    f.Cmd(kLYCOLOR, Nums({3, 300, -5, 128, 64}));
    // The last two numbers are percentages: 50 gives camXYRate 0.5 and 200 gives camWRate 2.0.
    f.Cmd(kLYCAMSTATE, Nums({3, 1, 0, 50, 200}));
    // The stored action is one more than the argument: 4 becomes 5, and -1 becomes 0 on layer 4.
    f.Cmd(kLYACTION, Nums({3, 4}));
    f.Cmd(kLYACTION, Nums({4, -1}));
    // Freeing slot 7 empties the slot, but layer 3 keeps its picture, which is checked below.
    f.Cmd(kIMFREE, Nums({7}));
    f.Cmd(kLYIMAGE, Nums({5, 7}));  // an empty slot: error, no picture, the script goes on
    f.Cmd(kMOV, Nums({1, 1}));
    f.Cmd(kMWO);
    Start(f);
    testing::internal::CaptureStderr();
    Frame();
    const std::string err = testing::internal::GetCapturedStderr();
    // The slot is empty, so the report carries an empty file name.
    EXPECT_NE(err.find("【LYIMAGE】読み込みエラー(ファイル名：)"), std::string::npos) << err;
    EXPECT_EQ(Value(1), 1);
    const SnrLayerProp& p = mScreen->GetVVram()->GetHiddenLayer(3)->GetProp();
    ASSERT_NE(p.image, nullptr);
    EXPECT_STREQ(p.image->GetName(), "CH");
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.z, 2);
    EXPECT_EQ(p.color, 0xFF008040u);
    EXPECT_EQ(p.camXYRate, 0.5f);
    EXPECT_EQ(p.camWRate, 2.0f);
    EXPECT_EQ(p.action, 5);
    EXPECT_EQ(mScreen->GetVVram()->GetHiddenLayer(4)->GetProp().action, 0);
    EXPECT_EQ(mScreen->GetVVram()->GetHiddenLayer(5)->GetProp().image, nullptr);
    EXPECT_EQ(gpMainWindow->GetSaveData()->GetImage(7), nullptr);
    EXPECT_FALSE(mScreen->IsHalted());
}

TEST_F(InterpreterTest, CameraMoveWaitsForItsEndWithTwoGroups) {
    File f;
    // A move of 90 ms with two groups of four numbers after the first two, which produces two key
    // frames.
    f.Cmd(kCAMMOVE, Nums({0, 90, 500, 300, 0, 100, 400, 400, 0, 200}));
    f.Cmd(kMOV, Nums({1, 1}));
    f.Cmd(kMWO);
    Start(f);
    CDIBCamera* cam = mScreen->GetVVram()->GetShownCamera();
    Frame();
    // Starting the move sets two keys and marks the camera as moving.
    EXPECT_EQ(cam->mKeyCount, 2);
    EXPECT_EQ(cam->mMoving, 1);
    Frame();
    Frame();  // 90 ms: the move ends in this frame's virtual-screen move
    EXPECT_EQ(Value(1), 0);
    EXPECT_EQ(cam->mMoving, 0);
    Frame();
    // CAMMOVE holds the scenario until the camera stops, so the MOV runs only in the frame after
    // the move ends.
    EXPECT_EQ(Value(1), 1);
    EXPECT_EQ(cam->mTarget.y, 100.0f);
    EXPECT_EQ(cam->mZoom, 2.0f);
}

TEST_F(InterpreterTest, SelectItemsAreStoredByTheInterpreterItself) {
    File f;
    // Parameters in order: item 7, parts name, five part numbers, hit name, region, x, y, enabled,
    // then five navigation numbers.
    f.Cmd(kSELITEM, Params().Num(7).Text("SEL_P").Num(1).Num(2).Num(3).Num(4).Num(5).Text("SEL_H").Num(9).Num(100)
                         .Num(200).Num(1).Num(-1).Num(8).Num(-1).Num(-1).Num(8));
    f.Cmd(kMOV, Nums({0, 1}));
    f.Cmd(kMWO);
    Start(f);
    Frame();
    EXPECT_EQ(Value(0), 1) << "SELITEM goes on in the same frame";
    const SelItem& item = gpMainWindow->GetSaveData()->mSelItems[7];
    EXPECT_STREQ(item.partsName.data(), "SEL_P");
    EXPECT_STREQ(item.hitName.data(), "SEL_H");
    EXPECT_EQ(item.parts, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(item.region, 9);
    EXPECT_EQ(item.x, 100);
    EXPECT_EQ(item.y, 200);
    EXPECT_EQ(item.enabled, 1);
    EXPECT_EQ(item.nav, (std::array<int32_t, 5>{-1, 8, -1, -1, 8}));
}

TEST_F(InterpreterTest, LoadsAnotherScenarioFile) {
    File next;
    next.Cmd(kMOV, Nums({2, 5}));
    next.Cmd(kMWO);
    AddScenario("NEXT", next);
    File f;
    // LS reads NEXT and runs its commands in the same frame, and the save data records NEXT as the
    // scenario name.
    f.Cmd(kLS, Params().Text("NEXT"));
    Start(f);
    Frame();
    EXPECT_EQ(Value(2), 5);
    EXPECT_STREQ(gpMainWindow->GetSaveData()->mScenarioName.data(), "NEXT");
}

TEST_F(InterpreterTest, BadScenariosEndTheProgramWithTheirReport) {
    struct Case {
        uint16_t id;
        Params params;
        const char* message;
    };
    const Case cases[] = {
        {0, {}, "【未知のコマンド】コマンドシークエラー"},
        {7000, Nums({1}), "【未知のコマンド】コマンドシークエラー"},
        {kMOV, Nums({1}), "【MOVE】パラメータ数が不正エラー(パラメータ数：1個)"},
        {kMOV, Params().Num(1).Text("x"), "【MOV】パラメータタイプが不正エラー(パラメータ：2番)"},
        {kMOV, Nums({2000, 1}), "【MOV】パラメータが不正エラー(パラメータ：1番)"},
        {kLYPOS, Nums({16, 0, 0, 0}), "【LYPOS】パラメータが不正エラー(パラメータ：1番)"},
        {kLYIMAGE, Nums({0, 256}), "【LYIMAGE】パラメータが不正エラー(パラメータ：2番)"},
        {kIMREAD, Params().Num(-1).Text("A"), "【IMREAD】パラメータが不正エラー(パラメータ：1番)"},
        {kJP, Nums({3}), "【JP】パラメータが不正エラー(パラメータ：1番)"},
        {kIF, Nums({1, 0, 1, 0, 0}), "【IF】パラメータ数が不正エラー(パラメータ数：5個)"},
        {kIF, Params().Num(1).Text("=>").Num(1).Num(0), "【IF】パラメータタイプが不正エラー(パラメータ：2番)"},
        {kLYACTION, Nums({0, 256}), "【LYACTION】パラメータが不正エラー(パラメータ：2番)"},
        {kLS, Params().Text("MISSING"), "【LS】読み込みエラー(ファイル名：MISSING)"},
        {kCAMMOVE, Nums({0, 1, 2, 3, 4}), "【CAMMOVE】パラメータ数が不正エラー(パラメータ数：5個)"},
        {kOVERLAP, Nums({1, 2, 3}), "【OVERLAP】パラメータ数が不正エラー(パラメータ数：3個)"},
    };
    for (const Case& c : cases) {
        File f;
        // Only label 0 exists, so JP 3 names a label that does not exist.
        f.labels = {0};
        // The position of the failing command; the buffer is expected to stay there after the
        // halt.
        const uint32_t bad = f.Cmd(c.id, c.params);
        f.Cmd(kMOV, Nums({1, 1}));
        f.Cmd(kMWO);
        Start(f);
        gpMainWindow->GetSaveData()->mValues[1] = 0;
        // Resetting these per case lets each case show its own halt and close request.
        gpMainWindow->SetForceClose(false);
        testing::internal::CaptureStderr();
        // Three frames show that a halted interpreter neither repeats the report nor runs the MOV
        // that follows.
        for (int i = 0; i < 3; ++i) Frame();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.message << "\n" << err;
        // Reported once; nothing after the failing command ran.
        EXPECT_EQ(err.find(c.message), err.rfind(c.message)) << c.message;
        EXPECT_TRUE(mScreen->IsHalted()) << c.message;
        EXPECT_TRUE(gpMainWindow->IsForceClose()) << c.message;
        EXPECT_EQ(Value(1), 0) << c.message;
        EXPECT_EQ(mScreen->GetBuffer()->GetPos(), bad) << c.message;
    }
}

TEST_F(InterpreterTest, InterpreterStateRoundTrips) {
    File f;
    // The load table used by LoadState: load point 1 gives position 10, as asserted below, and
    // load point 2 is refused.
    f.loadTables[0] = {0, 10};
    f.Cmd(kATIMES, Nums({-1}));
    f.Cmd(kMWO);
    f.Cmd(kMWO);
    Start(f);
    Frame();
    // The buffer's block only: the timed-wait pair is the scenario screen's
    // to save, in its own block.
    std::vector<uint8_t> block(200);
    uint8_t* end = mScreen->SaveState(block);
    // The buffer's saved block is 72 bytes long.
    ASSERT_EQ(end, block.data() + 72);
    CDIBSnrBaseScreen other(nullptr);
    ASSERT_TRUE(other.Initialize());
    // The second screen is initialized but reads no scenario; loading the block at point 1 still
    // moves its buffer.
    ASSERT_EQ(other.LoadState({block.data(), 72}, 1), block.data() + 72);
    EXPECT_EQ(other.GetBuffer()->GetPos(), 10u);
    EXPECT_EQ(other.LoadState({block.data(), 72}, 2), nullptr);  // no such load point
    // The start of a story: the saved position itself.
    ASSERT_EQ(other.LoadState({block.data(), 72}, CDIBSnrBaseScreen::kStartLoadPoint), block.data() + 72);
    EXPECT_EQ(other.GetBuffer()->GetPos(), mScreen->GetBuffer()->GetPos());
}
