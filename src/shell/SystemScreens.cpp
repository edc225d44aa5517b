#include "shell/SystemScreens.h"

// The system screens of the engine as the main window's screen table, and the
// screens the main window opens itself: the first screen of the game and the
// title and story screens that lower folders ask it for.

#include <memory>
#include <string>

#include "game/Flow.h"
#include "game/RootFlow.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "screens/ConfLayout.h"
#include "screens/OmakeLayout.h"
#include "screens/OmakeScreen.h"
#include "screens/OptionLayout.h"
#include "screens/OptionScreen.h"
#include "screens/SaveLoadLayout.h"
#include "screens/SaveLoadScreen.h"
#include "screens/TitleLayout.h"
#include "screens/TitleScreen.h"
#include "shell/MainWindowLocal.h"
#include "base/Trace.h"

namespace {

// A title screen, initialised for a cold start (0) or the return from the
// story (1); null after its report, and null without one for a game that has
// no title screen.
std::unique_ptr<CDIBBaseScreen> MakeTitleScreen(uint8_t backFromGame) {
    Trace("MakeTitleScreen");
    if (!CDIBTitleScreen::GameHasTitle()) return nullptr;
    return flow::Make<CDIBTitleScreen>(nullptr, backFromGame);
}

// Builds the first screen: the title screen on a cold start, or the story's
// first scenario in a game without a title screen.
std::unique_ptr<CDIBBaseScreen> GetStartGameScreen() {
    Trace("GetStartGameScreen");
    if (!CDIBTitleScreen::GameHasTitle()) return CDIBSnrScreen::CreateForScenario("START");
    return MakeTitleScreen(0);
}

// A screen a menu opens over `parent`.
template <class Screen, class... Args>
ScreenMaker Maker(Args... args) {
    return [args...](CBaseGame* parent, const std::string&) -> std::unique_ptr<CDIBBaseScreen> {
        return flow::Make<Screen>(parent, args...);
    };
}

}  // namespace

std::vector<ScreenRow> SystemScreenRows() {
    Trace("SystemScreenRows");
    std::vector<ScreenRow> rows;
    rows.push_back({"TITLE", &TitleLayoutFile(), nullptr, 0, "the title screen (made by the main window)"});
    rows.push_back({"STORY", &MesWndLayoutFile(), nullptr, 0,
                    "the story with its message window (made from a scenario or a saved game)"});
    rows.push_back({"SAVE", &SaveLoadLayoutFile(), Maker<CDIBSaveLoadScreen>(true), 300, "the save screen"});
    rows.push_back({"LOAD", &SaveLoadLayoutFile(), Maker<CDIBSaveLoadScreen>(false), 300, "the load screen"});
    rows.push_back({"OPTION", &OptionLayoutFile(), Maker<CDIBOptionScreen>(), 300, "the option screen"});
    rows.push_back({"OMAKE",
                    &OmakeLayoutFile(),
                    [](CBaseGame* parent, const std::string& music) -> std::unique_ptr<CDIBBaseScreen> {
                        return flow::Make<CDIBOmakeScreen>(parent, music.c_str());
                    },
                    1500, "the extras screen (gallery, scenes, music room)"});
    rows.push_back({"CONF", &ConfLayoutFile(), nullptr, 0, "the yes/no question (made by the screen that asks)"});
    rows.push_back({"SELECT", nullptr, nullptr, 0, "the story's choice (made by SELECT)"});
    rows.push_back({"MOVIE", nullptr, nullptr, 0, "a movie over the window (made by MOVIE and the title's opening)"});
    return rows;
}


bool CMainWindowLocal::StartGame() {
    Trace("CMainWindow::StartGame");
    mpRootFlow = std::make_unique<CRootFlow>();
    bool ok = mpRootFlow->Initialize();
    std::unique_ptr<CDIBBaseScreen> screen;
    if (ok && !mRunOptions.startScenario.empty())
        screen = CDIBSnrScreen::CreateForScenario(mRunOptions.startScenario.c_str());
    else if (ok)
        screen = GetStartGameScreen();
    const bool made = screen != nullptr;
    if (made) {
        const flow::Change entry = flow::EntryOf(*screen);
        flow::Replace(std::move(screen), entry);
    }
    mGameActive = true;
    mLastTime = plat::Now();
    if (!ok || !made) {
        mForceClose = true;
        plat::PostMessage(plat::WM_CLOSE);
        return false;
    }
    return true;
}

std::unique_ptr<CDIBBaseScreen> CMainWindowLocal::CreateTitleScreen() {
    Trace("CMainWindow::CreateTitleScreen");
    return MakeTitleScreen(1);
}

std::unique_ptr<CDIBBaseScreen> CMainWindowLocal::CreateSnrScreen(const char* fileName, const char* music,
                                                                   int32_t loadSlot) {
    Trace("CMainWindow::CreateSnrScreen");
    if (loadSlot < 0) return CDIBSnrScreen::CreateForScenario(fileName, music);
    const auto record = CDIBSnrScreen::MakeLoadRecord(loadSlot, music);
    return flow::Make<CDIBSnrScreen>(nullptr, record.data());
}
