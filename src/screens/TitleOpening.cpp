#include "screens/TitleOpening.h"

#include <memory>

#include "base/Trace.h"
#include "game/Flow.h"
#include "screens/MovieScreen.h"
#include "shell/MainWindow.h"

std::unique_ptr<CDIBBaseScreen> MakeOpeningScreen(CBaseGame* parent, const char* movie, const char* music) {
    Trace("MakeOpeningScreen");
    // The opening may always be skipped; a movie that cannot be played
    // returns at once, so the title goes on to its pictures.
    MovieRecord record;
    record.SetName(movie ? movie : "");
    record.SetSkippable(true);
    record.SetMusic(music ? music : "");
    auto screen = flow::Make<CDIBMovieScreen>(parent, record);
    if (screen) gpMainWindow->ResetLossTime();
    return screen;
}
