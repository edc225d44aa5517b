// Run-time reports of a game built from its sources name the script line of
// the command that failed; a missing sound is reported once per name, with or
// without a sound device.

#include <gtest/gtest.h>

#include "TestUtil.h"

using testutil::Quote;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(ScriptPlace, ReportsNameTheScriptLine) {
    testutil::TempDir dir;
    testutil::MakeDir(dir / "src/scenario");
    testutil::WriteFile(dir / "src/game.ini", "[Project]\nName=Places\n");
    testutil::WriteFile(dir / "src/scenario/START.txt",
                        "; reports name these lines\n"
                        "BGMPLAY \"NOMUSIC\", 0, 1, 0\n"
                        "BGMPLAY \"NOMUSIC\", 0, 1, 0\n"
                        "LYIMAGE 0, \"NOPIC\"\n"
                        "SEPLAY \"NOSOUND\", 0, 0\n"
                        "LS \"NOWHERE\"\n");
    // A parameter only the running game can judge: a layer number from a variable.
    testutil::WriteFile(dir / "src/scenario/BADPARAM.txt", "var 層 = 3\nMOV 層, 20\n\nLYPOS 層, 0, 0, 0\nEND\n");
    const auto built = testutil::Run(testutil::BinPath("novel-tool") + " build --cache " + Quote(dir / "cache") + " " +
                                     Quote(dir / "src") + " " + Quote(dir / "game"));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(dir / "game/") +
                                 " --headless --fixed-step --frames 40 --start-scenario START");
    EXPECT_EQ(Count(r.err, "【BGMPLAY】読み込みエラー(ファイル名：NOMUSIC)\n(scenario/START.txt:2)"), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "NOMUSIC"), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "【LYIMAGE】読み込みエラー(ファイル名：NOPIC)\n(scenario/START.txt:4)"), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "【SEPLAY】読み込みエラー(ファイル名：NOSOUND)\n(scenario/START.txt:5)"), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "【LS】読み込みエラー(ファイル名：NOWHERE)\n(scenario/START.txt:6)"), 1u) << r.err;

    const auto bad = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(dir / "game/") +
                                   " --headless --fixed-step --frames 40 --start-scenario BADPARAM");
    EXPECT_EQ(Count(bad.err, "【LYPOS】パラメータが不正エラー(パラメータ：1番)\n(scenario/BADPARAM.txt:4)"), 1u) << bad.err;
}
