// The engine's one door: gpMainWindow is never null, no getter returns null,
// and the null main window records what it is asked.

#include <gtest/gtest.h>

#include <memory>

#include "game/Input.h"
#include "platform/Platform.h"
#include "game/RootFlow.h"
#include "message/MesVoice.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "game/BackBuffer.h"
#include "scenario/DebugMonitor.h"
#include "shell/NullMainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "support/Engine.h"

namespace {

// Every object the door hands out, for one window.
void ExpectEveryObject(const CMainWindow& w) {
    // The loop runs from -1 through kArchiveCount inclusive, so each index in that span, both end
    // values included, must still yield an object.
    for (int i = -1; i <= CMainWindow::kArchiveCount; ++i) EXPECT_NE(w.GetFileJoin(i), nullptr) << i;
    EXPECT_NE(w.GetBackBuffer(), nullptr);
    EXPECT_NE(w.GetInput(), nullptr);
    EXPECT_NE(w.GetSpriteCache(), nullptr);
    EXPECT_NE(w.GetSaveData(), nullptr);
    EXPECT_NE(w.GetSEBuffer(), nullptr);
    EXPECT_NE(w.GetBGMBuffer(), nullptr);
    EXPECT_NE(w.GetVoiceBuffer(), nullptr);
    EXPECT_NE(w.GetMesVoice(), nullptr);
    EXPECT_NE(w.GetRootFlow(), nullptr);
    EXPECT_NE(w.GetDebugMonitor(), nullptr);
}

TEST(MainWindowDoorTest, TheNullWindowStandsInAndRecordsWhatItIsAsked) {
    // Outside any window scope the global points at the shared null window.
    ASSERT_EQ(gpMainWindow, &NullMainWindow());
    ExpectEveryObject(*gpMainWindow);
    // Silent players over no archives: reads fail, nothing plays, no report.
    EXPECT_FALSE(gpMainWindow->HasSoundDevice());
    // With no archives the BGM read fails and the sprite read yields null, yet the voice Play
    // still answers true.
    EXPECT_FALSE(gpMainWindow->GetBGMBuffer()->Read("BGM01"));
    EXPECT_EQ(gpMainWindow->GetSpriteCache()->Read("NOPE"), nullptr);
    EXPECT_TRUE(gpMainWindow->GetMesVoice()->Play("v_0001"));

    // Two reports and one close request: the close is counted rather than logged, so the log holds
    // just the two texts, the first split into header, OBJECT and FILE lines.
    gpMainWindow->ErrorRead("CTest", "FILE");
    gpMainWindow->ErrorMsg("%s %d", "count", 3);
    gpMainWindow->CloseWindow(true);
    const auto& log = gpMainWindow->GetErrorLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "読み込みエラー\nOBJECT:CTest\nFILE:FILE");
    EXPECT_EQ(log[1], "count 3");
    EXPECT_EQ(NullMainWindow().GetCloseRequests(), 1);
    EXPECT_TRUE(gpMainWindow->IsForceClose());
    // Reset zeroes the close count and ClearErrorLog empties the log, so later tests meet the null
    // window with nothing recorded.
    NullMainWindow().Reset();
    NullMainWindow().ClearErrorLog();
    EXPECT_EQ(NullMainWindow().GetCloseRequests(), 0);
}

TEST(MainWindowDoorTest, ARealWindowLendsTheNullOnesUntilItsOwnExistAndHandsTheDoorBack) {
    plat::Options o;
    o.headless = true;
    o.fixedStep = true;
    ASSERT_TRUE(plat::Startup(o));
    support::TempDir dir;
    support::MainWindowScope scope;
    // Not created yet: the getters still answer.
    auto window = std::make_unique<CMainWindowLocal>();
    // Before Create the local window lends the null window's objects, as the identical save-data
    // pointer below shows.
    ExpectEveryObject(*window);
    EXPECT_EQ(window->GetSaveData(), NullMainWindow().GetSaveData());
    window.reset();

    // Create fails over an empty folder, yet the scope has already installed the window, so its
    // error log can be read before Destroy.
    ASSERT_FALSE(scope.Create(dir.Path()));  // no archives: the report names the first
    ASSERT_EQ(gpMainWindow, scope.Get());
    ASSERT_FALSE(gpMainWindow->GetErrorLog().empty());
    EXPECT_NE(gpMainWindow->GetErrorLog()[0].find("DATA"), std::string::npos);
    scope.Destroy();
    // Destroy hands the global back to the null window, and that window's log is empty again.
    EXPECT_EQ(gpMainWindow, &NullMainWindow());
    EXPECT_TRUE(gpMainWindow->GetErrorLog().empty());
    plat::Shutdown();
}

class MainWindowDoorEngineTest : public support::EngineFixture {};

TEST_F(MainWindowDoorEngineTest, ACreatedWindowOwnsItsObjects) {
    ExpectEveryObject(*gpMainWindow);
    EXPECT_NE(gpMainWindow, &NullMainWindow());
    // A created window owns its objects, so its save data and sprite cache are different pointers
    // from the null window's.
    EXPECT_NE(gpMainWindow->GetSaveData(), NullMainWindow().GetSaveData());
    EXPECT_NE(gpMainWindow->GetSpriteCache(), NullMainWindow().GetSpriteCache());
    EXPECT_EQ(gpMainWindow->GetInstallPath(), mDir.Path());
    EXPECT_EQ(gpMainWindow->GetIniPath(), mDir / "Novel.ini");
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
