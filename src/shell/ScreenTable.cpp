#include "shell/MainWindowLocal.h"

// The screens the main window opens itself: the first screen of the game and
// the title and story screens that lower folders ask it for.

#include <memory>

#include "game/BGMRootFlowMusic.h"
#include "game/Flow.h"
#include "game/RootFlow.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "screens/TitleScreen.h"
#include "base/Trace.h"

namespace {

// Reads the system screens' layouts once for the run.
void SetupStaticLayouts() {
    Trace("SetupStaticLayouts");
    CDIBTitleScreen::SetupStatic();
    MesWndSetupStatic();
}

// A title screen, initialised for a cold start (0) or the return from the
// story (1); null after its report, and null without one for a game that has
// no title screen.
CDIBBaseScreen* MakeTitleScreen(uint8_t backFromGame) {
    Trace("MakeTitleScreen");
    SetupStaticLayouts();
    if (!CDIBTitleScreen::GameHasTitle()) return nullptr;
    auto title = std::make_unique<CDIBTitleScreen>(nullptr);
    if (!title->Initialize(backFromGame)) return nullptr;
    return title.release();
}

// Builds the first screen: the title screen on a cold start, or the story's
// first scenario in a game without a title screen.
CDIBBaseScreen* GetStartGameScreen() {
    Trace("GetStartGameScreen");
    SetupStaticLayouts();
    if (!CDIBTitleScreen::GameHasTitle()) return CDIBSnrScreen::CreateForScenario("START");
    return MakeTitleScreen(0);
}

}  // namespace

bool CMainWindowLocal::StartGame() {
    Trace("CMainWindow::StartGame");
    mpRootFlow = std::make_unique<CRootFlow>();
    if (mpBGMBuffer) {
        mpFlowMusic = std::make_unique<CBGMRootFlowMusic>(mpBGMBuffer.get());
        mpRootFlow->SetMusic(mpFlowMusic.get());
    }
    bool ok = mpRootFlow->Initialize();
    CDIBBaseScreen* screen = nullptr;
    if (ok && !mRunOptions.startScenario.empty())
        screen = CDIBSnrScreen::CreateForScenario(mRunOptions.startScenario.c_str());
    else if (ok)
        screen = GetStartGameScreen();
    if (screen) {
        const flow::Change entry = flow::EntryOf(*screen);
        flow::Replace(std::unique_ptr<CDIBBaseScreen>(screen), entry);
    }
    mGameActive = true;
    mLastTime = plat::Now();
    if (!ok || !screen) {
        mForceClose = true;
        plat::PostMessage(plat::WM_CLOSE);
        return false;
    }
    return true;
}

CDIBBaseScreen* CMainWindowLocal::CreateTitleScreen() {
    Trace("CMainWindow::CreateTitleScreen");
    return MakeTitleScreen(1);
}

CDIBBaseScreen* CMainWindowLocal::CreateSnrScreen(const char* fileName, const char* music, int32_t loadSlot) {
    Trace("CMainWindow::CreateSnrScreen");
    if (loadSlot < 0) return CDIBSnrScreen::CreateForScenario(fileName, music);
    auto screen = std::make_unique<CDIBSnrScreen>(nullptr);
    const auto record = CDIBSnrScreen::MakeLoadRecord(loadSlot, music);
    if (!screen->Initialize(record.data())) return nullptr;
    return screen.release();
}
