// Saving and loading in the demo played headless with scripted clicks: the
// game saved at its first line (through the save screen into slot 3, or with
// QSAVE) is played on through the in-window choice, then loaded (through the
// load screen, or with QLOAD). After the load the story shows the line it
// was saved at exactly as it was (window and text included), and the same
// clicks play on to the same pictures. A third run loads the slot after a
// restart of the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"

using testutil::Quote;

namespace {

// Places in the demo: the message window's buttons (MESWND.txt), a slot and
// the yes button of the save/load and confirmation screens (SAVELOAD.txt,
// CONF.txt), and a spot on the story that advances it and is also the first
// in-window choice.
constexpr int kQSave[2] = {702, 484}, kQLoad[2] = {702, 503}, kSave[2] = {702, 522}, kLoad[2] = {702, 541};
constexpr int kSlot3[2] = {150, 320};
constexpr int kYes[2] = {310, 300};
constexpr int kReturn[2] = {728, 30};
constexpr int kAdvance[2] = {210, 370};

// The clicks that play on after the save and after the load: one every 20
// frames, a shot 15 frames after each.
constexpr int kPlayClicks = 10;
constexpr int kClickStep = 20;
constexpr int kShotAfter = 15;

class Script {
public:
    void Move(int frame, const int at[2]) { Line(frame, "move " + std::to_string(at[0]) + " " + std::to_string(at[1])); }
    // Move, press and release; the push acts a frame or two later.
    void Click(int frame, const int at[2]) {
        Move(frame, at);
        Line(frame + 3, "key LBUTTON down");
        Line(frame + 5, "key LBUTTON up");
    }
    void Shot(int frame, const std::string& path) { mShots += " --screenshot " + std::to_string(frame) + ":" + Quote(path); }
    // The play-on clicks from `first`, with their shots named prefix + index.
    void PlayOn(int first, const testutil::TempDir& dir, const std::string& prefix) {
        for (int k = 0; k < kPlayClicks; ++k) {
            Click(first + k * kClickStep, kAdvance);
            Shot(first + k * kClickStep + 5 + kShotAfter, dir / (prefix + std::to_string(k) + ".png"));
        }
    }
    // Shots of every frame in [from, to], named prefix + frame.
    void Shots(int from, int to, const testutil::TempDir& dir, const std::string& prefix) {
        for (int f = from; f <= to; ++f) Shot(f, dir / (prefix + std::to_string(f) + ".png"));
    }
    testutil::RunResult Run(const std::string& game, const testutil::TempDir& dir, const std::string& name,
                            int frames) const {
        testutil::WriteFile(dir / (name + ".txt"), mInput);
        return testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                             " --headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                             Quote(dir / (name + ".txt")) + " --start-scenario START" + mShots);
    }

private:
    void Line(int frame, const std::string& what) { mInput += std::to_string(frame) + " " + what + "\n"; }
    std::string mInput;
    std::string mShots;
};

// The first frame in [from, to] whose shot equals `picture`, or -1.
int FindSame(const std::string& picture, const testutil::TempDir& dir, const std::string& prefix, int from, int to) {
    for (int f = from; f <= to; ++f)
        if (e2e::SamePicture(picture, dir / (prefix + std::to_string(f) + ".png"))) return f;
    return -1;
}

void ExpectSamePlay(const testutil::TempDir& dir, const std::string& first, const std::string& again) {
    for (int k = 0; k < kPlayClicks; ++k)
        EXPECT_TRUE(e2e::SamePicture(dir / (first + std::to_string(k) + ".png"), dir / (again + std::to_string(k) + ".png")))
            << "click " << k;
}

// Frames of one run: the first line waits by kAtLine; the game is saved
// right after, played on from kPlay and loaded at kLoadAt. The loaded line
// is looked for in the frames around the one where it shows again (the
// load's two fades, the window's opening and the typing take about 165
// frames through the load screen, 115 with QLOAD); the wait icon's pulse
// must be at the same point too. Then the story plays on from kPlayAgain.
constexpr int kAtLine = 110;
constexpr int kPlay = 230;
constexpr int kLoadAt = kPlay + kPlayClicks * kClickStep + 20;
constexpr int kThroughScreen = 165, kQuick = 115, kLeeway = 15;
constexpr int kPlayAgain = kLoadAt + kThroughScreen + kLeeway + 20;
constexpr int kFrames = kPlayAgain + kPlayClicks * kClickStep + 30;

// SAVE, slot 3, yes, return (from `frame`): the save screen and the
// confirmation screen fade in and out over 300 ms each.
void SaveSlot3(Script& s, int frame) {
    s.Click(frame, kSave);
    s.Click(frame + 25, kSlot3);
    s.Click(frame + 50, kYes);
    s.Click(frame + 75, kReturn);
    s.Move(frame + 100, kAdvance);
}

// LOAD, slot 3, yes (from `frame`).
void LoadSlot3(Script& s, int frame) {
    s.Click(frame, kLoad);
    s.Click(frame + 25, kSlot3);
    s.Click(frame + 50, kYes);
    s.Move(frame + 60, kAdvance);
}

}  // namespace

