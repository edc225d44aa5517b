#pragma once
// The engine's one door upward. Every folder reaches the engine-wide objects
// (archives, save data, sprite cache, back buffer, input, sound players, the
// root flow) and the error reports through gpMainWindow and nothing else.
//
// gpMainWindow is never null: before the real window is created and after it
// is gone it points at a null main window (shell/NullMainWindow.h), and no
// getter returns null. This header declares the face only; it may be
// included from any folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBackBuffer;
class CSpriteCache;
class CSaveData;
class CSEBuffer;
class CBGMBuffer;
class CVoiceBuffer;
class CVideoPlayer;
class CFileJoin;
class CInput;
class CRootFlow;
class CDebugMonitor;
class CDIBBaseScreen;
class CDIBSnrBaseScreen;
class CBaseGame;
class CScreenTable;
class MesVoice;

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
    bool fullRedraw = false;     // test aid: every frame redraws and presents the whole picture
    std::string frameDigests;    // test aid: file of one MD5 of each frame's colours, written at exit
    bool profileStartup = false; // print the time of each start-up step and of the first pictures
};

#define NOVEL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

class CMainWindow {
public:
    static constexpr int kArchiveCount = 6;
    static constexpr const char* kCaption = "ミルカサ";

    CMainWindow() = default;
    virtual ~CMainWindow() = default;
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;

    // ---- life of the game ----------------------------------------------
    virtual bool Create(const RunOptions& options) = 0;
    virtual void OnIdle() = 0;
    virtual bool StartGame() = 0;
    virtual void EndGame() = 0;
    virtual void PauseGame(bool pause) = 0;
    virtual void ResetLossTime() = 0;
    virtual int PlaySysSE(int index) = 0;
    // The title screen to return to from the story (initialised for the
    // return: menu and logo at once); null after its report, and null
    // without one for a game that has no title screen.
    virtual std::unique_ptr<CDIBBaseScreen> CreateTitleScreen() = 0;
    // A story screen (the scenario screen with its message window) with no
    // parent, initialised: the scenario `fileName` with the `music` to go back
    // to at its end, or, with `loadSlot` 0 or more, the saved game of that
    // slot. Null after its report. The system screens sit below the story's
    // layer and make their story screens here.
    virtual std::unique_ptr<CDIBBaseScreen> CreateSnrScreen(const char* fileName, const char* music,
                                                            int32_t loadSlot = -1) = 0;

    // Window procedure: the message loop dispatches every window message here.
    virtual intptr_t WndProc(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
    virtual void SetDisplayMode(int mode) = 0;
    virtual void ChangeActivate(bool active) = 0;

    // Cursors: 256 entries; system cursor numbers 0..15.
    virtual void SetCursorList(int index, int systemCursor) = 0;
    virtual void SetCursorList(int index, const char* fileName) = 0;
    virtual void ChangeCursor(int index) = 0;

    // ---- error reports ---------------------------------------------------
    // Modal boxes with the caption "ミルカサ"; texts are UTF-8. Each report is
    // also kept in the error log (the last few hundred), which tests read.
    void ErrorMsg(const char* format, ...) NOVEL_PRINTF_FORMAT(2, 3);
    void ErrorRead(const char* object, const char* file);
    void ErrorMemory(const char* object, const char* name);
    void ErrorETC(const char* object, const char* name);
    const std::vector<std::string>& GetErrorLog() const { return mErrorLog; }
    void ClearErrorLog() { mErrorLog.clear(); }

    // ---- frame state -------------------------------------------------------
    virtual int32_t GetMoveTime() const = 0;
    virtual void SetMoveTime(int32_t ms) = 0;  // tests
    virtual int32_t GetLossTime() const = 0;
    virtual uint32_t GetLastTime() const = 0;
    virtual bool IsPause() const = 0;
    virtual int32_t GetPauseCount() const = 0;
    virtual bool IsGameActive() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void SetForceClose(bool force) = 0;
    // Asks the window to close; a forced close skips the closing question.
    // The null main window only records the request.
    virtual void CloseWindow(bool force) = 0;
    virtual bool IsForceClose() const = 0;
    virtual uint32_t GetFrameCount() const = 0;
    // Whether a movie is being shown (the frame loop then runs frames at once).
    virtual bool IsMovieShown() const = 0;
    // Whether a sound device plays what the players produce.
    virtual bool HasSoundDevice() const = 0;

    // ---- engine-wide objects (never null) ----------------------------------
    // The archives DATA, MGD, MSD, SE, BGM and VOICE (0..5); an index out of
    // range, or an archive not opened, gives an empty archive whose reads fail.
    virtual CFileJoin* GetFileJoin(int index) const = 0;
    virtual CBackBuffer* GetBackBuffer() const = 0;
    virtual CInput* GetInput() const = 0;
    virtual CSpriteCache* GetSpriteCache() const = 0;
    virtual CSaveData* GetSaveData() const = 0;
    virtual CSEBuffer* GetSEBuffer() const = 0;
    virtual CBGMBuffer* GetBGMBuffer() const = 0;
    virtual CVoiceBuffer* GetVoiceBuffer() const = 0;
    // The full-window movie player.
    virtual CVideoPlayer* GetVideoPlayer() const = 0;
    // Message lines' voices; silent without a sound device.
    virtual MesVoice* GetMesVoice() const = 0;
    virtual CRootFlow* GetRootFlow() const = 0;
    virtual CDebugMonitor* GetDebugMonitor() const = 0;
    // The system screens: names, layout files and how menus make them.
    virtual CScreenTable* GetScreenTable() const = 0;
    virtual const RunOptions& GetRunOptions() const = 0;
    // The installation folder (ends in a path separator) and its "Novel.ini".
    virtual const std::string& GetInstallPath() const = 0;
    virtual const std::string& GetIniPath() const = 0;

    // Writes the back buffer as a PNG (alpha 255). Used by --screenshot.
    virtual bool SaveScreenshot(const std::string& path) const = 0;

    // A scenario screen of the game (interpreter and message window) over
    // `parent`, initialised from the 328-byte record; null after the screen's
    // own report. The extras screen opens its viewer and replays through this.
    std::unique_ptr<CDIBSnrBaseScreen> MakeSnrScreen(CBaseGame* parent, const uint8_t* record);

protected:
    // Shows one report (the text is already formatted).
    virtual void ShowError(const std::string& text) = 0;

private:
    void Report(const std::string& text);

    std::vector<std::string> mErrorLog;
};

extern CMainWindow* gpMainWindow;
