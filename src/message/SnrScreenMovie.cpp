// The scenario screen's MOVIE: the movie screen is pushed over the story,
// the music fading out; when it has come back the story goes on after the
// command.

#include <memory>
#include <string>

#include "base/Trace.h"
#include "game/RootFlow.h"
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
    auto screen = std::make_unique<CDIBMovieScreen>(this);
    if (!screen->Initialize(record)) {
        // A screen that cannot be made ends the program without a report.
        mHalted = true;
        gpMainWindow->CloseWindow(true);
        Stay();
        return;
    }
    EffectParam fade;
    fade.SetKind(2);
    fade.SetValue(1000);
    EffectParam fade2 = fade;
    fade2.SetValue(100);
    BGMChange bgm;
    bgm.SetFlags(BGMChange::kStop);
    bgm.SetWait(0);
    bgm.SetFadeIn(0);
    bgm.SetFadeOut(1000);
    gpMainWindow->GetRootFlow()->ChangeScreen(&fade, &fade2, &bgm, screen.release(), true);
    mStep = 1;
    Stay();
}
