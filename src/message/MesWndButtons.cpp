// The message window's buttons that leave the window: quick save and quick
// load, the save and load screens, and the questions of "back to the title"
// and "exit" with their answers.

#include <cstring>
#include <memory>
#include <string>

#include "base/Trace.h"
#include "game/DIBBaseCtrl.h"
#include "game/RootFlow.h"
#include "image/DIBImage.h"
#include "message/MesWnd.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "screens/SaveLoadScreen.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"

namespace {

// The title screen's music, started when the story goes back to it.
constexpr const char* kTitleMusic = "M01";

EffectParam Fade(int32_t ms) {
    EffectParam e;
    e.SetKind(2);
    e.SetValue(ms);
    return e;
}

}  // namespace

void CDIBMesWnd::UpdateEnableQLoadBtn() {
    Trace("CDIBMesWnd::UpdateEnableQLoadBtn");
    CDIBBaseCtrl* c = GetCtrl(kQLoadBtn);
    if (!c) return;
    char title[CSaveData::kNameSize] = {};
    const bool exists = mpSave && !mpSave->mReplay && mpSave->GetSubTitle(0, title, nullptr, nullptr);
    c->SetEnable(exists);
}

void CDIBMesWnd::TakeThumbnail() {
    Trace("CDIBMesWnd::TakeThumbnail");
    auto* screen = dynamic_cast<CDIBSnrBaseScreen*>(GetParent());
    if (!mpSave || !screen) return;
    CDIBImage picture;
    if (!picture.Create(800, 600) || !picture.GetBits()) return;
    screen->CDIBSnrBaseScreen::CopyImage(&picture);
    mpSave->CreateSaveSum(&picture);
}

void CDIBMesWnd::OnQuickSave() {
    Trace("CDIBMesWnd::OnQuickSave");
    if (!mpSave) return;
    TakeThumbnail();
    // A failed save keeps the old file whole; the player is told and plays on.
    if (!mpSave->SaveGame(0)) gpMainWindow->ErrorMsg("%s", CDIBSaveLoadScreen::kSaveFailed);
    UpdateEnableQLoadBtn();
}

void CDIBMesWnd::OnQuickLoad() {
    Trace("CDIBMesWnd::OnQuickLoad");
    // An unreadable slot 0 is reported and the story goes on where it is.
    if (!mpSave || !mpSave->CheckGame(0)) {
        gpMainWindow->ErrorMsg("%s", CDIBSaveLoadScreen::kLoadFailed);
        UpdateEnableQLoadBtn();
        return;
    }
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    auto screen = std::make_unique<CDIBSnrScreen>(nullptr);
    const auto record = CDIBSnrScreen::MakeLoadRecord(0, kTitleMusic);
    if (!screen->Initialize(record.data())) {
        gpMainWindow->CloseWindow(true);
        return;
    }
    const MesWndLayout& L = GetMesWndLayout();
    const EffectParam fade = Fade(L.titleTime[0]), fade2 = Fade(L.titleTime[1]);
    BGMChange bgm;
    bgm.SetFlags(BGMChange::kStop);
    bgm.SetFadeIn(L.titleTime[0]);
    bgm.SetFadeOut(L.titleTime[1]);
    flow->ChangeScreen(&fade, &fade2, &bgm, screen.release(), false);
}

void CDIBMesWnd::OpenSaveLoad(bool saveMode) {
    Trace("CDIBMesWnd::OpenSaveLoad");
    if (saveMode) TakeThumbnail();
    auto screen = std::make_unique<CDIBSaveLoadScreen>(GetParent());
    if (!screen->Initialize(saveMode)) {
        gpMainWindow->CloseWindow(true);
        return;
    }
    const MesWndLayout& L = GetMesWndLayout();
    const EffectParam fade = Fade(saveMode ? L.saveTime : L.loadTime);
    gpMainWindow->GetRootFlow()->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);
    mReturnSave = true;
}

void CDIBMesWnd::AskConfirm(int32_t question, int32_t answer) {
    Trace("CDIBMesWnd::AskConfirm");
    auto screen = std::make_unique<CDIBConfScreen>(GetParent());
    if (!screen->Initialize({question, this, answer})) {
        gpMainWindow->CloseWindow(true);
        return;
    }
    const EffectParam fade = Fade(GetMesWndLayout().confirmTime);
    gpMainWindow->GetRootFlow()->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);
}

int32_t CDIBMesWnd::Reaction(int32_t answer, int32_t yes) {
    Trace("CDIBMesWnd::Reaction");
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    const MesWndLayout& L = GetMesWndLayout();
    if (answer == kAnswerTitle && !yes) {
        const EffectParam fade = Fade(L.titleTime[2]);
        flow->ReturnScreen(&fade, nullptr, nullptr, 1);
    } else if (answer == kAnswerExit && !yes) {
        const EffectParam fade = Fade(L.exitTime[1]);
        flow->ReturnScreen(&fade, nullptr, nullptr, 1);
    } else if (answer == kAnswerExit && yes) {
        const EffectParam fade = Fade(L.exitTime[0]);
        BGMChange bgm;
        bgm.SetFlags(BGMChange::kStop);
        bgm.SetFadeOut(L.exitTime[0]);
        flow->ChangeScreen(&fade, nullptr, &bgm, nullptr, false);
    } else if (answer == kAnswerTitle && yes) {
        OnToTitle();
    }
    return 0;
}

void CDIBMesWnd::OnToTitle() {
    Trace("CDIBMesWnd::OnToTitle");
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    const MesWndLayout& L = GetMesWndLayout();
    const EffectParam fade = Fade(L.titleTime[0]), fade2 = Fade(L.titleTime[1]);
    BGMChange bgm;
    bgm.SetFadeIn(L.titleTime[1]);
    bgm.SetFadeOut(L.titleTime[0]);
    if (mpSave && mpSave->mReplay) {
        // Back to the extras screen, under the story and this question.
        auto* story = dynamic_cast<CDIBSnrScreen*>(GetParent());
        const std::string music = story ? story->GetReturnMusic() : std::string();
        const CBGMBuffer* player = gpMainWindow->GetBGMBuffer();
        const bool playing = player->mPlaying && std::strncmp(player->mName.data(), music.c_str(), 64) == 0;
        bgm.SetName(music.c_str());
        bgm.SetFlags(music.empty() ? BGMChange::kStop : playing ? 0 : BGMChange::kPlay | BGMChange::kStop);
        flow->ReturnScreen(&fade, &fade2, &bgm, 2);
        return;
    }
    CDIBBaseScreen* title = gpMainWindow->CreateTitleScreen();
    if (!title) {
        // Without a title screen the way back to it ends the program, as the
        // story's END does.
        bgm.SetFlags(BGMChange::kStop);
        flow->ChangeScreen(&fade, &fade2, &bgm, nullptr, false);
        return;
    }
    bgm.SetName(kTitleMusic);
    bgm.SetFlags(BGMChange::kPlay | BGMChange::kStop);
    flow->ChangeScreen(&fade, &fade2, &bgm, title, false);
}
