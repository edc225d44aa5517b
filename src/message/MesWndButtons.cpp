// The message window's buttons that leave the window: quick save and quick
// load, the save and load screens, and the questions of "back to the title"
// and "exit" with their answers.

#include <cstring>
#include <memory>
#include <string>

#include "base/Trace.h"
#include "game/DIBBaseCtrl.h"
#include "game/Flow.h"
#include "game/ScreenTable.h"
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

}  // namespace

void CDIBMesWnd::UpdateEnableQLoadBtn() {
    Trace("CDIBMesWnd::UpdateEnableQLoadBtn");
    CDIBBaseCtrl* c = GetCtrl(kQLoadBtn);
    if (!c) return;
    char title[CSaveData::kNameSize] = {};
    const bool exists = !mpSave->mReplay && mpSave->GetSubTitle(0, title, nullptr, nullptr);
    c->SetEnable(exists);
}

void CDIBMesWnd::TakeThumbnail() {
    Trace("CDIBMesWnd::TakeThumbnail");
    auto* screen = dynamic_cast<CDIBSnrBaseScreen*>(GetParent());
    if (!screen) return;
    CDIBImage picture;
    if (!picture.Create(800, 600) || !picture.GetBits()) return;
    screen->CDIBSnrBaseScreen::CopyImage(&picture);
    mpSave->CreateSaveSum(&picture);
}

void CDIBMesWnd::OnQuickSave() {
    Trace("CDIBMesWnd::OnQuickSave");
    TakeThumbnail();
    // A failed save keeps the old file whole; the player is told and plays on.
    if (!mpSave->SaveGame(0)) gpMainWindow->ErrorMsg("%s", CDIBSaveLoadScreen::kSaveFailed);
    UpdateEnableQLoadBtn();
}

void CDIBMesWnd::OnQuickLoad() {
    Trace("CDIBMesWnd::OnQuickLoad");
    // An unreadable slot 0 is reported and the story goes on where it is.
    if (!mpSave->CheckGame(0)) {
        gpMainWindow->ErrorMsg("%s", CDIBSaveLoadScreen::kLoadFailed);
        UpdateEnableQLoadBtn();
        return;
    }
    const MesWndLayout& L = GetMesWndLayout();
    flow::Replace(gpMainWindow->CreateSnrScreen("", kTitleMusic, 0), flow::Fade(L.titleTime[0])
                                        .ThroughBlack(L.titleTime[1])
                                        .Music(flow::StopMusic(L.titleTime[1], L.titleTime[0])));
}

void CDIBMesWnd::OpenSaveLoad(bool saveMode) {
    Trace("CDIBMesWnd::OpenSaveLoad");
    if (saveMode) TakeThumbnail();
    const MesWndLayout& L = GetMesWndLayout();
    auto screen = gpMainWindow->GetScreenTable()->Open(saveMode ? "SAVE" : "LOAD", GetParent());
    const bool made = screen != nullptr;
    flow::Push(std::move(screen), flow::Fade(saveMode ? L.saveTime : L.loadTime));
    if (made) mReturnSave = true;
}

void CDIBMesWnd::AskConfirm(int32_t question, int32_t answer) {
    Trace("CDIBMesWnd::AskConfirm");
    flow::Push(flow::Make<CDIBConfScreen>(GetParent(), CDIBConfScreen::Param {question, this, answer}),
               flow::Fade(GetMesWndLayout().confirmTime));
}

int32_t CDIBMesWnd::Reaction(int32_t answer, int32_t yes) {
    Trace("CDIBMesWnd::Reaction");
    const MesWndLayout& L = GetMesWndLayout();
    if (answer == kAnswerTitle && !yes) {
        flow::Return(flow::Fade(L.titleTime[2]));
    } else if (answer == kAnswerExit && !yes) {
        flow::Return(flow::Fade(L.exitTime[1]));
    } else if (answer == kAnswerExit && yes) {
        flow::End(flow::Fade(L.exitTime[0]).Music(flow::StopMusic(L.exitTime[0])));
    } else if (answer == kAnswerTitle && yes) {
        OnToTitle();
    }
    return 0;
}

void CDIBMesWnd::OnToTitle() {
    Trace("CDIBMesWnd::OnToTitle");
    const MesWndLayout& L = GetMesWndLayout();
    const flow::Change fades = flow::Fade(L.titleTime[0]).ThroughBlack(L.titleTime[1]);
    if (mpSave->mReplay) {
        // Back to the extras screen, under the story and this question.
        auto* story = dynamic_cast<CDIBSnrScreen*>(GetParent());
        const std::string music = story ? story->GetReturnMusic() : std::string();
        const CBGMBuffer* player = gpMainWindow->GetBGMBuffer();
        const bool playing = player->mPlaying && std::strncmp(player->mName.data(), music.c_str(), 64) == 0;
        const int32_t flags = music.empty() ? BGMChange::kStop : playing ? 0 : BGMChange::kPlay | BGMChange::kStop;
        flow::Return(flow::Change(fades).Music(flow::PlayMusic(music, L.titleTime[0], L.titleTime[1], flags)), 2);
        return;
    }
    std::unique_ptr<CDIBBaseScreen> title = gpMainWindow->CreateTitleScreen();
    if (!title) {
        // Without a title screen the way back to it ends the program, as the
        // story's END does.
        flow::End(flow::Change(fades).Music(flow::StopMusic(L.titleTime[0], L.titleTime[1])));
        return;
    }
    flow::Replace(std::move(title),
                  flow::Change(fades).Music(flow::PlayMusic(kTitleMusic, L.titleTime[0], L.titleTime[1])));
}
