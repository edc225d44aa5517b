// Whole runs of the game executable over small game folders.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestUtil.h"

using testutil::BinPath;
using testutil::Quote;

using testutil::TempDir;

namespace {

// The empty game has no title screen: runs start on its scenario "START"
// unless they name another.
std::string Novel(const TempDir& game, const std::string& extra) {
    const std::string start = extra.find("--start-scenario") == std::string::npos ? "--start-scenario START " : "";
    return BinPath("novel") + " --game " + Quote(game.Path()) + " --headless --fixed-step " + start + extra;
}

}  // namespace

TEST(RunModesTest, FixedStepScreenshotsRepeatAndSettingsAreWritten) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    auto a = testutil::Run(Novel(game, "--frames 12 --screenshot 10:" + Quote(game / "a.png")));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    auto b = testutil::Run(Novel(game, "--frames 12 --screenshot 10:" + Quote(game / "b.png")));
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::string pa = testutil::ReadFile(game / "a.png");
    ASSERT_GT(pa.size(), 100u);
    EXPECT_EQ(pa.substr(1, 3), "PNG");
    EXPECT_EQ(pa, testutil::ReadFile(game / "b.png"));
    // The forced close after the last frame ran the whole shutdown; a
    // headless run keeps no window position for the player's next start.
    const std::string ini = testutil::ReadFile(game / "Novel.ini");
    EXPECT_NE(ini.find("[ConfigEx]"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Pos="), std::string::npos) << ini;
}

TEST(RunModesTest, MissingArchiveIsReportedAndFails) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    std::filesystem::remove(game / "VOICE");
    auto r = testutil::Run(Novel(game, "--frames 3"));
    EXPECT_EQ(r.exitCode, 255);  // -1
    EXPECT_NE(r.err.find("MainWindow:FileJoin\n連結ファイル VOICE を読み込めません。"), std::string::npos) << r.err;
}

