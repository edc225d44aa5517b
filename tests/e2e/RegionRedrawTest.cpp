// Drawing only what changed gives the same pictures as redrawing everything:
// the demo story (cross-fades, sprite fades, typing, waiting, the choices)
// played twice, once normally and once with every frame redrawn whole, and
// every frame's picture compared.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"

using testutil::Quote;

namespace {
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

TEST(RegionRedrawTest, DemoFramesEqualWholeRedraws) {
    testutil::TempDir dir;
    std::string script = "100 move 210 490\n";
    for (int f = 120; f < 1400; f += 20) {
        if (f == 440) script += "440 move 210 310\n";
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    }
    testutil::WriteFile(dir / "in.txt", script);
    const std::string game = e2e::CopyDemoGame(dir);
    const std::string base = testutil::BinPath("novel") + " --game " + Quote(game) +
                             " --headless --fixed-step --frames 1400 --input " + Quote(dir / "in.txt") +
                             " --start-scenario START --frame-digests ";
    const auto limited = testutil::Run(base + Quote(dir / "limited.txt"));
    ASSERT_EQ(limited.exitCode, 0) << limited.err;
    const auto whole = testutil::Run(base + Quote(dir / "whole.txt") + " --full-redraw");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const auto a = Lines(testutil::ReadFile(dir / "limited.txt"));
    const auto b = Lines(testutil::ReadFile(dir / "whole.txt"));
    ASSERT_GT(a.size(), 500u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "first different frame";
}
