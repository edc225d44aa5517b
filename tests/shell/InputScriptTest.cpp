/*
 * Checks that a parsed input script applies each event only once its frame begins, and that a
 * malformed line is refused with an error that names its line.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"

TEST(InputScriptTest, EventsApplyUpToTheirFrame) {
    std::string error;
    ASSERT_TRUE(plat::ParseInputScript("# test\n2 key RETURN down\n3 key RETURN up\n2 move 10 20\n", error)) << error;
    // Frame 1 comes before every event, so RETURN is still up; frame 2 applies the key-down and
    // the move together, and frame 3 the key-up.
    plat::BeginInputFrame(1);
    EXPECT_FALSE(plat::KeyState(plat::VK_RETURN));
    plat::BeginInputFrame(2);
    EXPECT_TRUE(plat::KeyState(plat::VK_RETURN));
    int x, y;
    plat::CursorPos(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    plat::BeginInputFrame(3);
    EXPECT_FALSE(plat::KeyState(plat::VK_RETURN));
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirNumber) {
    for (const char* bad : {"0 key Z down", "x key Z down", "1 key Z sideways", "1 jump", "1 move 3", "1 close now"}) {
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(std::string("\n") + bad + "\n", error)) << bad;
        EXPECT_EQ(error.rfind("line 2", 0), 0u) << error;
    }
}
