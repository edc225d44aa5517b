#include "screens/TitleOpening.h"

#include <memory>
#include <string>

#include "base/Trace.h"
#include "game/DIBBaseScreen.h"
#include "game/RootFlow.h"
#include "shell/MainWindow.h"

namespace {

// Until the engine plays movies the opening is a movie that cannot be
// played: a black screen that returns at once, with the fades through black
// and the music of a finished movie.
class COpeningScreen final : public CDIBBaseScreen {
public:
    COpeningScreen(CBaseGame* parent, const char* music) : CDIBBaseScreen(parent), mMusic(music ? music : "") {
        Trace("COpeningScreen::COpeningScreen");
    }
    ~COpeningScreen() override { Trace("COpeningScreen::~COpeningScreen"); }

    void Move() override {
        Trace("COpeningScreen::Move");
        CDIBBaseScreen::Move();
        gpMainWindow->ChangeCursor(0);
        if (mReturned) return;
        mReturned = true;
        EffectParam fade;
        fade.SetKind(CDIBOverlap::kFade);
        fade.SetValue(1000);
        BGMChange bgm;
        bgm.SetName(mMusic.c_str());
        bgm.SetFlags(BGMChange::kPlay);
        bgm.SetFadeIn(1000);
        gpMainWindow->GetRootFlow()->ReturnScreen(&fade, &fade, mMusic.empty() ? nullptr : &bgm, 1);
    }

private:
    std::string mMusic;
    bool mReturned = false;
};

}  // namespace

CDIBBaseScreen* MakeOpeningScreen(CBaseGame* parent, const char* movie, const char* music) {
    Trace("MakeOpeningScreen");
    (void)movie;  // no movie player yet: the opening cannot be played
    auto screen = std::make_unique<COpeningScreen>(parent, music);
    if (!screen->Initialize()) return nullptr;
    gpMainWindow->ResetLossTime();
    return screen.release();
}
