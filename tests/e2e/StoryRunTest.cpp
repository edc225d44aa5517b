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
    testutil::WriteFile(dir / "in.txt", e2e::StoryRunInput());
    const std::string game = e2e::CopyDemoGame(dir);
    std::string shots;
    for (int f = 50; f <= 550; f += 50)
        shots += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("f" + std::to_string(f) + ".png"));
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames " + std::to_string(e2e::kStoryRunFrames) + " --input " + Quote(dir / "in.txt") +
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
