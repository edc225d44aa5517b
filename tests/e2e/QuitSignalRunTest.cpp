// The system asking the game to end: SIGTERM, SIGINT and SIGHUP sent to a
// real game process, headless and in a real window on a display of the
// test's own. Each is a clean quit within a second, exit status 0, with the
// settings and shared variables written as at a normal exit. The window's
// close request keeps its question.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "TestUtil.h"

using testutil::BinPath;
using testutil::Quote;

namespace {

// A game whose scenario sets a shared variable (kept in CONFIG.SAV) and then
// waits for ever.
void MakeGame(const testutil::TempDir& game) {
    testutil::MakeEmptyGame(game.Path());
    testutil::WriteFile(game / "Q.txt",
                        "MOV var[1005], 4242\nATIMES -1\nAWAIT 1, var[0], var[1], var[2], var[3], var[4]\n");
    const auto c = testutil::Run(BinPath("novel-tool") + " snr-compile " + Quote(game / "Q.txt") + " " +
                                 Quote(game / "MSD/START.MSD"));
    ASSERT_EQ(c.exitCode, 0) << c.err;
}

// Variable 1005 as CONFIG.SAV holds it (the shared variables come first).
int32_t SavedVariable1005(const std::string& cfg) {
    if (cfg.size() < 24) return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(cfg[20 + size_t(i)]);
    return int32_t(v);
}

std::vector<std::string> GameArgs(const testutil::TempDir& game, bool headless, const std::string& input = "") {
    std::vector<std::string> argv = {BinPath("novel"), "--game", game.Path(), "--start-scenario", "START"};
    if (headless) argv.push_back("--headless");
    if (!input.empty()) {
        argv.push_back("--input");
        argv.push_back(input);
    }
    return argv;
}

// Runs until the process has been up for `ms` (or ended); false if it ended.
bool StillRunningAfter(testutil::Child& p, int ms) { return !p.Wait(ms); }

}  // namespace

TEST(QuitSignalRunTest, TermIntAndHupEndTheGameCleanlyHeadlessAndInAWindow) {
    struct Case {
        int sig;
        bool headless;
    };
    const Case cases[] = {
        {SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
    };
    testutil::VirtualDisplay display;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.headless ? ", headless" : ", window"));
        if (!c.headless && display.Name().empty()) {
            ADD_FAILURE() << "no virtual display (Xvfb)";
            continue;
        }
        testutil::TempDir game;
        MakeGame(game);
        // The window's display libraries keep blocks the leak checker would report.
        testutil::Child p(GameArgs(game, c.headless), {"DISPLAY=" + display.Name(), "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_GT(p.Pid(), 0);
        ASSERT_TRUE(StillRunningAfter(p, 1500)) << p.Err();
        const auto t0 = std::chrono::steady_clock::now();
        p.Signal(c.sig);
        ASSERT_TRUE(p.Wait(1000)) << "still running a second after the signal";
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
        EXPECT_EQ(p.TermSignal(), 0) << "ended by the signal itself";
        EXPECT_EQ(p.ExitCode(), 0) << p.Err();
        EXPECT_EQ(p.Err().find("終了しますか"), std::string::npos) << "no question: " << p.Err();
        EXPECT_EQ(SavedVariable1005(testutil::ReadFile(game / "SAVE/CONFIG.SAV")), 4242);
        const std::string ini = testutil::ReadFile(game / "Novel.ini");
        EXPECT_NE(ini.find("[ConfigEx]"), std::string::npos) << ini;
        if (!c.headless) EXPECT_NE(ini.find("Pos="), std::string::npos) << "the window's place is kept: " << ini;
    }
}

// The close button asks and the game waits for the answer (or, with no box
// to show, takes it as no and goes on); a signal then still ends it cleanly
// within a second, the question left unanswered.
TEST(QuitSignalRunTest, TheWindowsCloseRequestKeepsItsQuestion) {
    testutil::VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "Xvfb not installed";
    testutil::TempDir game;
    MakeGame(game);
    testutil::WriteFile(game / "in.txt", "20 close\n");
    testutil::Child p(GameArgs(game, false, game / "in.txt"), {"DISPLAY=" + display.Name(), "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(p.Pid(), 0);
    ASSERT_TRUE(StillRunningAfter(p, 2500)) << "the close request ended the game without asking: " << p.Err();
    p.Signal(SIGTERM);
    ASSERT_TRUE(p.Wait(1000)) << "still running a second after the signal";
    EXPECT_EQ(p.ExitCode(), 0) << p.Err();
    EXPECT_EQ(SavedVariable1005(testutil::ReadFile(game / "SAVE/CONFIG.SAV")), 4242);
}
