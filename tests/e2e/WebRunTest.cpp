// The demo in a browser: its web folder (make web) served on a loopback
// address as any static web server serves it (no special headers), played
// in headless Chromium on the virtual clock with scripted input. The page
// sends its results back to the server; they must equal the desktop's
// headless run of the same input: every frame's picture digest, the mixer's
// sound and the pictures shown while a movie plays. A game saved in the page
// loads after the page is loaded again (the save kept in the browser).
// Chromium is started with a profile of its own and ended by process group.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "e2e/WebHarness.h"

using testutil::Quote;

namespace {

std::string WebFolder() { return std::string(NOVEL_BIN_DIR) + "/web"; }

// The web folder and the browser are there, or the test cannot run.
::testing::AssertionResult WebReady() {
    if (!testutil::Exists(WebFolder() + "/game.json"))
        return ::testing::AssertionFailure() << "no web folder at " << WebFolder() << " (make web makes it)";
    if (!webtest::HaveChromium()) return ::testing::AssertionFailure() << "no chromium (scripts/setup installs it)";
    return ::testing::AssertionSuccess();
}

// A build configured with NOVEL_WEB (make test, make web) has them: there
// the test fails without them; elsewhere it is skipped.
#define REQUIRE_WEB()                                                   \
    if (const auto ready = WebReady(); !ready) {                         \
        if (NOVEL_WEB_REQUIRED) FAIL() << ready.message();               \
        GTEST_SKIP() << ready.message();                                 \
    }

// How long one page run may take: the story's 1400 frames run in about a
// minute on a loaded machine.
constexpr int kRunSeconds = 480;

// The page's address for a scripted run reporting as `run`. Its sound goes
// to the WAV sink, pulled by the virtual clock as the desktop's runs do (a
// real sound card would refill on its own time).
std::string PageQuery(const std::string& run, const std::string& scenario, int frames, const std::string& extra) {
    return "/index.html?fixed-step&frames=" + std::to_string(frames) + "&input=/run/" + run +
           ".txt&start-scenario=" + scenario + "&frame-digests&audio-out&report=/report/" + run + extra;
}

// The first line where two digest lists differ, for the failure message.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb) return "none";
        if (la != lb || ha != hb)
            return "line " + std::to_string(line) + ": desktop \"" + (ha ? la : "(end)") + "\", web \"" +
                   (hb ? lb : "(end)") + "\"";
    }
}

// The page's report of `run`: its exit code, or "" when it never finished
// (the page's log then tells why).
std::string WaitDone(webtest::Server& server, const std::string& run) {
    std::string done;
    if (!server.WaitFor(run, "done", kRunSeconds, done)) return "";
    return done;
}

std::string Result(webtest::Server& server, const std::string& run, const std::string& name) {
    std::string body;
    server.WaitFor(run, name, 0, body);
    return body;
}

}  // namespace

