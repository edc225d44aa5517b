#pragma once
// The one main window: owns every engine-wide object, runs the frame loop,
// shows the error reports and carries out start-up and shutdown in their fixed
// order. Reached everywhere through gpMainWindow.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

class CBackBuffer;
class CSpriteCache;
class CSaveData;
class CDSound;
class CSEBuffer;
class CBGMBuffer;
class CVoiceBuffer;
class CBGMRootFlowMusic;
class MesVoicePlayer;
class CFileJoin;
class CInput;
class CRootFlow;
class CDebugMonitor;
class CDIBBaseScreen;
class CDIBImage;

// Options of a run that do not come from the game's own settings: the
// authoring and test aids of the command line.
struct RunOptions {
    int32_t maxFrames = 0;  // close (forced) after this frame; 0 never
    struct Shot {
        uint32_t frame;
        std::string path;
    };
    std::vector<Shot> screenshots;
    uint32_t faultFrame = 0;     // test aid: fault inside this frame; 0 never
    std::string startScenario;   // start a scenario screen on this file
    std::string audioOut;        // WAV sink for the sound device
};

extern std::string gInstallPath;  // ends in a path separator
extern std::string gIniPath;      // gInstallPath + "Novel.ini"

class CMainWindow {
public:
    static constexpr int kArchiveCount = 6;
    static constexpr const char* kCaption = "ミルカサ";

    CMainWindow();
    virtual ~CMainWindow();
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    bool Create(const RunOptions& options);
    void OnIdle();
    bool StartGame();
    void EndGame();
    void PauseGame(bool pause);
    void ResetLossTime();
    int PlaySysSE(int index);

    // Window procedure: the message loop dispatches every window message here.
    intptr_t WndProc(uint32_t message, intptr_t wParam, intptr_t lParam);
    void SetDisplayMode(int mode);
    void ChangeActivate(bool active);

    // Cursors: 256 entries; system cursor numbers 0..15.
    void SetCursorList(int index, int systemCursor);
    void SetCursorList(int index, const char* fileName);
    void ChangeCursor(int index);
    plat::CursorHandle ReadCursor(const char* name);

    // Error reports: modal boxes with the caption "ミルカサ". Texts are UTF-8.
    void ErrorMsg(const char* format, ...);
    void ErrorRead(const char* object, const char* file);
    void ErrorMemory(const char* object, const char* name);
    void ErrorETC(const char* object, const char* name);

    int32_t GetMoveTime() const { return mMoveTime; }
    void SetMoveTime(int32_t ms) { mMoveTime = ms; }  // tests
    int32_t GetLossTime() const { return mLossTime; }
    uint32_t GetLastTime() const { return mLastTime; }
    bool IsPause() const { return mPause; }
    int32_t GetPauseCount() const { return mPauseCount; }
    bool IsGameActive() const { return mGameActive; }
    bool IsFullScreen() const { return mFullScreen; }
    void SetForceClose(bool force) { mForceClose = force; }
    bool IsForceClose() const { return mForceClose; }
    uint32_t GetFrameCount() const { return mFrameCount; }
    // Whether a movie is being shown (the frame loop then runs frames at once).
    bool IsMovieShown() const { return false; }

    CFileJoin* GetFileJoin(int index) const;
    CBackBuffer* GetBackBuffer() const { return mpBackBuffer.get(); }
    CInput* GetInput() const { return mpInput.get(); }
    CSpriteCache* GetSpriteCache() const { return mpSpriteCache.get(); }
    CSaveData* GetSaveData() const { return mpSaveData.get(); }
    CDSound* GetDSound() const { return mpDSound.get(); }
    CSEBuffer* GetSEBuffer() const { return mpSEBuffer.get(); }
    CBGMBuffer* GetBGMBuffer() const { return mpBGMBuffer.get(); }
    CVoiceBuffer* GetVoiceBuffer() const { return mpVoiceBuffer.get(); }
    CRootFlow* GetRootFlow() const { return mpRootFlow.get(); }
    CDebugMonitor* GetDebugMonitor() const { return mpDebug.get(); }
    const RunOptions& GetRunOptions() const { return mRunOptions; }

    // Writes the back buffer as a PNG (alpha 255). Used by --screenshot.
    bool SaveScreenshot(const std::string& path) const;

private:
    void OnClose();
    void OnDestroy();
    void OnActivate(intptr_t wParam);
    void OnActivateApp(bool active);
    void OnPaint();
    void AfterFrame();
    void InstallSaveSoundHooks();
    bool ToggleByAltEnter();
    void ShowError(const std::string& text);

    RunOptions mRunOptions;
    std::array<std::unique_ptr<CFileJoin>, kArchiveCount> mpFileJoin;
    std::unique_ptr<CSaveData> mpSaveData;
    std::unique_ptr<CSpriteCache> mpSpriteCache;
    std::unique_ptr<CBackBuffer> mpBackBuffer;
    std::unique_ptr<CInput> mpInput;
    std::unique_ptr<CDSound> mpDSound;  // null when the sound device could not be opened
    std::unique_ptr<CSEBuffer> mpSEBuffer;
    std::unique_ptr<CBGMBuffer> mpBGMBuffer;
    std::unique_ptr<CVoiceBuffer> mpVoiceBuffer;
    std::unique_ptr<MesVoicePlayer> mpMesVoice;  // message lines' voices over mpVoiceBuffer
    std::unique_ptr<CBGMRootFlowMusic> mpFlowMusic;  // the flow's music steps over mpBGMBuffer
    // The "AltAndEnter" setting (Alt+Enter toggles full screen); on until the
    // save data supplies the player's choice.
    bool mAltAndEnterSetting = true;
    std::unique_ptr<CRootFlow> mpRootFlow;
    std::unique_ptr<CDebugMonitor> mpDebug;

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
    bool mDestroyed = false;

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

extern CMainWindow* gpMainWindow;