TEST(SaveLoadRunTest, SaveAndLoadThroughTheScreensGiveTheSameGame) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    Script s;
    s.Move(10, kAdvance);
    s.Shot(kAtLine, dir / "saved.png");
    SaveSlot3(s, kAtLine + 5);
    s.PlayOn(kPlay, dir, "first");
    LoadSlot3(s, kLoadAt);
    const int from = kLoadAt + kThroughScreen - kLeeway, to = kLoadAt + kThroughScreen + kLeeway;
    s.Shots(from, to, dir, "loaded");
    s.PlayOn(kPlayAgain, dir, "again");
    const auto r = s.Run(game, dir, "run", kFrames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(testutil::Exists(game + "SAVE/GAME03.SAV"));
    const int found = FindSame(dir / "saved.png", dir, "loaded", from, to);
    ASSERT_GE(found, 0) << "the loaded story never showed the saved line as it was";
    ExpectSamePlay(dir, "first", "again");
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
}

TEST(SaveLoadRunTest, QuickSaveAndQuickLoadGiveTheSameGame) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    Script s;
    s.Move(10, kAdvance);
    // QLOAD is enabled from the quick save on: the saved look is taken after it.
    s.Click(kAtLine - 20, kQSave);
    s.Move(kAtLine - 10, kAdvance);
    s.Shot(kAtLine, dir / "saved.png");
    s.PlayOn(kPlay, dir, "first");
    s.Click(kLoadAt, kQLoad);
    s.Move(kLoadAt + 10, kAdvance);
    const int from = kLoadAt + kQuick - kLeeway, to = kLoadAt + kQuick + kLeeway;
    s.Shots(from, to, dir, "loaded");
    s.PlayOn(kPlayAgain, dir, "again");
    const auto r = s.Run(game, dir, "run", kFrames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(testutil::Exists(game + "SAVE/GAME00.SAV"));
    const int found = FindSame(dir / "saved.png", dir, "loaded", from, to);
    ASSERT_GE(found, 0) << "the loaded story never showed the saved line as it was";
    ExpectSamePlay(dir, "first", "again");
}

TEST(SaveLoadRunTest, ASavedGameLoadsAfterARestart) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    {
        Script s;
        s.Move(10, kAdvance);
        s.Shot(kAtLine, dir / "saved.png");
        SaveSlot3(s, kAtLine + 5);
        s.PlayOn(kPlay, dir, "first");
        const auto r = s.Run(game, dir, "before", kLoadAt);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // A new start: the story begins again; LOAD at its first line.
    constexpr int kFrom = kAtLine + kThroughScreen - kLeeway, kTo = kAtLine + kThroughScreen + kLeeway;
    constexpr int kAgain = kTo + 20;
    Script s;
    s.Move(10, kAdvance);
    LoadSlot3(s, kAtLine);
    s.Shots(kFrom, kTo, dir, "loaded");
    s.PlayOn(kAgain, dir, "again");
    const auto r = s.Run(game, dir, "after", kAgain + kPlayClicks * kClickStep + 30);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int found = FindSame(dir / "saved.png", dir, "loaded", kFrom, kTo);
    ASSERT_GE(found, 0) << "the loaded story never showed the saved line as it was";
    ExpectSamePlay(dir, "first", "again");
}
