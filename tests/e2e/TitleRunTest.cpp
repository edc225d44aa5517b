// The title menu's OPTION and OMAKE buttons in whole headless runs of the demo
// on the virtual clock, as a player meets them: the opening is skipped with
// Esc, and the menu is ready from frame 290.
//
// OPTION: the text speed and the music volume are set and confirmed, START
// then types the story's lines in fewer frames than a run that went straight
// to START, and "CONFIG.SAV" holds both settings after the game has ended.
//
// OMAKE: the story is played from START to its good ending, whose END comes
// back to the menu; the extras then show the unlocked picture, its viewer the
// seen variants, and the unlocked scene replays and comes back. The title
// music plays throughout (the run writes its sound) and is still heard back
// at the title.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "save/SaveData.h"
#include "sound/SoundTestUtil.h"

using testutil::Quote;

namespace {

constexpr int kMenuReady = 290;  // the opening skipped at 100, pictures and logo done
// The menu buttons (180 x 38, 45 apart from y 370): their centres.
constexpr int kButtonX = 690, kStartY = 389, kOptionY = 479, kOmakeY = 524;

std::string Click(int frame, int x, int y) {
    return std::to_string(frame - 3) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame) + " key LBUTTON down\n" + std::to_string(frame + 2) + " key LBUTTON up\n";
}

std::string SkipOpening() { return "100 key ESCAPE down\n105 key ESCAPE up\n"; }

// Runs the demo from its title with `script`; false when the game failed.
bool RunGame(const testutil::TempDir& dir, const std::string& game, const std::string& script, int frames,
             const std::string& extra) {
    testutil::WriteFile(dir / "in.txt", script);
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                                 Quote(dir / "in.txt") + extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    return r.exitCode == 0;
}

bool ReadConfig(const std::string& game, CSaveData& save) {
    const std::string config = testutil::ReadFile(game + "SAVE/CONFIG.SAV");
    return !config.empty() &&
           save.LoadConfigImage({reinterpret_cast<const uint8_t*>(config.data()), config.size()});
}

// ---- OPTION ---------------------------------------------------------------------

constexpr int kStart = 400;           // START, in both runs
constexpr int kAdvance = kStart + 270;  // the click that starts the story's next line
constexpr int kWatched = 70;          // frames watched from there

struct TypingRun {
    int typingFrames = -1;  // frames after the advancing click in which the text changed last
    std::string game;
};

TypingRun PlayFromTitle(const testutil::TempDir& dir, const std::string& menuClicks, const std::string& extraShots) {
    TypingRun out;
    out.game = e2e::CopyDemoGame(dir);
    const std::string script = SkipOpening() + menuClicks + Click(kStart, kButtonX, kStartY) +
                               Click(kAdvance, 400, 300);
    std::string shots = extraShots;
    for (int f = kAdvance; f < kAdvance + kWatched; ++f)
        shots += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("t" + std::to_string(f) + ".png"));
    if (!RunGame(dir, out.game, script, kAdvance + kWatched + 2, shots)) return out;
    // The message window's text area, left of the wait icon.
    auto text = [&dir](int f) { return e2e::ShotArea(dir / ("t" + std::to_string(f) + ".png"), 23, 477, 600, 586); };
    std::vector<uint8_t> last = text(kAdvance);
    EXPECT_FALSE(last.empty());
    for (int f = kAdvance + 1; f < kAdvance + kWatched; ++f) {
        std::vector<uint8_t> now = text(f);
        if (now != last) out.typingFrames = f - kAdvance;
        last = std::move(now);
    }
    return out;
}

}  // namespace

