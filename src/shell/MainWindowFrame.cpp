#include "shell/MainWindowLocal.h"

// The main window's frame loop: one frame every 30 ms (the move time grows by
// the time lost), the sound players and the screen flow moved, the picture
// drawn and its changed rectangles presented; the run-mode aids after each
// frame (screenshots, digests, the frame limit) and the start-up profile.

#include <cstdio>
#include <vector>

#include "platform/MediaPlayer.h"
#include "platform/ProcessClock.h"
#include "platform/QuitSignal.h"
#include "format/MD5.h"
#include "save/SaveData.h"
#include "game/BackBuffer.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "base/Trace.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "video/VideoPlayer.h"

void CMainWindowLocal::OnIdle() {
    Trace("CMainWindow::OnIdle");
    if (!mPresentPathTraced) {
        // The ring starts after start-up: the present path chosen then goes in now.
        Trace(plat::PresentPathName());
        mPresentPathTraced = true;
    }
    // The system asks the game to end: a normal exit, without the question.
    if (plat::QuitRequested() && !mDestroyed) {
        OnQuitRequest();
        return;
    }
    if (!mpRootFlow) return;
    const uint32_t now = plat::Now();
    const int32_t elapsed = int32_t(now - mLastTime);
    if (elapsed >= 30) {
        mLossTime = elapsed - 30;
    } else if (!IsMovieShown()) {
        // Too early: sleep out the rest of the period (a message wakes us)
        // rather than spinning through the loop.
        plat::WaitMessage(uint32_t(30 - elapsed));
        return;
    } else {
        mLossTime = 0;
    }
    if (mLossTime > 30) mLossTime = 30;
    mMoveTime = mLossTime + 30;
    mLastTime = now;

    if (!mPause) {
        if (mGameActive) plat::BeginInputFrame(mFrameCount + 1);
        mpInput->Poll();
        if (ToggleByAltEnter()) {
            // This frame moves and draws nothing.
            mpBackBuffer->Present();
            const uint32_t spent = plat::Now() - mLastTime;
            if (ShouldWaitForNextFrame() && spent < 30) plat::WaitMessage(30 - spent);
            return;
        }
        mpBackBuffer->BeginFrame();
        if (mpDSound) mpDSound->Pump(uint32_t(mMoveTime));  // feeds a WAV sink; nothing on the card
        mpSEBuffer->Move(uint32_t(mMoveTime));
        PassMusicSettings();
        mpBGMBuffer->Move(uint32_t(mMoveTime));
        mpVoiceBuffer->Move(uint32_t(mMoveTime));
        mpVideoPlayer->Move(uint32_t(mMoveTime));
        bool moved = false;
        if (mGameActive) {
            mpRootFlow->Move();
            moved = true;
            if (mRunOptions.fullRedraw) mpBackBuffer->AddDirtyAll();
            if (mGameActive) mpBackBuffer->BuildDirtyList();
        }
        if (mpRootFlow) mpRootFlow->Draw(mpBackBuffer->GetImage());
        if (moved) {
            ++mFrameCount;
            AfterFrame();
        }
        // While a movie plays the window shows its frame instead of the back
        // buffer; after it, the whole picture is presented again, since only
        // changed rectangles are presented otherwise.
        const bool movie = IsMovieShown();
        if (movie) {
            mpVideoPlayer->Draw();
        } else {
            if (mMovieCovered) mpBackBuffer->AddDirtyAll();
            mpBackBuffer->Present();
        }
        mMovieCovered = movie;
        if (mFirstPictures < 2 && mRunOptions.profileStartup) MarkFirstPictures();
    }

    const uint32_t spent = plat::Now() - mLastTime;
    if (ShouldWaitForNextFrame() && spent < 30) plat::WaitMessage(30 - spent);
}

// A movie paces the loop itself in real time (its Draw waits for the next
// frame). On the virtual clock nothing else moves time on, so every frame
// still waits out its period: without that the clock would stand still
// while a movie plays, and with it every timer, such as the input's dead
// time after start-up that keeps a skip key from reaching the movie.
bool CMainWindowLocal::ShouldWaitForNextFrame() const {
    Trace("CMainWindow::ShouldWaitForNextFrame");
    return !IsMovieShown() || plat::IsVirtualClock();
}

// The music player sits below the save data, so the frame hands it the
// settings it reads ("FrameSpeed", "BGMSmallVolume") before it moves: a change
// in the option screen acts in the same frame.
void CMainWindowLocal::PassMusicSettings() {
    Trace("CMainWindow::PassMusicSettings");
    mpBGMBuffer->SetFrameSpeed(mpSaveData->mConfigEx.frameSpeed);
    mpBGMBuffer->SetSmallVolumeSetting(mpSaveData->mConfigEx.bgmSmallVolume != 0);
}

