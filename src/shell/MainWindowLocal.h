#pragma once
// The real main window: owns every engine-wide object, runs the frame loop,
// shows the error reports and carries out start-up and shutdown in their fixed
// order. Installed as gpMainWindow by the process entry (and by tests that
// run the frame loop). Its members are defined by job: life and objects in
// MainWindowLocal.cpp, the frame loop in MainWindowFrame.cpp, the window's
// events in MainWindowEvents.cpp, the screens it opens in ScreenTable.cpp.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Profile.h"
#include "shell/MainWindow.h"
#include "shell/NullMainWindow.h"

class CBackBuffer;
class CSpriteCache;
class CSaveData;
class CDSound;
class CSEBuffer;
class CBGMBuffer;
class CVoiceBuffer;
class CVideoPlayer;
class MesVoice;
class CFileJoin;
class CInput;
class CRootFlow;
class CDebugMonitor;
class CDIBBaseScreen;
class CDIBImage;
class CScreenshotKey;
class CScreenTable;

// The installation folder of this run (ends in a path separator) and its
// settings file; set by start-up before the window is created.
extern std::string gInstallPath;
extern std::string gIniPath;      // gInstallPath + "Novel.ini"

class CMainWindowLocal final : public CMainWindow {
public:
    // Largest distance of the window's corner from the desktop origin taken
    // from "Pos": far beyond any desktop, far inside int arithmetic.
    static constexpr int kMaxWindowPos = 1 << 16;

    CMainWindowLocal();
    ~CMainWindowLocal() override;

    bool Create(const RunOptions& options) override;
    void OnIdle() override;
    bool StartGame() override;
    void EndGame() override;
    void PauseGame(bool pause) override;
    void ResetLossTime() override;
    int PlaySysSE(int index) override;
    // The sound-effect handle of system sound `index` (0 to 2); 0 when not loaded.
    int32_t GetSysSE(int index) const { return mSysSE[size_t(index)]; }
    std::unique_ptr<CDIBBaseScreen> CreateTitleScreen() override;
    std::unique_ptr<CDIBBaseScreen> CreateSnrScreen(const char* fileName, const char* music,
                                                    int32_t loadSlot = -1) override;

    intptr_t WndProc(uint32_t message, intptr_t wParam, intptr_t lParam) override;
    void SetDisplayMode(int mode) override;
    void ChangeActivate(bool active) override;

    void SetCursorList(int index, int systemCursor) override;
    void SetCursorList(int index, const char* fileName) override;
    void ChangeCursor(int index) override;
    plat::CursorHandle ReadCursor(const char* name);
    // The windowed outer rectangle: what "Pos" keeps at exit.
    plat::Rect GetWindowedRect() const { return mWindowRect; }
    // The cursor table as tests see it: the entry in use and an entry's cursor (0 none).
    int GetCursorNo() const { return mCursorNo; }
    plat::CursorHandle GetCursorHandle(int index) const {
        return index >= 0 && index < 256 ? mCursorList[size_t(index)].handle : 0;
    }

    int32_t GetMoveTime() const override { return mMoveTime; }
    void SetMoveTime(int32_t ms) override { mMoveTime = ms; }
    int32_t GetLossTime() const override { return mLossTime; }
    uint32_t GetLastTime() const override { return mLastTime; }
    bool IsPause() const override { return mPause; }
    int32_t GetPauseCount() const override { return mPauseCount; }
    bool IsGameActive() const override { return mGameActive; }
    bool IsFullScreen() const override { return mFullScreen; }
    void SetForceClose(bool force) override { mForceClose = force; }
    void CloseWindow(bool force) override;
    bool IsForceClose() const override { return mForceClose; }
    uint32_t GetFrameCount() const override { return mFrameCount; }
    bool ShouldWaitForNextFrame() const;
    bool IsMovieShown() const override;
    bool HasSoundDevice() const override { return mpDSound != nullptr; }
    // The sound device; null when it could not be opened.
    CDSound* GetDSound() const { return mpDSound.get(); }

    // Objects not made yet (before Create, after shutdown) are lent from the
    // null main window, so no getter returns null.
    CFileJoin* GetFileJoin(int index) const override;
    CBackBuffer* GetBackBuffer() const override { return Own(mpBackBuffer, &CMainWindow::GetBackBuffer); }
    CInput* GetInput() const override { return Own(mpInput, &CMainWindow::GetInput); }
    CSpriteCache* GetSpriteCache() const override { return Own(mpSpriteCache, &CMainWindow::GetSpriteCache); }
    CSaveData* GetSaveData() const override { return Own(mpSaveData, &CMainWindow::GetSaveData); }
    CSEBuffer* GetSEBuffer() const override { return Own(mpSEBuffer, &CMainWindow::GetSEBuffer); }
    CBGMBuffer* GetBGMBuffer() const override { return Own(mpBGMBuffer, &CMainWindow::GetBGMBuffer); }
    CVoiceBuffer* GetVoiceBuffer() const override { return Own(mpVoiceBuffer, &CMainWindow::GetVoiceBuffer); }
    CVideoPlayer* GetVideoPlayer() const override { return Own(mpVideoPlayer, &CMainWindow::GetVideoPlayer); }
    MesVoice* GetMesVoice() const override { return Own(mpMesVoice, &CMainWindow::GetMesVoice); }
    CRootFlow* GetRootFlow() const override { return Own(mpRootFlow, &CMainWindow::GetRootFlow); }
    CDebugMonitor* GetDebugMonitor() const override { return Own(mpDebug, &CMainWindow::GetDebugMonitor); }
    CScreenTable* GetScreenTable() const override { return mpScreens.get(); }
    const RunOptions& GetRunOptions() const override { return mRunOptions; }
    const std::string& GetInstallPath() const override { return gInstallPath; }
    const std::string& GetIniPath() const override { return gIniPath; }
    // "Novel.ini" of this run: read once in Create, written once in OnDestroy.
    plat::Profile& GetProfile() { return mProfile; }

