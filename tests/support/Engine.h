#pragma once
// The engine as tests drive it: a real main window on the null platform and
// the virtual clock over a temporary game folder, builders for what the game
// folder holds, and the main window's error log in place of standard error.
//
//   MainWindowScope  installs a created main window as gpMainWindow and puts
//                    the null main window back when it goes.
//   EngineFixture    the whole set-up of a test: folder, platform, window.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/MainWindowLocal.h"
#include "support/Builders.h"
#include "support/ScenarioFile.h"
#include "support/TempDir.h"

namespace support {

// The run of an engine over an empty game folder: the empty game has no title
// screen, so it starts on its scenario "START", as the authoring aid does.
inline RunOptions StoryRun() {
    RunOptions run;
    run.startScenario = "START";
    return run;
}

class MainWindowScope {
public:
    MainWindowScope() = default;
    ~MainWindowScope() { Destroy(); }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;

    // Points the installation path at `folder` (ending in '/'), makes the
    // window and creates it. False when Create fails (the window stays
    // installed, as the engine leaves it).
    bool Create(const std::string& folder, const RunOptions& run = StoryRun());
    // Deletes the window (its root flow and screens first) and installs the
    // null main window again, emptied of what earlier tests left in it.
    void Destroy();
    CMainWindowLocal* Get() const { return mpWindow.get(); }

private:
    std::unique_ptr<CMainWindowLocal> mpWindow;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What SetUp uses; a fixture may change them in its constructor.
    RunOptions mRun = StoryRun();
    std::string mIni;  // "Novel.ini" text written before the window starts

    // A picture "MGD/<name>.MGD" of w × h (one element covering it) whose
    // pixels come from `pixel(x, y)` (0xAARRGGBB).
    void AddPicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& pixel);
    // Any file of the game folder, by its path inside it ("MSD/T.MSD").
    void AddFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // A compiled scenario "MSD/<name>.MSD".
    void AddScenario(const std::string& name, const snrtest::File& file) {
        AddFile("MSD/" + name + ".MSD", file.Bytes());
    }
    // An 800 × 600 hit map "DATA/<name>" whose region numbers come from
    // `region(x, y)`.
    template <class Region>
    void AddHitMap(const std::string& name, Region region) {
        AddFile("DATA/" + name, MakeBitmap(800, 600, 8, region));
    }
    // Error reports of this test so far.
    const std::vector<std::string>& Errors() const { return gpMainWindow->GetErrorLog(); }

    TempDir mDir;
    MainWindowScope mWindow;
};

}  // namespace support