// Alt+Enter (either Alt held, Enter pressed in this poll) toggles full screen
// when the setting allows it. True when it did.
bool CMainWindowLocal::ToggleByAltEnter() {
    const KeyRecord* keys = mpInput->keys.data();
    if (!mpSaveData->mConfigEx.altAndEnter || !(keys[plat::VK_LMENU].down || keys[plat::VK_RMENU].down) ||
        !keys[plat::VK_RETURN].pressed)
        return false;
    Trace("CMainWindow::ToggleByAltEnter");
    WndProc(plat::UM_SETDISPLAYMODE, mFullScreen ? 0 : 1, 0);
    if (mpSaveData) mpSaveData->mConfig.fullScreen = mFullScreen ? 1 : 0;
    return true;
}

namespace {
// A real invalid store. The pointer is read from a volatile variable so the
// optimiser cannot prove the store undefined and drop the whole branch; the
// function stays out of the undefined-behaviour checker, which would end the
// process before the crash guard sees the fault.
int* volatile gNowhere = nullptr;
__attribute__((noinline, no_sanitize("undefined"))) void DeliberateFault() { *gNowhere = 1; }
}  // namespace

// Run-mode aids after a frame that moved: screenshots, the frame limit and the
// test-only fault.
void CMainWindowLocal::AfterFrame() {
    Trace("CMainWindow::AfterFrame");
    if (!mRunOptions.frameDigests.empty()) AddFrameDigest();
    // Once the first frame is out, the movie module loads in the background,
    // so a later movie starts without a pause. Loading it any earlier only
    // delays the first picture: the loader's lock holds up the threads the
    // start-up makes (a first screen that plays a movie loads it at once).
    if (mFrameCount == 1) plat::MediaPlayer::Preload();
    for (const RunOptions::Shot& shot : mRunOptions.screenshots)
        if (shot.frame == mFrameCount && !SaveScreenshot(shot.path))
            plat::PrintError("novel: cannot write " + shot.path);
    if (mRunOptions.faultFrame != 0 && mRunOptions.faultFrame == mFrameCount) {
        DeliberateFault();  // tests check the crash log path
    }
    if (mRunOptions.maxFrames > 0 && mFrameCount == uint32_t(mRunOptions.maxFrames)) {
        mForceClose = true;
        plat::PostMessage(plat::WM_CLOSE);
    }
}

bool CMainWindowLocal::IsMovieShown() const {
    Trace("CMainWindow::IsMovieShown");
    return mpVideoPlayer && mpVideoPlayer->IsPlaying();
}

// The digest of the picture's colours (alpha left out: it depends on what
// was presented, not on what is shown).
void CMainWindowLocal::AddFrameDigest() {
    Trace("CMainWindow::AddFrameDigest");
    const CDIBImage* img = mpBackBuffer ? mpBackBuffer->GetImage() : nullptr;
    if (!img || !img->GetBits()) return;
    const size_t n = size_t(img->GetWidth()) * size_t(img->GetHeight());
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = img->GetBits()[i];
        rgb[i * 3] = uint8_t(p >> 16);
        rgb[i * 3 + 1] = uint8_t(p >> 8);
        rgb[i * 3 + 2] = uint8_t(p);
    }
    mFrameDigests += std::to_string(mFrameCount) + " " + CMD5::ToHex(CMD5::Calc(rgb)) + "\n";
}

void CMainWindowLocal::StartupMark(const char* step) {
    Trace("CMainWindow::StartupMark");
    if (mRunOptions.profileStartup)
        mStartupMarks.push_back({step, plat::ProcessAgeMs(), plat::ProcessCpuMs()});
}

// The first present, then the first present of the first screen's own
// picture (the root flow's entry change done); the list is printed then.
void CMainWindowLocal::MarkFirstPictures() {
    Trace("CMainWindow::MarkFirstPictures");
    if (plat::PresentCount() == 0) return;
    if (mFirstPictures == 0) {
        StartupMark("first present");
        mFirstPictures = 1;
    }
    if (!mpRootFlow || !mpRootFlow->GetCurrentScreen() || mpRootFlow->IsChanging()) return;
    StartupMark("first picture of the first screen");
    mFirstPictures = 2;
    plat::PrintError(std::string("startup: ") + plat::PresentPathName());
    // Times count from the process's start (libraries loaded before main
    // included); the CPU column sums every thread, so a loaded machine shows
    // in the wall time only.
    uint32_t last = 0;
    for (const StartupStep& m : mStartupMarks) {
        char line[160];
        std::snprintf(line, sizeof line, "startup: %5u ms (+%4u) cpu %4u ms  %s", m.ms, m.ms - last, m.cpuMs, m.step);
        plat::PrintError(line);
        last = m.ms;
    }
}
