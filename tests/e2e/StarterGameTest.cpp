// The author's first afternoon: novel-tool new, novel-tool build, and the
// starter game played headless from its title through its choice to its end,
// its pictures compared with reviewed references; novel-tool check agrees.
// Then every system screen of the starter: from the title the extras, then
// START and each of the message window's SAVE, LOAD, SYSTEM, TITLE and EXIT
// opens its screen (drawn from theme.ini) with no error report and returns;
// the same after changing only the theme's colours.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "movie/MovieEncode.h"
#include "resource/Png.h"

using testutil::Quote;

namespace {

// A starter game made and built in `dir`/game; `themeEdit` rewrites its
// theme.ini first (key, value lines of [Theme]).
std::string MakeStarter(const testutil::TempDir& dir,
                        const std::vector<std::pair<std::string, std::string>>& themeEdit = {}) {
    const std::string tool = testutil::BinPath("novel-tool");
    auto r = testutil::Run(tool + " new " + Quote(dir / "mygame"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!themeEdit.empty()) {
        std::string theme = testutil::ReadFile(dir / "mygame/theme.ini");
        for (const auto& [key, value] : themeEdit) {
            const size_t at = theme.find("\n" + key + "=");
            EXPECT_NE(at, std::string::npos) << key;
            if (at == std::string::npos) continue;
            const size_t end = theme.find('\n', at + 1);
            theme.replace(at + 1, end - at - 1, key + "=" + value);
        }
        testutil::WriteFile(dir / "mygame/theme.ini", theme);
    }
    r = testutil::Run(tool + " build " + Quote(dir / "mygame") + " " + Quote(dir / "game"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return dir / "game/";
}

}  // namespace

TEST(StarterGame, MadeBuiltAndPlayedThroughItsChoice) {
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    const std::string game = MakeStarter(dir);
    // A second new into the same folder refuses to overwrite the author's work.
    EXPECT_EQ(testutil::Run(tool + " new " + Quote(dir / "mygame")).exitCode, 1);

    const auto check = testutil::Run(tool + " check " + Quote(game));
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("routes: 2 walked through 1 choices; 2 endings\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("faults: 0\n"), std::string::npos) << check.out;

    // START on the title, then clicks every 20 frames with the cursor on the
    // second choice's button (the ending with the gallery picture).
    std::string script = "1 move 10 10\n280 move 690 388\n300 key LBUTTON down\n302 key LBUTTON up\n340 move 210 410\n";
    for (int f = 500; f < 1400; f += 20)
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    testutil::WriteFile(dir / "in.txt", script);
    const int shots[] = {470, 550, 590, 650, 760};
    std::string args;
    for (int f : shots) args += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("s" + std::to_string(f) + ".png"));
    auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                           " --headless --fixed-step --frames 1500 --input " + Quote(dir / "in.txt") + args +
                           " --screenshot 250:" + Quote(dir / "title.png") + " --screenshot 1490:" + Quote(dir / "late.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    // The story's END goes back to the title.
    EXPECT_TRUE(e2e::MatchesReference(dir / "title.png", "starter_title"));
    EXPECT_TRUE(e2e::SamePicture(dir / "title.png", dir / "late.png")) << "the story did not reach its END";
    for (int f : shots)
        EXPECT_TRUE(e2e::MatchesReference(dir / ("s" + std::to_string(f) + ".png"), "starter_f" + std::to_string(f)));
}

// The story's picture and message window the same in both shots, all but
// the wait mark, which moves (around 632, 574).
bool SameStory(const std::string& a, const std::string& b) {
    const int areas[3][4] = {{0, 0, 800, 566}, {0, 566, 624, 600}, {656, 566, 800, 600}};
    for (const auto& r : areas) {
        const auto pa = e2e::ShotArea(a, r[0], r[1], r[2], r[3]), pb = e2e::ShotArea(b, r[0], r[1], r[2], r[3]);
        if (pa.empty() || pa != pb) return false;
    }
    return true;
}

// One run through every screen: where to click, when, and the shots taken.
struct Step {
    int frame;
    int x, y;
    bool click;
};

void PlayEveryScreen(const std::string& refPrefix, const std::vector<std::pair<std::string, std::string>>& themeEdit) {
    testutil::TempDir dir;
    const std::string game = MakeStarter(dir, themeEdit);
    constexpr int kAway[2] = {400, 100};  // over nothing that reacts
    const Step steps[] = {
        {1, 10, 10, false},
        // The title's extras, and back.
        {280, 690, 523, false}, {300, 690, 523, true}, {480, 100, 558, false}, {500, 100, 558, true},
        {620, 10, 10, false},
        // START, then the story's first line.
        {720, 690, 388, false}, {740, 690, 388, true}, {760, kAway[0], kAway[1], false},
        // SAVE and its return button.
        {960, 702, 522, false}, {980, 702, 522, true}, {1100, 728, 30, false}, {1120, 728, 30, true},
        {1200, kAway[0], kAway[1], false},
        // LOAD and its return button.
        {1240, 702, 541, false}, {1260, 702, 541, true}, {1380, 728, 30, false}, {1400, 728, 30, true},
        {1480, kAway[0], kAway[1], false},
        // SYSTEM: the options, and cancel.
        {1520, 754, 484, false}, {1540, 754, 484, true}, {1660, 727, 550, false}, {1680, 727, 550, true},
        {1760, kAway[0], kAway[1], false},
        // TITLE: the question, and no.
        {1820, 754, 503, false}, {1840, 754, 503, true}, {1960, 490, 300, false}, {1980, 490, 300, true},
        {2060, kAway[0], kAway[1], false},
        // EXIT: the question, and yes: the game ends.
        {2100, 754, 522, false}, {2120, 754, 522, true}, {2240, 310, 300, false}, {2260, 310, 300, true},
    };
    std::string script;
    for (const Step& s : steps) {
        script += std::to_string(s.frame) + " move " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
        if (s.click)
            script += std::to_string(s.frame) + " key LBUTTON down\n" + std::to_string(s.frame + 2) + " key LBUTTON up\n";
    }
    testutil::WriteFile(dir / "in.txt", script);
    // Shots: each screen, and the title or story again after each return.
    const std::pair<int, std::string> shots[] = {
        {250, "title"},       {460, "extras"}, {700, "title_again"}, {940, "story"},
        {1080, "save"},       {1230, "story_after_save"},            {1360, "load"},
        {1510, "story_after_load"},            {1640, "option"},     {1800, "story_after_option"},
        {1940, "title_question"},              {2090, "story_after_title"},
        {2220, "exit_question"},               {2400, "after_exit"},
    };
    std::string args;
    for (const auto& [f, name] : shots) args += " --screenshot " + std::to_string(f) + ":" + Quote(dir / (name + ".png"));
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames 2500 --input " + Quote(dir / "in.txt") + args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    for (const char* screen : {"title", "extras", "story", "save", "load", "option", "title_question", "exit_question"})
        EXPECT_TRUE(e2e::MatchesReference(dir / (std::string(screen) + ".png"), refPrefix + screen)) << screen;
    // Each screen returned to where it was opened from.
    EXPECT_TRUE(e2e::SamePicture(dir / "title.png", dir / "title_again.png"));
    for (const char* after : {"story_after_save", "story_after_load", "story_after_option", "story_after_title"})
        EXPECT_TRUE(SameStory(dir / "story.png", dir / (std::string(after) + ".png"))) << after;
    EXPECT_TRUE(testutil::ReadFile(dir / "after_exit.png").empty()) << "EXIT's yes did not end the game";
}

TEST(StarterGame, EverySystemScreenOpensAndReturns) { PlayEveryScreen("starter_", {}); }

// Only the theme's colours change: every screen is drawn again in them.
TEST(StarterGame, EverySystemScreenRestyledByTheTheme) {
    PlayEveryScreen("starter_restyled_", {{"Accent", "#FFB8D0"},
                                          {"Button", "#7A2E4A"},
                                          {"Text", "#FFF4F0"},
                                          {"Background", "#2A0E1A"},
                                          {"Panel", "#5A2038"}});
}

// The opening movie as docs/authoring.md makes one: the movie in movies/ and
// the title's line for it uncommented; the title starts with it.
TEST(StarterGame, OpeningMovieAsTheDocsSay) {
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    ASSERT_EQ(testutil::Run(tool + " new " + Quote(dir / "mygame")).exitCode, 0);
    std::filesystem::create_directories(std::string(dir / "mygame/movies"));
    const std::string demoData = (std::filesystem::path(e2e::DemoGameDir()) / "DATA").string();
    auto r = testutil::Run(tool + " extract " + Quote(demoData) + " OP.MPG " + Quote(dir / "mygame/movies/OP.mpg"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string title = testutil::ReadFile(dir / "mygame/scenario/TITLE.txt");
    const std::string off = "LAYOUT 0, 4, \"\"\n; LAYOUT 0, 4, \"OP.MPG\"\n";
    const size_t at = title.find(off);
    ASSERT_NE(at, std::string::npos) << title;
    title.replace(at, off.size(), "LAYOUT 0, 4, \"OP.MPG\"\n");
    testutil::WriteFile(dir / "mygame/scenario/TITLE.txt", title);
    r = testutil::Run(tool + " build " + Quote(dir / "mygame") + " " + Quote(dir / "game"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto check = testutil::Run(tool + " check " + Quote(dir / "game"));
    EXPECT_EQ(check.exitCode, 0) << check.out;
    testutil::WriteFile(dir / "in.txt", "1 move 10 10\n");
    r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(dir / "game/") +
                      " --headless --fixed-step --frames 130 --input " + Quote(dir / "in.txt") + " --screenshot 120:" +
                      Quote(dir / "opening.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    // The demo's movie marks each frame with its number.
    const std::string png = testutil::ReadFile(dir / "opening.png");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, w, h, rgba));
    std::vector<uint32_t> bgra(size_t(w) * size_t(h));
    for (size_t i = 0; i < bgra.size(); ++i)
        bgra[i] = uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    EXPECT_GE(genmovie::ReadFrameNumber(bgra.data(), w, h, w), 0) << "no movie frame at frame 120";
}
