// A fault in a running game ends it at once with its crash log and message,
// even when the fault strikes inside the allocator, where any step that
// allocates afterwards would wait for ever on the allocator's lock.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "TestUtil.h"

using testutil::BinPath;
using testutil::TempDir;

namespace {

TEST(CrashRunTest, AFaultInsideTheAllocatorEndsTheRunWithItsLogWithinASecond) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator cannot be wrapped by a preloaded one";
#endif
    TempDir game;
    testutil::MakeEmptyGame(game.Path());
    const std::string shot = game / "running.png";
    // Real time, no end of its own: only the fault ends it.
    testutil::Child run({BinPath("novel"), "--game", game.Path(), "--headless", "--start-scenario", "START",
                         "--screenshot", "3:" + shot},
                        {"LD_PRELOAD=" + BinPath("heaplock_probe.so")});
    ASSERT_GT(run.Pid(), 0);
    for (int i = 0; i < 1000 && !testutil::Exists(shot) && !run.Wait(0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(testutil::Exists(shot)) << run.Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    run.Signal(SIGUSR2);  // the probe's next allocation faults, holding its lock
    const bool ended = run.Wait(1000);
    if (!ended) run.Kill();
    ASSERT_TRUE(ended) << "still running a second after the fault\n" << run.Err();
    EXPECT_EQ(run.ExitCode(), 255) << "signal " << run.TermSignal() << "\n" << run.Err();
    const std::string err = run.Err();
    EXPECT_NE(err.find("novel: fatal: signal 11 (segmentation fault)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("予期せぬエラーが発生しました。\nエラーログを出力しました。\n" + game.Path() + "OVLog.txt"),
              std::string::npos)
        << err;
    const std::string log = testutil::ReadFile(game / "OVLog.txt");
    EXPECT_NE(log.find("\nOld\n0001:"), std::string::npos) << log;
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.substr(log.size() - 4), "New\n");
}

}  // namespace
