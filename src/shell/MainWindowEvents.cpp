/*
 * Handles the main window's events. WndProc sends each platform message to an On* handler, the
 * input object, the display mode or the cursor state. Activation has two sides, the window's
 * (OnActivate) and the application's (OnActivateApp), kept in mWindowActive and mAppActive.
 * ChangeActivate acts only when mInactive changes: going inactive it leaves full screen and
 * minimises, and coming back it restores full screen. The cursor table has 256 entries, and
 * SetCursorList and ChangeCursor post UM_SETCURSOR, so the shown cursor changes inside WndProc.
 */
#include "shell/MainWindowLocal.h"

// The main window's events: the window procedure (close, activation, paint,
// keys and wheel), full screen and back, and the cursor table.

#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "resource/CursorFile.h"
#include "resource/FileJoin.h"
#include "save/SaveData.h"
#include "game/BackBuffer.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "image/DIBImage.h"
#include "shell/ScreenshotKey.h"
#include "base/Trace.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "video/VideoPlayer.h"

// F12: `picture` (what the window shows) as a PNG in "screenshots" beside
// the saves. The frame only copies the pixels; a worker writes the file.
void CMainWindowLocal::TakeScreenshotKey(const CDIBImage* picture) {
    Trace("CMainWindow::TakeScreenshotKey");
    // Without a picture or its pixels nothing is taken; a refused Take is only traced.
    if (!picture || !picture->GetBits()) return;
    if (!mpScreenshotKey->Take(picture->GetBits(), picture->GetWidth(), picture->GetHeight(),
                               gInstallPath + "screenshots/"))
        Trace("CMainWindow::TakeScreenshotKey: not taken");
}

intptr_t CMainWindowLocal::WndProc(uint32_t message, intptr_t wParam, intptr_t lParam) {
    Trace("CMainWindow::WndProc");
    switch (message) {
        // A close request goes through OnClose, which may ask the closing question and keep the
        // window open.
        case plat::WM_CLOSE: OnClose(); return 0;
        case plat::WM_DESTROY: OnDestroy(); return 0;
        case plat::WM_ACTIVATE: OnActivate(wParam); return 0;
        case plat::WM_ACTIVATEAPP: OnActivateApp(wParam != 0); return 0;
        case plat::WM_PAINT: OnPaint(); return 0;
        case plat::WM_ERASEBKGND:
            // Erasing the background marks the whole back buffer dirty, so the next present
            // repaints all of it.
            if (mpBackBuffer) mpBackBuffer->AddDirtyAll();
            return 0;
        case plat::WM_MOVE:
            // Only a window the player placed counts: not full screen, not
            // minimized, not maximized (its own place is kept behind those).
            if (!mFullScreen && !plat::IsMainWindowMinimized() && !plat::IsMainWindowMaximized())
                mWindowRect = plat::GetMainWindowRect();
            return 0;
        // F12 falls back to the back buffer when no movie plays or the movie has no frame yet;
        // with no back buffer it passes null and nothing is taken.
        case plat::WM_KEYDOWN:
            // What the window shows: the movie's frame while one plays.
            if (wParam == plat::VK_F12)
                TakeScreenshotKey(IsMovieShown() && mpVideoPlayer->GetFrameImage() ? mpVideoPlayer->GetFrameImage()
                                  : mpBackBuffer                                   ? mpBackBuffer->GetImage()
                                                                                   : nullptr);
            return 0;
        case plat::UM_SETDISPLAYMODE: SetDisplayMode(int(wParam)); return 0;
        case plat::UM_SETCURSOR:
        case plat::WM_SETCURSOR:
            // Only UM_SETCURSOR with a non-zero handle shows a cursor; WM_SETCURSOR changes
            // nothing. mShownCursor is what ChangeCursor compares against.
            if (message == plat::UM_SETCURSOR && wParam) {
                plat::ShowCursor(plat::CursorHandle(wParam));
                mShownCursor = plat::CursorHandle(wParam);
            }
            return 0;
        case plat::WM_CHAR:
            if (mpInput) mpInput->OnChar(uint32_t(wParam));
            return 0;
        case plat::WM_MOUSEWHEEL:
            // The low word of wParam is passed unsigned, and the high word is sign-extended
            // (0xFF88 gives -120). lParam's two words are passed as signed 16-bit values.
            if (mpInput)
                mpInput->OnMouseWheel(int32_t(wParam & 0xFFFF), int16_t(uint16_t(wParam >> 16)),
                                      int16_t(uint16_t(lParam & 0xFFFF)), int16_t(uint16_t(lParam >> 16)));
            return 0;
        case plat::WM_SYSCHAR: return 0;
        case plat::WM_SYSCOMMAND: return 0;
        default: return 0;
    }
}

