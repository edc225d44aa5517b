// Saves stay in the game's own SAVE folder: a SAVE that is a link writes
// nothing through it, a slot or settings file that is a link is neither
// read through nor written through (a save replaces the link), and a slot
// that is a FIFO is refused at once instead of hanging the load screen.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "SaveTestUtil.h"
#include "platform/File.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::string& folder) {
    auto names = plat::ListFolder(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(SaveTest, ASaveFolderThatIsALinkIsNeverWrittenThrough) {
    testutil::TempDir elsewhere;
    // What lies at the far end: a settings file and a leftover temporary file.
    testutil::WriteFile(elsewhere / "CONFIG.SAV", std::string("not a settings file"));
    testutil::WriteFile(elsewhere / "GAME00.SAV.tmpABCDEF", std::string("someone's"));
    fs::create_directory_symlink(elsewhere.Path(), mDir / "SAVE");
    const auto before = Names(elsewhere.Path());

    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    EXPECT_FALSE(s.IsExistFile());
    EXPECT_FALSE(s.SaveGame(0));
    EXPECT_FALSE(s.SaveConfig());
    EXPECT_FALSE(s.LoadGame(0));
    EXPECT_FALSE(s.CheckGame(0));
    EXPECT_EQ(Names(elsewhere.Path()), before) << "nothing made, renamed or removed there";
    EXPECT_EQ(testutil::ReadFile(elsewhere / "CONFIG.SAV"), "not a settings file");
    EXPECT_TRUE(plat::IsLink(mDir / "SAVE"));
}

TEST_F(SaveTest, SlotsThatAreLinksOrFifosAreRefusedAtOnce) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    ASSERT_TRUE(s.SaveGame(0));
    testutil::TempDir elsewhere;
    fs::copy_file(SavePath("GAME00.SAV"), elsewhere / "GAME.SAV");  // a good save, but outside
    const std::string outside = testutil::ReadFile(elsewhere / "GAME.SAV");
    fs::create_symlink(elsewhere / "GAME.SAV", SavePath("GAME01.SAV"));
    ASSERT_EQ(::mkfifo(SavePath("GAME02.SAV").c_str(), 0644), 0);

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(s.CheckGame(0));
    EXPECT_FALSE(s.CheckGame(1));
    EXPECT_FALSE(s.LoadGame(1));
    EXPECT_FALSE(s.CheckGame(2));
    EXPECT_FALSE(s.LoadGame(2));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));

    // Saving into those slots replaces the link and the FIFO with real files.
    ASSERT_TRUE(s.SaveGame(1));
    ASSERT_TRUE(s.SaveGame(2));
    EXPECT_FALSE(plat::IsLink(SavePath("GAME01.SAV")));
    EXPECT_TRUE(s.CheckGame(1));
    EXPECT_TRUE(s.CheckGame(2));
    EXPECT_EQ(testutil::ReadFile(elsewhere / "GAME.SAV"), outside);
}

TEST_F(SaveTest, ASettingsFileThatIsALinkIsSetAsideNotFollowed) {
    testutil::TempDir elsewhere;
    {
        CSaveData s;
        ASSERT_TRUE(s.Initialize());
        ASSERT_TRUE(s.SaveConfig());
        fs::rename(SavePath("CONFIG.SAV"), elsewhere / "CONFIG.SAV");
    }
    const std::string outside = testutil::ReadFile(elsewhere / "CONFIG.SAV");
    fs::create_symlink(elsewhere / "CONFIG.SAV", SavePath("CONFIG.SAV"));
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    EXPECT_FALSE(s.LoadConfig());
    ASSERT_TRUE(s.SaveConfig());
    EXPECT_FALSE(plat::IsLink(SavePath("CONFIG.SAV")));
    EXPECT_EQ(testutil::ReadFile(elsewhere / "CONFIG.SAV"), outside);
}
