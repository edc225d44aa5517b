// The fault handler ends the process from any thread with the hook (the crash
// log), the fatal line and the prepared message or report command; a fault
// inside the hook still ends it. Exceptions come back from RunGuarded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"

namespace {

// A real invalid store, kept from the optimiser and the undefined-behaviour
// checker (which would end the process before the handler sees the fault).
int* volatile gNowhere = nullptr;
__attribute__((noinline, no_sanitize("undefined"))) void BadStore() { *gNowhere = 1; }

void WriteHook() { (void)!::write(STDERR_FILENO, "hook\n", 5); }
void FaultingHook() {
    WriteHook();
    BadStore();
}

void Arm(plat::FaultHook hook, const std::vector<std::string>& command) {
    plat::SetFaultHook(hook);
    plat::SetFaultReport("[T] the message", command);
    plat::InstallFaultHandler();
}

TEST(CrashGuardTest, FaultsAnywhereEndTheProcessAfterTheHookWithTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* fatal11 = "^hook\nnovel: fatal: signal 11 \\(segmentation fault\\)\n\\[T\\] the message\n$";
    EXPECT_EXIT((Arm(WriteHook, {}), BadStore()), testing::ExitedWithCode(plat::kFaultExitCode), fatal11);
    EXPECT_EXIT((Arm(WriteHook, {}), std::abort()), testing::ExitedWithCode(plat::kFaultExitCode),
                "^hook\nnovel: fatal: signal 6 \\(aborted\\)\n\\[T\\] the message\n$");
    // A worker's fault ends the process just the same.
    EXPECT_EXIT((Arm(WriteHook, {}), std::thread(BadStore).join()), testing::ExitedWithCode(plat::kFaultExitCode),
                fatal11);
    // A fault inside the hook skips the rest.
    EXPECT_EXIT((Arm(FaultingHook, {}), BadStore()), testing::ExitedWithCode(plat::kFaultExitCode), "^hook\n$");
}

TEST(CrashGuardTest, TheReportCommandReplacesTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((Arm(WriteHook, {"/bin/sh", "-c", "echo reported: \"$0\" >&2; exit 7", "text"}), BadStore()),
                testing::ExitedWithCode(7), "^hook\nnovel: fatal: signal 11 \\(segmentation fault\\)\nreported: text\n$");
    // A command that cannot start: the message is written instead.
    EXPECT_EXIT((Arm(WriteHook, {"/nonexistent/novel"}), BadStore()), testing::ExitedWithCode(plat::kFaultExitCode),
                "\\[T\\] the message\n$");
}

TEST(CrashGuardTest, ReportsThatDoNotFitAreRefused) {
    EXPECT_FALSE(plat::SetFaultReport(std::string(9000, 'x'), {}));
    EXPECT_FALSE(plat::SetFaultReport("m", std::vector<std::string>(9, "a")));
    EXPECT_TRUE(plat::SetFaultReport("m", {"/bin/true"}));
    EXPECT_TRUE(plat::SetFaultReport("", {}));
}

TEST(CrashGuardTest, ExceptionsComeBackAsFalseWithTheirText) {
    std::string what;
    EXPECT_FALSE(plat::RunGuarded([] { throw std::runtime_error("x"); }, what));
    EXPECT_EQ(what, "exception: x");
    EXPECT_FALSE(plat::RunGuarded([] { throw 3; }, what));
    EXPECT_EQ(what, "unknown exception");
    EXPECT_TRUE(plat::RunGuarded([] {}, what));
}

}  // namespace