// The story run (StoryRunTest's clicks through both choices to the ending
// and back to the title): the same digest for every one of its frames, and
// the same sound.
TEST(WebRunTest, TheStoryRunShowsAndSoundsAsOnTheDesktop) {
    REQUIRE_WEB();
    testutil::TempDir dir;
    testutil::WriteFile(dir / "story.txt", e2e::StoryRunInput());
    webtest::Server server;
    ASSERT_TRUE(server.Start(WebFolder()));
    server.Mount("/run/", dir.Folder());
    webtest::Browser browser;
    ASSERT_TRUE(browser.Open(server.Url(PageQuery("story", "START", e2e::kStoryRunFrames, "")), dir / "profile",
                             dir / "chromium.log"));

    const std::string game = e2e::CopyDemoGame(dir);
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames " + std::to_string(e2e::kStoryRunFrames) +
                                 " --input " + Quote(dir / "story.txt") + " --start-scenario START --frame-digests " +
                                 Quote(dir / "desk.txt") + " --audio-out " + Quote(dir / "desk.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ASSERT_EQ(WaitDone(server, "story"), "0") << "the page's log:\n" << Result(server, "story", "log");
    const std::string want = testutil::ReadFile(dir / "desk.txt");
    const std::string got = Result(server, "story", "digests");
    ASSERT_EQ(std::count(want.begin(), want.end(), '\n'), e2e::kStoryRunFrames);
    EXPECT_TRUE(want == got) << "first difference: " << FirstDifference(want, got);
    const std::string wav = Result(server, "story", "audio.wav");
    EXPECT_GT(wav.size(), 44u);
    EXPECT_TRUE(wav == testutil::ReadFile(dir / "desk.wav")) << "the mixer's sound differs";
}

namespace {

// A click at `at` ("X Y"): move, press, release; it acts a frame or two later.
std::string Click(int frame, const std::string& at) {
    return std::to_string(frame) + " move " + at + "\n" + std::to_string(frame + 3) + " key LBUTTON down\n" +
           std::to_string(frame + 5) + " key LBUTTON up\n";
}

}  // namespace

// The lighthouse record (MOVIES, MovieRunTest's clicks): saved with QSAVE in
// one visit while its layer movie plays, loaded with QLOAD in the next (the
// page loaded again, as a player comes back; the save comes back from the
// browser's storage), then on to the opening movie. Both visits run frame for
// frame and sound as the desktop's two runs on one game folder, and the
// opening shows the same pictures.
TEST(WebRunTest, AGameSavedInThePageLoadsAfterAReload) {
    REQUIRE_WEB();
    testutil::TempDir dir;
    // The message window's quick buttons (MESWND.txt) and a spot that
    // advances the story. The first line waits from frame 90; saved at 100.
    // Loaded at 180, the line waits again by 300; four lines on to MOVIE,
    // which plays from about frame 500 to 900.
    const std::string qsave = "702 484", qload = "702 503", story = "210 370";
    constexpr int kBeforeFrames = 160, kAfterFrames = 1000;
    testutil::WriteFile(dir / "before.txt", "10 move " + story + "\n" + Click(100, qsave) + Click(125, story));
    std::string after = "10 move " + story + "\n" + Click(125, story) + Click(180, qload) + "200 move " + story + "\n";
    for (int f : {317, 357, 397, 437}) after += Click(f, story);
    testutil::WriteFile(dir / "after.txt", after);
    const std::vector<int> shots = {300, 600, 800};

    webtest::Server server;
    ASSERT_TRUE(server.Start(WebFolder()));
    server.Mount("/run/", dir.Folder());
    std::string extra;
    for (int f : shots) extra += "&screenshot=" + std::to_string(f);
    server.SetNext("before", PageQuery("after", "MOVIES", kAfterFrames, extra));
    webtest::Browser browser;
    ASSERT_TRUE(browser.Open(server.Url(PageQuery("before", "MOVIES", kBeforeFrames, "")), dir / "profile",
                             dir / "chromium.log"));

    // The desktop: the same two runs on one game folder.
    const std::string game = e2e::CopyDemoGame(dir);
    for (const auto& [run, frames] : {std::pair<std::string, int> {"before", kBeforeFrames}, {"after", kAfterFrames}}) {
        std::string shotArgs;
        for (int f : shots)
            if (run == "after") shotArgs += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("desk" + std::to_string(f) + ".png"));
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames " + std::to_string(frames) + " --input " +
                                     Quote(dir / (run + ".txt")) + " --start-scenario MOVIES --frame-digests " +
                                     Quote(dir / ("desk-" + run + ".txt")) + " --audio-out " +
                                     Quote(dir / ("desk-" + run + ".wav")) + shotArgs);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    ASSERT_TRUE(testutil::Exists(game + "SAVE/GAME00.SAV")) << "the desktop run saved nothing";

    for (const std::string run : {"before", "after"}) {
        ASSERT_EQ(WaitDone(server, run), "0") << "the page's log:\n" << Result(server, run, "log");
        const std::string want = testutil::ReadFile(dir / ("desk-" + run + ".txt"));
        const std::string got = Result(server, run, "digests");
        EXPECT_TRUE(want == got) << run << ": first difference: " << FirstDifference(want, got);
        EXPECT_TRUE(Result(server, run, "audio.wav") == testutil::ReadFile(dir / ("desk-" + run + ".wav")))
            << run << ": the mixer's sound differs";
    }
    for (int f : shots) {
        const std::string name = "shot-" + std::to_string(f) + ".png";
        testutil::WriteFile(dir / name, Result(server, "after", name));
        EXPECT_TRUE(e2e::SamePicture(dir / ("desk" + std::to_string(f) + ".png"), dir / name)) << "frame " << f;
    }
}
