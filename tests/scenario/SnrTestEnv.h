#pragma once
// A headless main window on the virtual clock over a temporary game folder,
// with helpers to add pictures (MGD) and compiled scenarios (MSD) and to run
// the interpreter screen frame by frame. Error boxes go to standard error,
// which the helpers capture.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SnrTestFile.h"
#include "TestUtil.h"
#include "game/Input.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "scenario/SnrServices.h"
#include "shell/MainWindow.h"

namespace snrenv {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        ASSERT_TRUE(plat::Startup(o));
        gInstallPath = mDir.Path();
        gIniPath = gInstallPath + "Novel.ini";
        gpMainWindow = new CMainWindow();
        ASSERT_TRUE(gpMainWindow->Create(RunOptions {}));
        gpMainWindow->SetMoveTime(30);
    }
    void TearDown() override {
        ReleaseSnrServices();
        delete gpMainWindow;
        gpMainWindow = nullptr;
        plat::Shutdown();
    }

    // A picture of w × h whose pixels come from `pixel(x, y)` (0xAARRGGBB).
    void AddPicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
        std::vector<uint8_t> data;
        ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
        const mgd::Element e {0, 0, int16_t(w), int16_t(h), 0, 0};
        testutil::WriteFile(mDir / ("MGD/" + name + ".MGD"), mgd::BuildFile(w, h, mgd::kRaw, data, {&e, 1}, 4));
    }
    void AddScenario(const std::string& name, const snrtest::File& file) {
        testutil::WriteFile(mDir / ("MSD/" + name + ".MSD"), file.Bytes());
    }
    // Marks keys as pressed in this frame's poll (or releases them all).
    void Press(std::initializer_list<int> keys) {
        CInput* input = gpMainWindow->GetInput();
        for (auto& k : input->keys) k.pressed = false;
        for (int k : keys) input->keys[size_t(k)].pressed = true;
    }

    testutil::TempDir mDir;
};

}  // namespace snrenv