void CMainWindowLocal::OnPaint() {
    Trace("CMainWindow::OnPaint");
    // While a movie plays its frame is drawn; otherwise the back buffer is presented.
    if (IsMovieShown()) mpVideoPlayer->Draw();
    else if (mpBackBuffer) mpBackBuffer->Present();
}

void CMainWindowLocal::OnClose() {
    Trace("CMainWindow::OnClose");
    // A forced close, a missing root flow or no current screen closes at once, without the
    // question.
    if (mForceClose || !mpRootFlow || !mpRootFlow->GetCurrentScreen()) {
        plat::DestroyMainWindow();
        OnDestroy();
        return;
    }
    PauseGame(true);
    bool deactivated = false;
    // In full screen the window first leaves it: ChangeActivate minimises and marks full screen
    // for restoring.
    if (mFullScreen) {
        ChangeActivate(false);
        deactivated = true;
    }
    const int answer = plat::MessageBox("終了しますか？", kCaption, plat::MbKind::Question);
    if (answer != plat::IDYES) {
        // On any answer but yes, a window minimised here is shown again. Its full screen returns
        // when ChangeActivate(true) sees mRestoreFull.
        if (deactivated) plat::ShowMainWindow(true);
        PauseGame(false);
        return;
    }
    EndGame();
    plat::DestroyMainWindow();
    OnDestroy();
}

void CMainWindowLocal::OnQuitRequest() {
    Trace("CMainWindow::OnQuitRequest");
    // A system quit request marks the close forced and tears down at once, without asking.
    mForceClose = true;
    plat::DestroyMainWindow();
    OnDestroy();
}

void CMainWindowLocal::OnActivate(intptr_t wParam) {
    Trace("CMainWindow::OnActivate");
    // The low word non-zero means activated and the high word non-zero means minimized. For
    // example, 0x00010001 gives lowActive true, minimized true and active false.
    const bool lowActive = (wParam & 0xFFFF) != 0;
    const bool minimized = ((wParam >> 16) & 0xFFFF) != 0;
    const bool active = lowActive && !minimized;
    const bool nonePause = mpSaveData && mpSaveData->mConfigEx.nonePause != 0;
    if (active != mWasActive) {
        // Each activation starts with 500 ms in which all input reads as released.
        if (mpInput) mpInput->SetActive(active);
        if (mpBackBuffer) mpBackBuffer->AddDirtyAll();
        // Sound stops while another window is active, unless the player asked otherwise.
        // Pause and resume stay paired, so the players' pause nesting never goes below zero.
        if (!nonePause && !active != mMediaPaused) {
            mMediaPaused = !active;
            if (mpSEBuffer) mpSEBuffer->SetPause(mMediaPaused);
            if (mpBGMBuffer) mpBGMBuffer->SetPause(mMediaPaused);
            if (mpVoiceBuffer) mpVoiceBuffer->SetPause(mMediaPaused);
            if (mpVideoPlayer) mpVideoPlayer->SetPause(mMediaPaused);
        }
    }
    // Deactivation takes effect only if the application is also inactive. Activation of a
    // non-minimized window takes effect only if the application is active. A minimized activation
    // leaves mWindowActive as it was.
    if (!lowActive) {
        mWindowActive = false;
        if (!mAppActive) ChangeActivate(false);
    } else if (!minimized) {
        mWindowActive = true;
        if (mAppActive) ChangeActivate(true);
    }
    mWasActive = active;
    // With nonePause set, mGameActive keeps its value, so the frame loop goes on moving the game
    // while another window is active.
    if (!nonePause) mGameActive = active;
}

void CMainWindowLocal::OnActivateApp(bool active) {
    Trace("CMainWindow::OnActivateApp");
    // The mirror of OnActivate: ChangeActivate runs only when both sides agree.
    mAppActive = active;
    if (active && mWindowActive) ChangeActivate(true);
    if (!active && !mWindowActive) ChangeActivate(false);
}

void CMainWindowLocal::ChangeActivate(bool active) {
    Trace("CMainWindow::ChangeActivate");
    if (active) {
        // mInactive makes repeated calls in one direction do nothing, so two deactivations in a
        // row minimise only once.
        if (mInactive == 0) return;
        if (mRestoreFull) {
            SetDisplayMode(1);
            mRestoreFull = false;
        }
        plat::HoldScreenSaver(true);  // no screen saver over the game being played
        mInactive = 0;
    } else {
        if (mInactive == 1) return;
        // A full-screen window goes back to windowed mode and is minimised, and full screen is
        // remembered for the next activation.
        if (mFullScreen) {
            SetDisplayMode(0);
            plat::MinimizeMainWindow();
            mRestoreFull = true;
        }
        plat::HoldScreenSaver(false);
        mInactive = 1;
    }
}

