// What an author reads before the docs: every tool's --help, the key names of
// scripted input, and a plain answer when --game names a folder without a game.

#include <gtest/gtest.h>

#include <sstream>

#include "TestUtil.h"

using testutil::Quote;

TEST(Help, EveryToolAnswersHelp) {
    const auto novel = testutil::Run(testutil::BinPath("novel") + " --help");
    EXPECT_EQ(novel.exitCode, 0);
    for (const char* key : {"key names for --input:", " LBUTTON", " RETURN", " ESCAPE", " CONTROL", " RSHIFT", "A-Z"})
        EXPECT_NE(novel.out.find(key), std::string::npos) << key << "\n" << novel.out;

    const std::string tool = testutil::BinPath("novel-tool");
    const auto list = testutil::Run(tool + " --help");
    ASSERT_EQ(list.exitCode, 0);
    // Command lines of the list are "  NAME ARGS"; each command answers --help.
    std::istringstream in(list.out);
    int commands = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  ", 0) != 0 || line.rfind("   ", 0) == 0) continue;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        const auto r = testutil::Run(tool + " " + name + " --help");
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_EQ(r.out.rfind("usage: novel-tool " + name + " ", 0), 0u) << r.out;
        ++commands;
    }
    EXPECT_GE(commands, 11);  // pack, list, extract, mgd-*, snr-*, build, check, new, hitmap
}

TEST(Help, GameFolderWithoutArchivesIsNamedPlainly) {
    testutil::TempDir dir;
    testutil::MakeDir(dir / "empty");
    const struct {
        std::string folder;
        std::string says;
    } cases[] = {
        {dir / "empty", "holds no game archives"},
        {dir / "nowhere", "no such folder"},
    };
    for (const auto& c : cases) {
        const auto r = testutil::Run(testutil::BinPath("novel") + " --headless --frames 2 --game " + Quote(c.folder));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--game " + c.folder + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}
