#include <gtest/gtest.h>

#include "TestUtil.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"

namespace {

// A main window over an empty game folder on the virtual clock.
class FrameLoopTest : public support::EngineFixture {
protected:
    // Advances the virtual clock to `ms` after the last frame's start and runs OnIdle.
    void FrameAfter(uint32_t ms) {
        int32_t ahead = int32_t(plat::Now() - gpMainWindow->GetLastTime());
        if (int32_t(ms) > ahead) plat::WaitMessage(ms - uint32_t(ahead));
        gpMainWindow->OnIdle();
    }
};

}  // namespace

TEST_F(FrameLoopTest, MoveTimeIsThirtyPlusLatenessUpToSixty) {
    struct Case {
        uint32_t after;
        int32_t moveTime;
    };
    for (Case c : {Case{30, 30}, Case{45, 45}, Case{60, 60}, Case{200, 60}, Case{31, 31}}) {
        FrameAfter(c.after);
        EXPECT_EQ(gpMainWindow->GetMoveTime(), c.moveTime) << "frame " << c.after << " ms after the last";
    }
}

TEST_F(FrameLoopTest, TooEarlyRunsNoFrameButSleepsOutThePeriod) {
    FrameAfter(30);
    const uint32_t frames = gpMainWindow->GetFrameCount();
    gpMainWindow->ResetLossTime();  // the period starts now
    const uint32_t start = plat::Now();
    gpMainWindow->OnIdle();  // too early: no frame, the rest of the period is waited out
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames);
    EXPECT_EQ(plat::Now() - start, 30u);
    gpMainWindow->OnIdle();
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames + 1);
    EXPECT_EQ(gpMainWindow->GetMoveTime(), 30);
}

TEST_F(FrameLoopTest, PauseNestsAndStopsFrames) {
    gpMainWindow->PauseGame(true);
    gpMainWindow->PauseGame(true);
    gpMainWindow->PauseGame(false);
    EXPECT_TRUE(gpMainWindow->IsPause());
    const uint32_t frames = gpMainWindow->GetFrameCount();
    FrameAfter(30);
    FrameAfter(30);
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames);  // paused frames move nothing
    gpMainWindow->PauseGame(false);
    EXPECT_FALSE(gpMainWindow->IsPause());
    FrameAfter(30);
    EXPECT_EQ(gpMainWindow->GetFrameCount(), frames + 1);
}

TEST_F(FrameLoopTest, ResetLossTimeRestartsThePeriod) {
    FrameAfter(50);
    EXPECT_EQ(gpMainWindow->GetLossTime(), 20);
    plat::WaitMessage(100);
    gpMainWindow->ResetLossTime();
    EXPECT_EQ(gpMainWindow->GetLossTime(), 0);
    EXPECT_EQ(gpMainWindow->GetLastTime(), plat::Now());
}

TEST_F(FrameLoopTest, StartGameShowsAScreenAndDrawsIt) {
    FrameAfter(30);
    FrameAfter(30);  // the entry cut is drawn for one frame; the next one makes the screen current
    ASSERT_NE(gpMainWindow->GetRootFlow(), nullptr);
    EXPECT_NE(gpMainWindow->GetRootFlow()->GetCurrentScreen(), nullptr);
    EXPECT_GT(plat::PresentCount(), 0u);
}