void CMainWindowLocal::SetDisplayMode(int mode) {
    Trace("CMainWindow::SetDisplayMode");
    if (mode == 1) {
        // Without a main window only mFullScreen is set. mDisplayState, which tracks what the
        // platform was last switched to, stays as it was.
        if (mDisplayState != 1 && plat::HasMainWindow()) {
            plat::SetFullScreen(true);
            plat::Sleep(100);
            mDisplayState = 1;
        }
        mFullScreen = true;
    } else {
        if (mDisplayState != 0) {
            const bool ok = plat::SetFullScreen(false);
            plat::Sleep(100);
            mDisplayState = 0;
            (void)ok;
        }
        mFullScreen = false;
        // Windowed mode puts the window back at mWindowRect, the last place the player chose (kept
        // by WM_MOVE).
        plat::MoveMainWindow(mWindowRect.left, mWindowRect.top);
    }
    // After any mode change the whole picture is marked dirty.
    if (mpBackBuffer) mpBackBuffer->AddDirtyAll();
}

void CMainWindowLocal::SetCursorList(int index, int systemCursor) {
    Trace("CMainWindow::SetCursorList");
    // Indexes outside 0..255 are ignored; system cursor numbers outside 0..15 become 0.
    if (index < 0 || index > 255) return;
    if (systemCursor < 0 || systemCursor > 15) systemCursor = 0;
    CursorEntry& e = mCursorList[size_t(index)];
    e.handle = plat::LoadSystemCursor(systemCursor);
    e.kind = 1;
    e.systemId = systemCursor;
    e.name.clear();
    // The change shows at once only for the current index and a loaded handle, through a posted
    // UM_SETCURSOR.
    if (index == mCursorNo && e.handle) plat::PostMessage(plat::UM_SETCURSOR, e.handle);
}

void CMainWindowLocal::SetCursorList(int index, const char* fileName) {
    Trace("CMainWindow::SetCursorList");
    if (index < 0 || index > 255 || !fileName) return;
    CursorEntry& e = mCursorList[size_t(index)];
    e.handle = ReadCursor(fileName);
    e.kind = 0;
    // The name is kept to its first 63 characters.
    e.name = std::string(fileName).substr(0, 63);
    if (index == mCursorNo && e.handle) plat::PostMessage(plat::UM_SETCURSOR, e.handle);
}

// A cursor file of the DATA archive, decoded by our own reader into a colour
// cursor; nothing is written to disk on the way. 0 when the file is missing,
// damaged or not a cursor.
plat::CursorHandle CMainWindowLocal::ReadCursor(const char* name) {
    Trace("CMainWindow::ReadCursor");
    std::vector<uint8_t> bytes;
    CursorImage image;
    // Archive 0 is DATA. A failed read or parse gives the 0 handle, so the entry then shows
    // nothing.
    if (!GetFileJoin(0)->ReadWhole(name, bytes) || !cursorfile::Parse(bytes, image)) {
        Trace("CMainWindow: cursor file refused");
        return 0;
    }
    return plat::CreateColorCursor(image.pixels.data(), image.width, image.height, image.hotX, image.hotY);
}

void CMainWindowLocal::ChangeCursor(int index) {
    Trace("CMainWindow::ChangeCursor");
    if (index < 0 || index > 255) return;
    int cx, cy;
    if (mpInput) {
        cx = mpInput->cursor.x;
        cy = mpInput->cursor.y;
    } else {
        plat::CursorPos(cx, cy);
    }
    // A cursor outside 0..800 by 0..600 (both ends included) changes nothing, not even mCursorNo.
    // For example, (801, 10) returns here.
    if (cx < 0 || cy < 0 || cx > 800 || cy > 600) return;
    const CursorEntry& cur = mCursorList[size_t(mCursorNo)];
    const CursorEntry& next = mCursorList[size_t(index)];
    // A cursor is posted only when the current entry has a handle and the next handle differs from
    // the shown one. A posted 0 handle is ignored by WndProc. mCursorNo follows the request either
    // way.
    if (cur.handle && next.handle != mShownCursor) plat::PostMessage(plat::UM_SETCURSOR, next.handle);
    mCursorNo = index;
}
