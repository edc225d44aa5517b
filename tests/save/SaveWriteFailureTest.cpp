// A write that fails keeps the previous file and reports false.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "SaveTestUtil.h"
#include "platform/File.h"

namespace {

// Runs `body` in a child process whose files may not grow beyond `limit`
// bytes (writing past it fails with EFBIG instead of a signal); the child's
// exit code: 0 when body returned true.
int RunWithFileSizeLimit(rlim_t limit, const std::function<bool()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit r {limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t TempFilesIn(const std::string& folder) {
    const auto names = plat::ListFolder(folder);
    return size_t(std::count_if(names.begin(), names.end(),
                                [](const std::string& n) { return n.find(".tmp") != std::string::npos; }));
}

}  // namespace

TEST_F(SaveTest, InterruptedWriteKeepsTheOldFiles) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    s.mValues[0] = 111;
    s.mValues[1000] = 222;
    ASSERT_TRUE(s.SaveGame(0));
    ASSERT_TRUE(s.SaveConfig());
    const std::string oldGame = testutil::ReadFile(SavePath("GAME00.SAV"));
    const std::string oldConfig = testutil::ReadFile(SavePath("CONFIG.SAV"));

    s.mValues[0] = 333;
    s.mValues[1000] = 444;
    // The save file is about 155 KB, CONFIG.SAV about 44 KB: 4 KB cuts both short.
    EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return s.SaveGame(0); }), 1);
    EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return s.SaveConfig(); }), 1);
    EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return s.SaveGame(1); }), 1);
    EXPECT_EQ(testutil::ReadFile(SavePath("GAME00.SAV")), oldGame);
    EXPECT_EQ(testutil::ReadFile(SavePath("CONFIG.SAV")), oldConfig);
    EXPECT_FALSE(testutil::Exists(SavePath("GAME01.SAV")));
    EXPECT_EQ(TempFilesIn(mDir / "SAVE"), 0u);

    // The old files still load; a write without the limit replaces them.
    CSaveData t;
    ASSERT_TRUE(t.Initialize());
    EXPECT_EQ(t.mValues[1000], 222);
    ASSERT_TRUE(t.LoadGame(0));
    EXPECT_EQ(t.mValues[0], 111);
    EXPECT_TRUE(s.SaveGame(0));
    ASSERT_TRUE(t.LoadGame(0));
    EXPECT_EQ(t.mValues[0], 333);
}

// The save folder cannot be made: a file of that name is in the way.
TEST_F(SaveTest, SaveFolderBlockedByAFile) {
    testutil::WriteFile(mDir / "SAVE", "not a folder");
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    EXPECT_FALSE(s.IsExistFile());
    EXPECT_FALSE(s.SaveGame(0));
    EXPECT_FALSE(s.SaveConfig());
    EXPECT_FALSE(s.LoadConfig());
    EXPECT_EQ(testutil::ReadFile(mDir / "SAVE"), "not a folder");
}
