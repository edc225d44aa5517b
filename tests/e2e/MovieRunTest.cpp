// Whole runs with a movie: the demo's opening played by the scenario's
// MOVIE on the virtual clock. Screenshots taken while it plays show the
// movie's frame, chosen by the clock alone (so two runs agree), and the
// story goes on after the movie has ended.

#include <gtest/gtest.h>

#include <filesystem>

#include "E2eUtil.h"
#include "TestUtil.h"
#include "movie/MovieEncode.h"
#include "resource/Png.h"
#include "support/ScenarioFile.h"

using testutil::Quote;

namespace {

// The frame number shown in a screenshot (-1 when the bar is missing).
int ShotFrame(const std::string& path) {
    const std::string png = testutil::ReadFile(path);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, w, h, rgba)) return -2;
    std::vector<uint32_t> bgra(size_t(w) * size_t(h));
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    return genmovie::ReadFrameNumber(bgra.data(), w, h, w);
}

uint32_t ShotPixel(const std::string& path, int x, int y) {
    const std::string png = testutil::ReadFile(path);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, w, h, rgba)) return 1;
    const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The demo game whose scenario archive is a folder holding the message
// window's layout, the first scenario, the unlock lists and a scenario that plays the opening, unskippable, then
// shows the sea and waits.
std::string MakeGame(const testutil::TempDir& dir) {
    const std::string game = e2e::CopyDemoGame(dir);
    std::filesystem::remove(game + "MSD");
    testutil::MakeDir(game + "MSD");
    for (const char* name : {"START.MSD", "MESWND.MSD", "CGLIST.MSD", "SCENELIST.MSD"}) {
        const auto x = testutil::Run(testutil::BinPath("novel-tool") + " extract " +
                                     Quote(e2e::DemoGameDir() + "MSD") + " " + name + " " + Quote(game + "MSD/" + name));
        EXPECT_EQ(x.exitCode, 0) << name << ": " << x.err;
    }
    snrtest::File f;
    f.Cmd(113, snrtest::Params().Text("OP.MPG").Text("").Num(0));             // MOVIE
    f.Cmd(102, snrtest::Params().Num(0).Text("BG_SEA"));                    // LYIMAGE
    f.Cmd(110, snrtest::Params().Num(0).Num(0));                            // OVERLAP: a cut
    f.Cmd(7, snrtest::Params().Num(-1));
    f.Cmd(8, snrtest::Params().Num(1).Var(0).Var(1).Var(2).Var(3).Var(4));  // waits for ever
    testutil::WriteFile(game + "MSD/MOV.MSD", f.Bytes());
    return game;
}

// Frames at which the run takes pictures while the opening plays.
constexpr int kShotFrames[] = {100, 101, 150, 300};

}  // namespace

TEST(MovieRunTest, OpeningFramesFollowTheVirtualClockAndTheStoryGoesOn) {
    testutil::TempDir dir;
    const std::string game = MakeGame(dir);
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        std::string shots;
        for (int f : kShotFrames)
            shots += " --screenshot " + std::to_string(f) + ":" + Quote(dir / (std::to_string(run) + "_" + std::to_string(f) + ".png"));
        shots += " --screenshot 640:" + Quote(dir / (std::to_string(run) + "_end.png"));
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames 642 --start-scenario MOV" + shots);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<int> frames;
        for (int f : kShotFrames) frames.push_back(ShotFrame(dir / (std::to_string(run) + "_" + std::to_string(f) + ".png")));
        runs.push_back(frames);
        // After the movie the scenario went on: the sea is shown, no movie frame.
        const std::string end = dir / (std::to_string(run) + "_end.png");
        EXPECT_EQ(ShotFrame(end), -1);
        EXPECT_NE(ShotPixel(end, 400, 300), 0u);
    }
    EXPECT_EQ(runs[0], runs[1]) << "two runs show the same frames";
    EXPECT_EQ(testutil::ReadFile(dir / "0_150.png"), testutil::ReadFile(dir / "1_150.png")) << "pixel for pixel";
    EXPECT_TRUE(e2e::MatchesReference(dir / "0_150.png", "movie_opening_f150"));
    // The movie screen starts the movie in frame 44 (after the change's
    // 1000 ms fade and its second stage); each later frame moves it 30 ms, so
    // frame f shows movie frame floor(30 × (f − 44) / 40) of its 40 ms frames.
    std::vector<int> expected;
    for (int f : kShotFrames) expected.push_back(30 * (f - 44) / 40);
    EXPECT_EQ(runs[0], expected);
}

// The title's opening on the virtual clock: it plays until a skip key, and
// Esc ends it (the clock keeps running while a movie is shown, so the input
// leaves its start-up dead time as in real time).
TEST(MovieRunTest, TheTitleOpeningPlaysUntilEscSkipsIt) {
    testutil::TempDir dir;
    const std::string game = MakeGame(dir);
    const std::string input = dir / "esc.txt";
    testutil::WriteFile(input, "100 key ESCAPE down\n105 key ESCAPE up\n");
    struct Case { bool esc; bool movieShown; } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        const std::string shot = dir / (c.esc ? "esc.png" : "plain.png");
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames 322" + (c.esc ? " --input " + Quote(input) : "") +
                                     " --screenshot 320:" + Quote(shot));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ShotFrame(shot) >= 0, c.movieShown) << (c.esc ? "with Esc" : "without Esc");
    }
}

// A game quick-saved in the demo's movie scene (its layer movie looping) and
// quick-loaded, in the same run and after a restart: the loaded scene plays
// on through its lines to MOVIE, the opening plays to its end, and the story
// goes on after it to its END (the title), instead of loading the slot again
// when the scene comes back from the movie screen.
TEST(MovieRunTest, ASceneLoadedFromASavePlaysItsMovieAndGoesOn) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    // The message window's quick buttons (MESWND.txt) and a spot that advances the story.
    const std::string qsave = "move 702 484", qload = "move 702 503", story = "move 210 370";
    auto click = [](int frame, const std::string& move) {
        return std::to_string(frame) + " " + move + "\n" + std::to_string(frame + 3) + " key LBUTTON down\n" +
               std::to_string(frame + 5) + " key LBUTTON up\n";
    };
    // The first line waits from frame 90. Saved there (first run only), one
    // line on, loaded at 180: the first line waits again by 300; four lines
    // to MOVIE, which plays from about frame 500 to 900; the line after it
    // waits by 1100, and its click ends the scene.
    auto script = [&](bool save) {
        std::string s = "10 " + story + "\n";
        if (save) s += click(100, qsave);
        s += click(125, story) + click(180, qload) + "200 " + story + "\n";
        for (int f : {317, 357, 397, 437, 1117}) s += click(f, story);
        return s;
    };
    struct Case { const char* name; bool save; } cases[] = {{"same run", true}, {"after a restart", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / "in.txt", during = dir / "during.png", later = dir / "later.png",
                          end = dir / "end.png";
        testutil::WriteFile(input, script(c.save));
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames 1260 --start-scenario MOVIES --input " +
                                     Quote(input) + " --screenshot 600:" + Quote(during) + " --screenshot 800:" +
                                     Quote(later) + " --screenshot 1250:" + Quote(end));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(testutil::Exists(game + "SAVE/GAME00.SAV"));
        // The opening fills the window and moves on.
        const int shown = ShotFrame(during);
        EXPECT_GT(shown, 0);
        EXPECT_GT(ShotFrame(later), shown);
        EXPECT_TRUE(e2e::MatchesReference(end, "story_back_to_title"));
    }
}
