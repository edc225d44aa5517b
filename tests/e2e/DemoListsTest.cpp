// The demo game's packed lists against the unlock commands of its scripts.

#include <numeric>
#include <sstream>

#include "e2e/E2eUtil.h"
#include "platform/File.h"
#include "resource/FileJoin.h"
#include "save/SaveTestUtil.h"

// The demo's lists, as the build packed them into its MSD archive, name
// every picture and scene that the demo's scripts unlock.
TEST_F(SaveTest, DemoListsCoverTheDemoUnlocks) {
    const std::string game = e2e::DemoGameDir();
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(game.c_str(), "MSD", ".MSD"));
    // Reading the lists fills the global gCGList and gSceneList, whose first entries are then
    // checked against names the demo is known to have.
    ASSERT_TRUE(CSaveData::ReadCGList(&join));
    ASSERT_TRUE(CSaveData::ReadSceneList(&join));
    EXPECT_STREQ(gCGList[0][0][0].data(), "CG_TOWER");
    EXPECT_STREQ(gSceneList[0][0].data(), "SCENE01");

    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    // The lists are read again after Initialize, so the flag lookups below run against the demo's
    // lists.
    ASSERT_TRUE(CSaveData::ReadCGList(&join));
    ASSERT_TRUE(CSaveData::ReadSceneList(&join));
    const std::string dir = std::string(NOVEL_SOURCE_DIR) + "/games/demo/scenario/";
    int unlocks = 0;
    for (const std::string& file : plat::ListFolder(dir)) {
        if (file.size() < 4 || file.substr(file.size() - 4) != ".txt") continue;
        std::istringstream lines(testutil::ReadFile(dir + file));
        for (std::string line; std::getline(lines, line);) {
            for (const bool cg : {true, false}) {
                const std::string command = cg ? "SETCGFLAG \"" : "SETSCENEFLAG \"";
                // Only a command that starts the line counts; an indented one is skipped.
                if (line.rfind(command, 0) != 0) continue;
                // The name runs from the opening quote to the next quote; without a closing quote,
                // find gives npos and substr takes the rest of the line.
                const size_t begin = command.size(), end = line.find('"', begin);
                const std::string name = line.substr(begin, end - begin);
                // Summing the flags before and after the call shows whether a flag was set: a name
                // found in the list raises the sum by one, and a name missing from it leaves the
                // sum unchanged.
                const auto before = cg ? std::accumulate(s.mCGFlags.begin(), s.mCGFlags.end(), 0)
                                       : std::accumulate(s.mSceneFlags.begin(), s.mSceneFlags.end(), 0);
                if (cg) s.SetCGFlag(name.c_str()); else s.SetSceneFlag(name.c_str());
                const auto after = cg ? std::accumulate(s.mCGFlags.begin(), s.mCGFlags.end(), 0)
                                      : std::accumulate(s.mSceneFlags.begin(), s.mSceneFlags.end(), 0);
                EXPECT_EQ(after, before + 1) << file << ": " << name << " is not in the list";
                ++unlocks;
            }
        }
    }
    // This keeps the test from passing when no script line matched at all.
    EXPECT_GT(unlocks, 0);
}