    bool SaveScreenshot(const std::string& path) const override;
    // Writes what an exit keeps: the window's place and the extended
    // settings ("Novel.ini"), the settings and flags ("CONFIG.SAV").
    void WriteSettings();

protected:
    void ShowError(const std::string& text) override;

private:
    // The window's own object, or while it has none (before Create, after
    // shutdown) the null main window's, so no getter returns null.
    template <class T>
    T* Own(const std::unique_ptr<T>& mine, T* (CMainWindow::*lend)() const) const {
        return mine ? mine.get() : (NullMainWindow().*lend)();
    }

    void OnClose();
    // The system asked the game to end (a quit signal): no question.
    void OnQuitRequest();
    void OnDestroy();
    void OnActivate(intptr_t wParam);
    void OnActivateApp(bool active);
    void OnPaint();
    void AfterFrame();
    void AddFrameDigest();
    // --profile-startup: the time of a start-up step; the first pictures end the list.
    void StartupMark(const char* step);
    void MarkFirstPictures();
    bool ToggleByAltEnter();
    void PassMusicSettings();
    void TakeScreenshotKey(const CDIBImage* picture);

    RunOptions mRunOptions;
    plat::Profile mProfile;  // "Novel.ini", read in Create, written in OnDestroy
    std::array<std::unique_ptr<CFileJoin>, kArchiveCount> mpFileJoin;
    std::unique_ptr<CSaveData> mpSaveData;
    std::unique_ptr<CSpriteCache> mpSpriteCache;
    std::unique_ptr<CBackBuffer> mpBackBuffer;
    std::unique_ptr<CInput> mpInput;
    std::unique_ptr<CDSound> mpDSound;  // null when the sound device could not be opened
    std::unique_ptr<CSEBuffer> mpSEBuffer;
    std::unique_ptr<CBGMBuffer> mpBGMBuffer;
    std::unique_ptr<CVoiceBuffer> mpVoiceBuffer;
    std::unique_ptr<CVideoPlayer> mpVideoPlayer;
    std::unique_ptr<MesVoice> mpMesVoice;  // message lines' voices over mpVoiceBuffer
    // The "AltAndEnter" setting (Alt+Enter toggles full screen); on until the
    // save data supplies the player's choice.
    std::unique_ptr<CRootFlow> mpRootFlow;
    std::unique_ptr<CDebugMonitor> mpDebug;
    std::unique_ptr<CScreenshotKey> mpScreenshotKey;
    std::unique_ptr<CScreenTable> mpScreens;  // the system screens, from the constructor on  // the player's F12: one picture written at a time

    int32_t mMoveTime = 30;
    int32_t mLossTime = 0;
    uint32_t mLastTime = 0;
    bool mPause = false;
    int32_t mPauseCount = 0;
    bool mGameActive = false;
    bool mForceClose = false;
    bool mFullScreen = false;
    bool mFullModeFound = false;
    bool mWindowAllowed = false;
    int mDisplayState = 255;
    plat::Rect mWindowRect;
    bool mWindowActive = false, mAppActive = false, mWasActive = false;
    int mInactive = 255;
    bool mRestoreFull = false;
    bool mMediaPaused = false;  // the sound players are paused by a deactivation
    std::array<int32_t, 3> mSysSE {};
    uint32_t mFrameCount = 0;
    std::string mFrameDigests;  // --frame-digests lines so far
    bool mDestroyed = false;
    bool mPresentPathTraced = false;
    bool mMovieCovered = false;  // the last frame shown was a movie's
    struct StartupStep {
        const char* step;
        uint32_t ms, cpuMs;  // since the process started
    };
    std::vector<StartupStep> mStartupMarks;
    int mFirstPictures = 0;  // 1 after the first present, 2 after the first screen's picture

    struct CursorEntry {
        plat::CursorHandle handle = 0;
        int kind = 1;          // 1 system cursor number, 0 file name
        std::string name;      // file name (up to 63 bytes)
        int systemId = 0;
    };
    std::array<CursorEntry, 256> mCursorList;
    int mCursorNo = 0;
    plat::CursorHandle mShownCursor = 0;
};
