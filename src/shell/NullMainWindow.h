#pragma once
// The main window of runs without one: tools, benches, tests of single parts,
// and the engine before its real window is created and after it is gone.
// It opens no window and runs no frames; every object it is asked for exists
// (made on first use, over no archives, without a sound device), and it
// records what it is asked: error reports in the error log, presents and
// screenshots in counters.

#include <array>
#include <memory>

#include "shell/MainWindow.h"

class CNullMainWindow final : public CMainWindow {
public:
    CNullMainWindow();
    ~CNullMainWindow() override;

    // Deletes the objects made so far (pictures go back to the cache first);
    // later requests make new ones.
    void Reset();
    // Lends a cache of the caller's (benches that build their own pictures);
    // null goes back to the window's own.
    void UseSpriteCache(CSpriteCache* cache) { mpLentCache = cache; }

    bool Create(const RunOptions& options) override;
    void OnIdle() override {}
    bool StartGame() override { return false; }
    void EndGame() override {}
    void PauseGame(bool pause) override { mPause = pause; }
    void ResetLossTime() override {}
    int PlaySysSE(int index) override { return 0; }
    std::unique_ptr<CDIBBaseScreen> CreateTitleScreen() override;
    std::unique_ptr<CDIBBaseScreen> CreateSnrScreen(const char*, const char*, int32_t) override;

    intptr_t WndProc(uint32_t message, intptr_t wParam, intptr_t lParam) override { return 0; }
    void SetDisplayMode(int mode) override {}
    void ChangeActivate(bool active) override {}
    void SetCursorList(int index, int systemCursor) override {}
    void SetCursorList(int index, const char* fileName) override {}
    void ChangeCursor(int index) override {}

    int32_t GetMoveTime() const override { return mMoveTime; }
    void SetMoveTime(int32_t ms) override { mMoveTime = ms; }
    int32_t GetLossTime() const override { return 0; }
    uint32_t GetLastTime() const override { return 0; }
    bool IsPause() const override { return mPause; }
    int32_t GetPauseCount() const override { return 0; }
    bool IsGameActive() const override { return false; }
    bool IsFullScreen() const override { return false; }
    void SetForceClose(bool force) override { mForceClose = force; }
    void CloseWindow(bool force) override { mForceClose = mForceClose || force; ++mCloseRequests; }
    int GetCloseRequests() const { return mCloseRequests; }
    bool IsForceClose() const override { return mForceClose; }
    uint32_t GetFrameCount() const override { return 0; }
    bool IsMovieShown() const override { return false; }
    bool HasSoundDevice() const override { return false; }

    CFileJoin* GetFileJoin(int index) const override;
    CBackBuffer* GetBackBuffer() const override;
    CInput* GetInput() const override;
    CSpriteCache* GetSpriteCache() const override;
    CSaveData* GetSaveData() const override;
    CSEBuffer* GetSEBuffer() const override;
    CBGMBuffer* GetBGMBuffer() const override;
    CVoiceBuffer* GetVoiceBuffer() const override;
    CVideoPlayer* GetVideoPlayer() const override;
    MesVoice* GetMesVoice() const override;
    CRootFlow* GetRootFlow() const override;
    CDebugMonitor* GetDebugMonitor() const override;
    CScreenTable* GetScreenTable() const override;
    const RunOptions& GetRunOptions() const override { return mRunOptions; }
    const std::string& GetInstallPath() const override;
    const std::string& GetIniPath() const override;

    // Counts the request; writes nothing.
    bool SaveScreenshot(const std::string& path) const override;
    int GetScreenshotCount() const { return mScreenshots; }

protected:
    // Kept in the error log and written to standard error, so tools show it.
    void ShowError(const std::string& text) override;

private:
    RunOptions mRunOptions;
    int32_t mMoveTime = 30;
    bool mPause = false;
    bool mForceClose = false;
    mutable int mScreenshots = 0;
    int mCloseRequests = 0;

    // Made on first use; the members are mutable because asking for an
    // object is a const operation of the face.
    mutable std::array<std::unique_ptr<CFileJoin>, kArchiveCount> mpFileJoin;
    mutable std::unique_ptr<CSpriteCache> mpSpriteCache;
    mutable std::unique_ptr<CSaveData> mpSaveData;
    mutable std::unique_ptr<CBackBuffer> mpBackBuffer;
    mutable std::unique_ptr<CInput> mpInput;
    mutable std::unique_ptr<CSEBuffer> mpSEBuffer;
    mutable std::unique_ptr<CBGMBuffer> mpBGMBuffer;
    mutable std::unique_ptr<CVoiceBuffer> mpVoiceBuffer;
    mutable std::unique_ptr<CVideoPlayer> mpVideoPlayer;
    mutable std::unique_ptr<MesVoice> mpMesVoice;
    mutable std::unique_ptr<CRootFlow> mpRootFlow;
    mutable std::unique_ptr<CDebugMonitor> mpDebug;
    mutable std::unique_ptr<CScreenTable> mpScreens;
    CSpriteCache* mpLentCache = nullptr;
};

// The one null main window; gpMainWindow points here whenever no real window
// is installed.
CNullMainWindow& NullMainWindow();
