// Message boxes that cannot be shown: the closing question answers no and
// every error report still reaches standard error.

#include <gtest/gtest.h>

#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"

namespace {

class MessageBoxTest : public support::EngineFixture {
protected:
    void TearDown() override {
        plat::SimulateNoMessageSystem(false);
        EngineFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            plat::WaitMessage(30);
            gpMainWindow->OnIdle();
        }
    }
};

}  // namespace

TEST_F(MessageBoxTest, WithoutAMessageSystemCloseAsksNothingAndQuitsNot) {
    Frames(3);
    ASSERT_NE(gpMainWindow->GetRootFlow()->GetCurrentScreen(), nullptr);
    plat::SimulateNoMessageSystem(true);
    testing::internal::CaptureStderr();
    gpMainWindow->WndProc(plat::WM_CLOSE, 0, 0);
    gpMainWindow->ErrorMsg("テスト %d", 7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(plat::HasMainWindow()) << "a question nobody saw is answered no";
    EXPECT_NE(err.find("終了しますか？"), std::string::npos) << err;
    EXPECT_NE(err.find("テスト 7"), std::string::npos) << err;
    // Headless boxes answer their default: the same close ends the run.
    plat::SimulateNoMessageSystem(false);
    testing::internal::CaptureStderr();
    gpMainWindow->WndProc(plat::WM_CLOSE, 0, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plat::HasMainWindow());
}
