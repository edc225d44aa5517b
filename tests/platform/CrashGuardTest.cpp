// The fault hook of the crash guard: it runs inside the handler of a fault,
// before the guard returns, and not for an escaping exception.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"

namespace {

int gHookCalls = 0;
void CountHook() { ++gHookCalls; }

}  // namespace

TEST(CrashGuardTest, FaultHookRunsForFaultsOnly) {
    plat::SetFaultHook(CountHook);
    std::string what;
    gHookCalls = 0;
    EXPECT_FALSE(plat::RunGuarded([] { std::abort(); }, what));
    EXPECT_EQ(gHookCalls, 1);
    EXPECT_NE(what.find("signal"), std::string::npos) << what;
    EXPECT_FALSE(plat::RunGuarded([] { throw std::runtime_error("x"); }, what));
    EXPECT_EQ(what, "exception: x");
    EXPECT_TRUE(plat::RunGuarded([] {}, what));
    EXPECT_EQ(gHookCalls, 1);
    plat::SetFaultHook(nullptr);
    EXPECT_FALSE(plat::RunGuarded([] { std::abort(); }, what));
    EXPECT_EQ(gHookCalls, 1);
}
