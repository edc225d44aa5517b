// The scenario screen's MOVIE: the movie screen is pushed over the story,
// the music fading out; when it has come back the story goes on after the
// command.

#include <memory>
#include <string>

#include "base/Trace.h"
#include "game/Flow.h"
#include "message/SnrScreen.h"
#include "screens/MovieScreen.h"
#include "shell/MainWindow.h"

void CDIBSnrScreen::MoveCmdMOVIE() {
    Trace("CDIBSnrScreen::MoveCmdMOVIE");
    if (mStep != 0) {
        // Back from the movie screen.
        mStep = 0;
        GoOn();
        return;
    }
    if (!CheckCount("MOVIE", 3, 3)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string movie, music;
    int32_t skippable;
    if (!ReadText("MOVIE", p, 1, movie) || !ReadText("MOVIE", p, 2, music) || !ReadNum("MOVIE", p, 3, skippable))
        return;
    MovieRecord record;
    record.SetName(movie);
    record.SetSkippable(skippable != 0);
    record.SetMusic(music);
    auto screen = flow::Make<CDIBMovieScreen>(this, record);
    const bool made = screen != nullptr;
    // A screen that cannot be made ends the program without a report.
    flow::Push(std::move(screen), flow::Fade(1000).ThroughBlack(100).Music(flow::StopMusic(1000)));
    if (!made) {
        mHalted = true;
        Stay();
        return;
    }
    mStep = 1;
    Stay();
}
