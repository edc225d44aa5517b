// The author's first afternoon: novel-tool new, novel-tool build, and the
// starter game played headless through its choice to its end, its pictures
// compared with reviewed references; novel-tool check agrees.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"

using testutil::Quote;

TEST(StarterGame, MadeBuiltAndPlayedThroughItsChoice) {
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    auto r = testutil::Run(tool + " new " + Quote(dir / "mygame"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A second new into the same folder refuses to overwrite the author's work.
    EXPECT_EQ(testutil::Run(tool + " new " + Quote(dir / "mygame")).exitCode, 1);
    r = testutil::Run(tool + " build " + Quote(dir / "mygame") + " " + Quote(dir / "game"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const auto check = testutil::Run(tool + " check " + Quote(dir / "game"));
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("routes: 2 walked through 1 choices; 2 endings\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("never reached: 0\n"), std::string::npos) << check.out;

    // Clicks every 20 frames with the cursor on the second choice's button.
    std::string script = "1 move 210 410\n";
    for (int f = 100; f < 1000; f += 20)
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    testutil::WriteFile(dir / "in.txt", script);
    const int shots[] = {70, 150, 190, 250};
    std::string args;
    for (int f : shots) args += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("s" + std::to_string(f) + ".png"));
    r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(dir / "game/") +
                      " --headless --fixed-step --frames 1000 --input " + Quote(dir / "in.txt") + args +
                      " --screenshot 990:" + Quote(dir / "late.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    EXPECT_TRUE(testutil::ReadFile(dir / "late.png").empty()) << "the story did not reach its END";
    for (int f : shots)
        EXPECT_TRUE(e2e::MatchesReference(dir / ("s" + std::to_string(f) + ".png"), "starter_f" + std::to_string(f)));
}