TEST(TitleRunTest, OptionFromTheMenuSetsTheStorysTextSpeedAndIsSaved) {
    testutil::TempDir fastDir, keptDir;
    // OPTION, then on page 0 the text speed bar to 200 and the music volume
    // bar to 64 (track from 4 px into the 280-wide bars), OK, back on the menu.
    const std::string option = Click(kMenuReady + 10, kButtonX, kOptionY) + Click(kMenuReady + 43, 273, 439) +
                               Click(kMenuReady + 53, 541, 195) + Click(kMenuReady + 63, 587, 550);
    const TypingRun fast = PlayFromTitle(fastDir, option,
                                         " --screenshot " + std::to_string(kMenuReady + 60) + ":" +
                                             Quote(fastDir / "option.png") + " --screenshot " +
                                             std::to_string(kStart - 5) + ":" + Quote(fastDir / "menu.png"));
    const TypingRun kept = PlayFromTitle(keptDir, "", "");
    // Both counts go to the test's XML report (--gtest_output=xml).
    RecordProperty("typingFramesAt200", fast.typingFrames);
    RecordProperty("typingFramesAt128", kept.typingFrames);
    EXPECT_GT(fast.typingFrames, 0);
    EXPECT_GT(kept.typingFrames, 0);
    EXPECT_LT(fast.typingFrames, kept.typingFrames) << "frames to type the line: " << fast.typingFrames
                                                    << " at speed 200, " << kept.typingFrames << " at 128";
    // The option screen over the menu with both bars moved, and the menu after OK.
    EXPECT_TRUE(e2e::MatchesReference(fastDir / "option.png", "title_option"));
    EXPECT_TRUE(e2e::MatchesReference(fastDir / "menu.png", "story_back_to_title"));

    CSaveData save, keptSave;
    ASSERT_TRUE(ReadConfig(fast.game, save));
    EXPECT_EQ(save.mConfig.textSpeed, 200);
    EXPECT_EQ(save.mConfig.bgmVolume, 64);
    ASSERT_TRUE(ReadConfig(kept.game, keptSave));
    EXPECT_EQ(keptSave.mConfig.textSpeed, 128);
    EXPECT_NE(keptSave.mConfig.bgmVolume, 64);
}

// ---- OMAKE ----------------------------------------------------------------------

TEST(TitleRunTest, EndingUnlocksWhatTheExtrasFromTheMenuShowAndReplay) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    // START at 300; the story then runs 370 frames behind a run that starts
    // on it, so the story run's clicks are played shifted by that much: on
    // the in-window choice, then on the select screen's second button.
    constexpr int kStory = 370;
    std::string script = SkipOpening() + Click(300, kButtonX, kStartY);
    script += std::to_string(kStory + 100) + " move 210 370\n";
    for (int f = 120; f < 1300; f += 20) {
        if (f == 440) script += std::to_string(kStory + 440) + " move 210 310\n";
        script += std::to_string(kStory + f) + " key LBUTTON down\n" + std::to_string(kStory + f + 2) +
                  " key LBUTTON up\n";
    }
    // Back on the menu: OMAKE (a 1500 ms fade), then the gallery from frame T.
    constexpr int kOmake = 1800, T = kOmake + 52;
    script += Click(kOmake, kButtonX, kOmakeY);
    script += Click(T + 25, 284, 226);   // gallery item 0 of 灯
    script += Click(T + 70, 400, 300);   // the viewer's next picture
    script += Click(T + 100, 400, 300);  // past the last: back to the extras
    script += Click(T + 200, 100, 508);  // scene mode
    script += Click(T + 220, 284, 226);  // scene 0 of 灯
    for (int f = T + 340; f <= T + 520; f += 25) script += Click(f, 400, 300);
    script += Click(T + 720, 100, 557);  // back to the title

    struct Shot {
        int at;
        const char* ref;
    };
    const Shot shots[] = {{kStory + 1300, "story_back_to_title"},
                          {T + 20, "title_omake_gallery"},
                          {T + 60, "omake_view0"},
                          {T + 90, "omake_view1"},
                          {T + 190, "title_omake_gallery"},
                          {T + 400, "omake_replay"},
                          {T + 700, "title_omake_after_replay"},
                          {T + 760, "story_back_to_title"}};
    std::string extra = " --audio-out " + Quote(dir / "out.wav");
    for (const Shot& s : shots)
        extra += " --screenshot " + std::to_string(s.at) + ":" + Quote(dir / ("s" + std::to_string(s.at) + ".png"));
    constexpr int kFrames = T + 770;
    ASSERT_TRUE(RunGame(dir, game, script, kFrames, extra));
    for (const Shot& s : shots)
        EXPECT_TRUE(e2e::MatchesReference(dir / ("s" + std::to_string(s.at) + ".png"), s.ref)) << "frame " << s.at;

    // The title music is heard back at the title: the extras left it playing.
    const std::string w = testutil::ReadFile(dir / "out.wav");
    ASSERT_GT(w.size(), 44u);
    std::vector<int16_t> samples((w.size() - 44) / 2);
    std::memcpy(samples.data(), w.data() + 44, samples.size() * 2);
    constexpr size_t kPerFrame = 44100 * 30 / 1000;
    EXPECT_GT(soundtest::Rms(samples, size_t(T + 740) * kPerFrame, size_t(T + 770) * kPerFrame), 300.0);

    // The unlocks were kept.
    CSaveData save;
    ASSERT_TRUE(ReadConfig(game, save));
    EXPECT_NE(save.mCGFlags[CSaveData::CGIndex(0, 0, 0)], 0);
    EXPECT_NE(save.mSceneFlags[CSaveData::SceneIndex(0, 0)], 0);
}
