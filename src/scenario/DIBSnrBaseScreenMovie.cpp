// Movies on layers: pause, rate and loop of a movie picture that the sprite
// cache holds. Each command borrows the picture from the cache and gives it
// back; a name that is not a movie does nothing.

#include <string>

#include "resource/SpriteCache.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"
#include "video/DIBMovie.h"

namespace {

// Borrows a movie picture from the sprite cache for one command.
class BorrowedMovie {
public:
    explicit BorrowedMovie(const std::string& name) {
        mpCache = gpMainWindow->GetSpriteCache();
        mpSprite = mpCache->Read(name.c_str());
        mpMovie = dynamic_cast<CDIBMovie*>(mpSprite);
    }
    ~BorrowedMovie() {
        if (mpSprite) mpCache->Free(mpSprite);
    }
    BorrowedMovie(const BorrowedMovie&) = delete;
    BorrowedMovie& operator=(const BorrowedMovie&) = delete;
    CDIBMovie* get() const { return mpMovie; }

private:
    CSpriteCache* mpCache = nullptr;
    CDIBSprite* mpSprite = nullptr;
    CDIBMovie* mpMovie = nullptr;
};

}  // namespace

void CDIBSnrBaseScreen::MoveCmdMOVIEPAUSE() {
    Trace("CDIBSnrBaseScreen::MoveCmdMOVIEPAUSE");
    if (!CheckCount("MOVIEPAUSE", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    int32_t pause;
    if (!ReadText("MOVIEPAUSE", p, 1, name) || !ReadNum("MOVIEPAUSE", p, 2, pause)) return;
    BorrowedMovie movie(name);
    if (movie.get()) movie.get()->SetPause(pause != 0);
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdMOVIERATE() {
    Trace("CDIBSnrBaseScreen::MoveCmdMOVIERATE");
    if (!CheckCount("MOVIERATE", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    int32_t rate;
    if (!ReadText("MOVIERATE", p, 1, name) || !ReadNum("MOVIERATE", p, 2, rate)) return;
    BorrowedMovie movie(name);
    if (movie.get()) movie.get()->SetRate(float(rate) * 0.01f);
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdMOVIELOOP() {
    Trace("CDIBSnrBaseScreen::MoveCmdMOVIELOOP");
    if (!CheckCount("MOVIELOOP", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    int32_t loop;
    if (!ReadText("MOVIELOOP", p, 1, name) || !ReadNum("MOVIELOOP", p, 2, loop)) return;
    BorrowedMovie movie(name);
    if (movie.get()) movie.get()->SetLoop(loop);
    NextFrame();
}