TEST(RunModesTest, FaultInAFrameWritesTheCrashLog) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    auto r = testutil::Run(Novel(game, "--frames 20 --fault-at-frame 5"));
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.err.find("予期せぬエラーが発生しました。\nエラーログを出力しました。\n" + game.Path() + "OVLog.txt"),
              std::string::npos)
        << r.err;
    const std::string log = testutil::ReadFile(game / "OVLog.txt");
    EXPECT_NE(log.find("\nOld\n0001:"), std::string::npos);
    // The newest entry is the method that was running when the fault struck.
    const std::string tail = ":CMainWindow::AfterFrame\nNew\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST(RunModesTest, DamagedSettingsFallBackToDefaults) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    std::string junk = "[MainWindow\nPos=abc\n\x01\x02\xff garbage=\n[MainWindow]\nPos=,,,\n";
    junk += std::string("\0\0\0", 3);
    testutil::WriteFile(game / "Novel.ini", junk);
    auto r = testutil::Run(Novel(game, "--frames 3"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Without a runtime folder the lock lies in the user's own data folder (not
// in a folder every user may write), and the second instance says why it
// ends.
TEST(RunModesTest, SecondInstanceOfTheSameGameExitsAtOnce) {
    TempDir game, home;
    testutil::MakeEmptyGame(game.Path());
    const std::string env = "env -u XDG_RUNTIME_DIR -u XDG_DATA_HOME HOME=" + Quote(home.Path()) + " ";
    // The first instance runs in real time for about three seconds; it is
    // known by its id and ended by it.
    testutil::Child first({"/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "-u", "XDG_DATA_HOME", "HOME=" + home.Path(),
                           BinPath("novel"), "--game", game.Path(), "--headless", "--start-scenario", "START",
                           "--frames", "100"});
    ASSERT_GT(first.Pid(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(first.Wait(0)) << first.Err();
    const auto t0 = std::chrono::steady_clock::now();
    auto r = testutil::Run(env + Novel(game, "--frames 1000000"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_NE(r.err.find("novel: the game in " + game.Path() + " is already running"), std::string::npos) << r.err;
    bool locked = false;
    for (const auto& e : std::filesystem::directory_iterator(home / ".local/share/novel"))
        locked = locked || e.path().extension() == ".lock";
    EXPECT_TRUE(locked);
    // Another game folder is another game: it starts.
    TempDir other;
    testutil::MakeEmptyGame(other.Path());
    auto o = testutil::Run(Novel(other, "--frames 2 --screenshot 1:" + Quote(other / "x.png")));
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(testutil::Exists(other / "x.png"));
    first.Kill();
}

TEST(RunModesTest, ScriptedCloseAsksAndHeadlessAnswersYes) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    testutil::WriteFile(game / "in.txt", "# close the window on frame 4\n4 close\n");
    auto r = testutil::Run(Novel(game, "--frames 1000 --input " + Quote(game / "in.txt")));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("終了しますか？"), std::string::npos) << r.err;
}

TEST(RunModesTest, BadOptionsAndInputFilesAreRefused) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    testutil::WriteFile(game / "bad.txt", "3 key NOSUCHKEY down\n");
    auto r = testutil::Run(Novel(game, "--input " + Quote(game / "bad.txt")));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    EXPECT_EQ(testutil::Run(BinPath("novel") + " --frames x").exitCode, 2);
    EXPECT_EQ(testutil::Run(BinPath("novel") + " --help").exitCode, 0);
}

TEST(RunModesTest, ScriptsThatCannotDoWhatTheySayAreWarnedAbout) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    struct Case {
        std::string script;  // --input text ("" none)
        std::string extra;
        const char* warning;  // expected on stderr ("" none)
    };
    const Case cases[] = {
        {"3 key LBUTTON down\n4 key LBUTTON up\n", "--frames 6", "click on frame 3 comes before any move"},
        {"2 move 100 100\n3 key LBUTTON down\n4 key LBUTTON up\n", "--frames 6", ""},
        {"", "--frames 5 --screenshot 9:" + Quote(game / "late.png"), "--screenshot 9:"},
        {"", "--frames 5 --screenshot 4:" + Quote(game / "last.png"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + c.extra);
        std::string extra = c.extra;
        if (!c.script.empty()) {
            testutil::WriteFile(game / "in.txt", c.script);
            extra += " --input " + Quote(game / "in.txt");
        }
        auto r = testutil::Run(Novel(game, extra));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (*c.warning) {
            EXPECT_NE(r.err.find(std::string("novel: warning: ")), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(testutil::Exists(game / "late.png"));
    EXPECT_TRUE(testutil::Exists(game / "last.png"));
    const auto help = testutil::Run(BinPath("novel") + " --help");
    EXPECT_NE(help.out.find("starts at -1,-1"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("writes nothing"), std::string::npos) << help.out;
}

// The monitor is the library beside the executable (build/OVDebug.so),
// loaded only when the setting or the environment asks for it.
TEST(RunModesTest, DebugMonitorHooksAreCalled) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    testutil::WriteFile(game / "Novel.ini", "[MainWindow]\nDebugWndAttach=1\nDebugMonitor=1\n");
    auto r = testutil::Run("OVDEBUG_LOG=" + Quote(game / "hooks.log") + " " + Novel(game, "--frames 3"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("novel: debug monitor " + BinPath("OVDebug.so")), std::string::npos) << r.err;
    const std::string log = testutil::ReadFile(game / "hooks.log");
    EXPECT_EQ(log.rfind("{\"hook\":\"OVDInitialize\",\"args\":[1]}\n", 0), 0u) << log;
    EXPECT_NE(log.find("{\"hook\":\"OVDOnSnrCmdChange\",\"args\":["), std::string::npos) << log;
    const std::string last = "{\"hook\":\"OVDRelease\",\"args\":[]}\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

// A library dropped into a game folder is never loaded; without the setting
// or the environment variable not even the engine's own one is.
TEST(RunModesTest, DebugMonitorIsNotTakenFromTheGameFolder) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    std::filesystem::copy_file(BinPath("OVDebug.so"), game / "OVDebug.so");
    const std::string log = "OVDEBUG_LOG=" + Quote(game / "hooks.log") + " ";
    for (const std::string ini : {"[MainWindow]\nDebugWndAttach=1\n", "[MainWindow]\nDebugMonitor=0\n"}) {
        testutil::WriteFile(game / "Novel.ini", ini);
        auto r = testutil::Run(log + Novel(game, "--frames 3"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(testutil::Exists(game / "hooks.log")) << ini;
    }
    // The environment variable asks for the engine's own library.
    auto r = testutil::Run(log + "NOVEL_DEBUG_MONITOR=1 " + Novel(game, "--frames 3"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(BinPath("OVDebug.so")), std::string::npos) << r.err;
    EXPECT_TRUE(testutil::Exists(game / "hooks.log"));
}

TEST(RunModesTest, RealWindowUnderVirtualDisplay) {
    if (testutil::Run("command -v xvfb-run").exitCode != 0) GTEST_SKIP() << "xvfb-run not installed";
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    // Under the leak checker the display's system libraries (X, D-Bus, loaded
    // and unloaded by the window layer) report blocks they keep; only this
    // run leaves leak checking to the other tests.
    auto r = testutil::Run("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' " +
                           BinPath("novel") + " --game " +
                           Quote(game.Path()) + " --start-scenario START --frames 10 --screenshot 5:" +
                           Quote(game / "w.png"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(testutil::Exists(game / "w.png"));
    EXPECT_NE(testutil::ReadFile(game / "Novel.ini").find("Pos="), std::string::npos) << "a real window keeps its place";
}

TEST(RunModesTest, GlobalVariablesReachConfigSaveAtExit) {
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    testutil::WriteFile(game / "G.txt", "MOV var[1005], 4242\nMOV var[1999], -7\nMOV var[3], 9\nEND\n");
    auto c = testutil::Run(BinPath("novel-tool") + " snr-compile " + Quote(game / "G.txt") + " " +
                           Quote(game / "MSD/G.MSD"));
    ASSERT_EQ(c.exitCode, 0) << c.err;
    auto r = testutil::Run(Novel(game, "--start-scenario G --frames 10"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string cfg = testutil::ReadFile(game / "SAVE/CONFIG.SAV");
    ASSERT_GE(cfg.size(), 4004u);
    auto at = [&](size_t offset) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(cfg[offset + size_t(i)]);
        return int32_t(v);
    };
    EXPECT_EQ(at(4 * 5), 4242);    // variable 1005
    EXPECT_EQ(at(4 * 999), -7);    // variable 1999
    EXPECT_EQ(at(4 * 3), 0);       // variable 1003 untouched; 0..999 belong to the game, not here
}
