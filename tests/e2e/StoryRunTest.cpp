// The demo played headless. The story with scripted clicks: from its first
// line through the in-window choice and the full-screen choice to its ending,
// after which the story's END returns to the title screen's menu; every 50
// frames up to the ending the picture equals its reviewed reference. The
// effects gallery runs to its end without a report.

#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"

using testutil::Quote;

TEST(StoryRunTest, DemoPlaysThroughBothChoicesToTheEnd) {
    testutil::TempDir dir;
    // Clicks every 20 frames on the first in-window choice, then on the
    // second button of the select screen.
    std::string script = "100 move 210 370\n";
    for (int f = 120; f < 1400; f += 20) {
        if (f == 440) script += "440 move 210 310\n";
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    }
    testutil::WriteFile(dir / "in.txt", script);
    const std::string game = e2e::CopyDemoGame(dir);
    std::string shots;
    for (int f = 50; f <= 550; f += 50)
        shots += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("f" + std::to_string(f) + ".png"));
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames 1400 --input " + Quote(dir / "in.txt") +
                                 " --start-scenario START --screenshot 120:" + Quote(dir / "first.png") +
                                 " --screenshot 460:" + Quote(dir / "select.png") + " --screenshot 1300:" +
                                 Quote(dir / "late.png") + shots);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    EXPECT_FALSE(testutil::ReadFile(dir / "first.png").empty());
    EXPECT_FALSE(testutil::ReadFile(dir / "select.png").empty());
    // The story ended (END) well before the last frame: the title's menu with its logo.
    EXPECT_TRUE(e2e::MatchesReference(dir / "late.png", "story_back_to_title"));
    for (int f = 50; f <= 550; f += 50)
        EXPECT_TRUE(e2e::MatchesReference(dir / ("f" + std::to_string(f) + ".png"), "story_f" + std::to_string(f)));
}

// The demo's effects gallery shows every transition and action and ends by
// itself at the title; nothing on the way is reported (no picture it cannot read).
TEST(StoryRunTest, EffectsGalleryRunsToItsEndWithoutAReport) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --start-scenario EFFECTS --frames 6000 --screenshot 5990:" +
                                 Quote(dir / "late.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("読み込み"), std::string::npos) << r.err;
    // The gallery ended before the last frame: its END returned to the title's menu.
    EXPECT_TRUE(e2e::MatchesReference(dir / "late.png", "story_back_to_title"));
}
