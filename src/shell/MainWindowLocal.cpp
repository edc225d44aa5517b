#include "shell/MainWindowLocal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "game/BGMRootFlowMusic.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "platform/Desktop.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MediaPlayer.h"
#include "platform/ProcessClock.h"
#include "platform/Profile.h"
#include "format/Scramble.h"
#include "resource/CursorFile.h"
#include "shell/PresentSettings.h"
#include "format/MD5.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "effect/DIBOverlap.h"
#include "shell/NullMainWindow.h"
#include "message/MesVoice.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "screens/OmakeScreen.h"
#include "screens/OptionScreen.h"
#include "screens/TitleScreen.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "game/BackBuffer.h"
#include "scenario/DebugMonitor.h"
#include "shell/Screenshot.h"
#include "shell/ScreenshotKey.h"
#include "shell/WindowIcon.h"
#include "shell/WindowPlacement.h"
#include "base/Trace.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "video/DIBMovie.h"
#include "video/VideoPlayer.h"

std::string gInstallPath;
std::string gIniPath;

namespace {

struct ArchiveName {
    const char* name;
    const char* ext;
};
constexpr ArchiveName kArchives[CMainWindow::kArchiveCount] = {
    {"DATA", ".DAT"}, {"MGD", ".MGD"}, {"MSD", ".MSD"}, {"SE", ".OGG"}, {"BGM", ".OGG"}, {"VOICE", ".OGG"},
};

// The system sounds in the SE archive, by index: 0 cancels, 1 confirms a
// control's activation, 2 marks the focus arriving on a control. A game
// without them plays nothing there.
constexpr const char* kSysSENames[3] = {"SYS_CANCEL", "SYS_ENTER", "SYS_CURSOR"};

// Reads the system screens' layouts once for the run.
void SetupStaticLayouts() {
    Trace("SetupStaticLayouts");
    CDIBTitleScreen::SetupStatic();
    MesWndSetupStatic();
}

// A title screen, initialised for a cold start (0) or the return from the
// story (1); null after its report, and null without one for a game that has
// no title screen.
CDIBBaseScreen* MakeTitleScreen(uint8_t backFromGame) {
    Trace("MakeTitleScreen");
    SetupStaticLayouts();
    if (!CDIBTitleScreen::GameHasTitle()) return nullptr;
    auto title = std::make_unique<CDIBTitleScreen>(nullptr);
    if (!title->Initialize(backFromGame)) return nullptr;
    return title.release();
}

// Creates the window hidden at 800 × 600 to learn its frame, then gives it
// its place (see PlaceWindow) and size, and its icon. Returns the windowed
// outer rectangle; false without a window.
bool PlaceMainWindow(const plat::DisplayMode& desktop, const int32_t* pos, const int32_t* size, CFileJoin* data,
                     plat::Rect& placed) {
    Trace("PlaceMainWindow");
    std::vector<plat::Rect> areas = plat::GetWorkAreas();
    if (areas.empty()) areas.push_back({0, 0, desktop.width, desktop.height});
    const plat::Rect& main = areas.front();
    if (!plat::CreateMainWindow(CMainWindow::kCaption, main.left + (main.right - main.left - 800) / 2,
                                main.top + (main.bottom - main.top - 600) / 2, 800, 600))
        return false;
    int cw = 800, ch = 600;
    plat::GetMainWindowClientSize(cw, ch);
    const plat::Rect outer = plat::GetMainWindowRect();
    const int32_t frameW = std::max(0, (outer.right - outer.left) - cw);
    const int32_t frameH = std::max(0, (outer.bottom - outer.top) - ch);
    const WindowPlacement place = PlaceWindow(areas, pos, size, frameW, frameH);
    plat::SetMainWindowClientSize(place.width, place.height);
    plat::MoveMainWindow(place.x, place.y);
    placed = plat::GetMainWindowRect();
    const CursorImage icon = ChooseWindowIcon(data);
    if (!plat::SetMainWindowIcon(icon.pixels.data(), icon.width, icon.height)) Trace("PlaceMainWindow: no icon");
    return true;
}

// The player's screenshot key writes one picture at a time; one writer for
// the process, as there is one main window.
CScreenshotKey& ScreenshotWriter() {
    static CScreenshotKey writer;
    return writer;
}

// F12: `picture` (what the window shows) as a PNG in "screenshots" beside
// the saves. The frame only copies the pixels; a worker writes the file.
void TakeScreenshotKey(const CDIBImage* picture) {
    Trace("TakeScreenshotKey");
    if (!picture || !picture->GetBits()) return;
    if (!ScreenshotWriter().Take(picture->GetBits(), picture->GetWidth(), picture->GetHeight(),
                                 gInstallPath + "screenshots/"))
        Trace("TakeScreenshotKey: not taken");
}

// Builds the first screen: the title screen on a cold start, or the story's
// first scenario in a game without a title screen.
CDIBBaseScreen* GetStartGameScreen() {
    Trace("GetStartGameScreen");
    SetupStaticLayouts();
    if (!CDIBTitleScreen::GameHasTitle()) return CDIBSnrScreen::CreateForScenario("START");
    return MakeTitleScreen(0);
}

}  // namespace

CMainWindowLocal::CMainWindowLocal() {
    Trace("CMainWindow::CMainWindowLocal");
    mCursorList.fill({});
}

CMainWindowLocal::~CMainWindowLocal() {
    Trace("CMainWindow::~CMainWindowLocal");
    if (!mDestroyed && plat::HasMainWindow()) {
        plat::DestroyMainWindow();
        OnDestroy();
    }
}

CFileJoin* CMainWindowLocal::GetFileJoin(int index) const {
    Trace("CMainWindow::GetFileJoin");
    if (index < 0 || index >= kArchiveCount || !mpFileJoin[size_t(index)]) return NullMainWindow().GetFileJoin(index);
    return mpFileJoin[size_t(index)].get();
}

bool CMainWindowLocal::Create(const RunOptions& options) {
    Trace("CMainWindow::Create");
    mRunOptions = options;

    // "Novel.ini" is read once here and written once at exit; a temporary
    // file of a write that a kill interrupted is of no use any more.
    plat::RemoveStaleTemps(gInstallPath, [](std::string_view name) { return name == "Novel.ini"; });
    if (!mProfile.Load(gIniPath)) plat::PrintError("novel: " + gIniPath + " cannot be read; it is left as it is");
    // The scenario and save scrambling key: a setting, with the built-in default.
    SetScrambleKey(mProfile.GetString(kScrambleKeySection, kScrambleKeyName, ""));

    // Window place and size: "Pos" (outer corner) and "Size" (client area)
    // as saved, where they make sense on this run's displays (see PlaceWindow).
    plat::DisplayMode desktop;
    const bool haveDesktop = plat::GetDesktopMode(desktop);
    int pos[2] = {0, 0}, size[2] = {0, 0};
    const bool havePos =
        plat::ParseProfileInts(mProfile.GetString("MainWindow", "Pos", ""), -kMaxWindowPos, kMaxWindowPos, pos) == 2;
    const bool haveSize =
        plat::ParseProfileInts(mProfile.GetString("MainWindow", "Size", ""), 0, kMaxWindowPos, size) == 2;

    StartupMark("process start (libraries loaded) to window object");
    for (int i = 0; i < kArchiveCount; ++i) {
        mpFileJoin[size_t(i)] = std::make_unique<CFileJoin>();
        if (!mpFileJoin[size_t(i)]->Initialize(gInstallPath.c_str(), kArchives[i].name, kArchives[i].ext)) {
            ErrorMsg("MainWindow:FileJoin\n連結ファイル %s を読み込めません。", kArchives[i].name);
            plat::PostMessage(plat::WM_CLOSE);
            return false;
        }
    }

    StartupMark("archives opened");
    // Settings and saved state; the extended settings come from "Novel.ini".
    mpSaveData = std::make_unique<CSaveData>();
    mpSaveData->Initialize();
    mpSaveData->ReadConfigEx(mProfile);

    // Display modes: a window needs a desktop of at least 850 × 650 at 16 bits;
    // full screen needs an 800 × 600 mode at the desktop's refresh rate.
    if (!haveDesktop) return false;
    mWindowAllowed = desktop.width >= 850 && desktop.height >= 650 && desktop.bitsPerPixel >= 16;
    mFullModeFound = false;
    for (int depth : {32, 24, 16}) {
        plat::DisplayMode m;
        for (int i = 0; plat::EnumDisplayMode(i, m); ++i) {
            if (m.width == 800 && m.height == 600 && m.bitsPerPixel >= depth &&
                m.refreshRate == desktop.refreshRate) {
                mFullModeFound = true;
                break;
            }
        }
        if (mFullModeFound) break;
    }
    if (!mFullModeFound && !mWindowAllowed) return false;
    bool fullSetting = mpSaveData->mConfig.fullScreen != 0;
    if (!fullSetting && !mWindowAllowed) fullSetting = true;
    if (fullSetting && !mFullModeFound) fullSetting = false;
    mFullScreen = fullSetting;
    mpSaveData->mConfig.fullScreen = mFullScreen ? 1 : 0;

    plat::SetPresentSettings(ReadPresentSettings(mProfile));
    if (!PlaceMainWindow(desktop, havePos ? pos : nullptr, haveSize ? size : nullptr, GetFileJoin(0), mWindowRect))
        return false;
    StartupMark("settings read, window created");

    mpSpriteCache = std::make_unique<CSpriteCache>();
    if (!mpSpriteCache->Initialize(GetFileJoin(1))) return false;
    InstallMovieFactory(mpSpriteCache.get());
    mpSaveData->SetSpriteCache(mpSpriteCache.get());

    mpBackBuffer = std::make_unique<CBackBuffer>();
    if (!mpBackBuffer->Initialize()) return false;

    StartupMark("sprite cache, back buffer");
    mpInput = std::make_unique<CInput>();
    if (!mpInput->Initialize(GetFileJoin(0))) return false;

    StartupMark("input");
    // The sound device is optional: without it every sound object runs silent.
    mpDSound = std::make_unique<CDSound>();
    if (!mpDSound->Initialize(this, 44100, 2, 16, mRunOptions.audioOut)) mpDSound.reset();
    StartupMark("sound device");
    const GameConfig& config = mpSaveData->mConfig;
    mpSEBuffer = std::make_unique<CSEBuffer>();
    if (!mpSEBuffer->Initialize(mpDSound.get(), GetFileJoin(3))) return false;
    if (!config.seOn) mpSEBuffer->SetMute(true);
    mpSEBuffer->SetVolume(config.seVolume);
    if (mpSaveData->mConfigEx.systemSE)
        for (size_t i = 0; i < mSysSE.size(); ++i) mSysSE[i] = mpSEBuffer->Read(kSysSENames[i]);
    mpBGMBuffer = std::make_unique<CBGMBuffer>();
    if (!mpBGMBuffer->Initialize(mpDSound.get(), GetFileJoin(4))) return false;
    if (!config.bgmOn) mpBGMBuffer->SetMute(true);
    mpBGMBuffer->SetVolume(config.bgmVolume);
    PassMusicSettings();
    mpVoiceBuffer = std::make_unique<CVoiceBuffer>();
    if (!mpVoiceBuffer->Initialize(mpDSound.get(), GetFileJoin(5))) return false;
    if (!config.voiceOn) mpVoiceBuffer->SetMute(true);
    mpVoiceBuffer->SetVolume(config.voiceVolume);
    mpVideoPlayer = std::make_unique<CVideoPlayer>();
    if (!mpVideoPlayer->Initialize(nullptr, mpDSound.get())) return false;

    // Message lines speak through the voice player; without a device they stay silent.
    mpMesVoice = std::make_unique<MesVoicePlayer>(mpDSound ? mpVoiceBuffer.get() : nullptr, mpBGMBuffer.get());

    StartupMark("sound players");
    // The system screens read their layouts once for the whole run.
    CDIBOptionScreen::SetupStatic();
    CDIBOmakeScreen::SetupStatic();

    mCursorNo = 0;
    for (int i = 0; i < 256; ++i) SetCursorList(i, 0);
    ChangeCursor(0);

    if (mFullScreen) SetDisplayMode(1);
    StartGame();
    StartupMark("first screen built");
    plat::ShowMainWindow(true);
    StartupMark("window shown");

    // The debug monitor is the engine's own component: loaded from beside the
    // executable (never from a game folder, where whoever unpacks a patch
    // could drop one), and only when the setting [MainWindow] DebugMonitor or
    // the environment variable NOVEL_DEBUG_MONITOR asks for it.
    const int attach = mProfile.GetInt("MainWindow", "DebugWndAttach", 0);
    const std::string env = plat::GetEnv("NOVEL_DEBUG_MONITOR");
    const bool wanted = mProfile.GetInt("MainWindow", "DebugMonitor", 0) != 0 || (!env.empty() && env != "0");
    const std::string folder = plat::ExecutableFolder();
    mpDebug = std::make_unique<CDebugMonitor>();
    if (wanted && !folder.empty() && mpDebug->Load(folder + "OVDebug.so"))
        mpDebug->OVDInitialize(attach != 0 ? reinterpret_cast<void*>(this) : nullptr);
    return true;
}

CDIBBaseScreen* CMainWindowLocal::CreateTitleScreen() {
    Trace("CMainWindow::CreateTitleScreen");
    return MakeTitleScreen(1);
}

CDIBBaseScreen* CMainWindowLocal::CreateSnrScreen(const char* fileName, const char* music, int32_t loadSlot) {
    Trace("CMainWindow::CreateSnrScreen");
    if (loadSlot < 0) return CDIBSnrScreen::CreateForScenario(fileName, music);
    auto screen = std::make_unique<CDIBSnrScreen>(nullptr);
    const auto record = CDIBSnrScreen::MakeLoadRecord(loadSlot, music);
    if (!screen->Initialize(record.data())) return nullptr;
    return screen.release();
}

bool CMainWindowLocal::StartGame() {
    Trace("CMainWindow::StartGame");
    mpRootFlow = std::make_unique<CRootFlow>();
    if (mpBGMBuffer) {
        mpFlowMusic = std::make_unique<CBGMRootFlowMusic>(mpBGMBuffer.get());
        mpRootFlow->SetMusic(mpFlowMusic.get());
    }
    bool ok = mpRootFlow->Initialize();
    CDIBBaseScreen* screen = nullptr;
    if (ok && !mRunOptions.startScenario.empty())
        screen = CDIBSnrScreen::CreateForScenario(mRunOptions.startScenario.c_str());
    else if (ok)
        screen = GetStartGameScreen();
    if (screen) {
        EffectParam effect;
        screen->GetCallEffectParam(&effect);
        if (effect.Kind() == 0) {
            effect.SetKind(1);
            effect.SetValue(1);
        }
        mpRootFlow->ChangeScreen(&effect, nullptr, nullptr, screen, false);
    }
    mGameActive = true;
    mLastTime = plat::Now();
    if (!ok || !screen) {
        mForceClose = true;
        plat::PostMessage(plat::WM_CLOSE);
        return false;
    }
    return true;
}

void CMainWindowLocal::CloseWindow(bool force) {
    Trace("CMainWindow::CloseWindow");
    if (force) mForceClose = true;
    plat::PostMessage(plat::WM_CLOSE);
}

void CMainWindowLocal::EndGame() {
    Trace("CMainWindow::EndGame");
    mpRootFlow.reset();
}

void CMainWindowLocal::PauseGame(bool pause) {
    Trace("CMainWindow::PauseGame");
    if (pause) {
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    if (mpSEBuffer) mpSEBuffer->SetPause(pause);
    if (mpBGMBuffer) mpBGMBuffer->SetPause(pause);
    if (mpVoiceBuffer) mpVoiceBuffer->SetPause(pause);
    if (mpVideoPlayer) mpVideoPlayer->SetPause(pause);
    mPause = pause;
    mLastTime = plat::Now();
}

void CMainWindowLocal::ResetLossTime() {
    Trace("CMainWindow::ResetLossTime");
    mLossTime = 0;
    mLastTime = plat::Now();
}

int CMainWindowLocal::PlaySysSE(int index) {
    Trace("CMainWindow::PlaySysSE");
    if (index < 0 || index > 2 || mSysSE[size_t(index)] == 0 || !mpSEBuffer) return 0;
    if (!mpSaveData->mConfigEx.systemSE) return 0;  // turned off since start-up
    return mpSEBuffer->Play(mSysSE[size_t(index)], 0, false) ? 1 : 0;
}

void CMainWindowLocal::OnIdle() {
    Trace("CMainWindow::OnIdle");
    if (!mPresentPathTraced) {
        // The ring starts after start-up: the present path chosen then goes in now.
        Trace(plat::PresentPathName());
        mPresentPathTraced = true;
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

bool CMainWindowLocal::SaveScreenshot(const std::string& path) const {
    Trace("CMainWindow::SaveScreenshot");
    // What the player sees: the movie's frame while one plays.
    if (IsMovieShown() && mpVideoPlayer->GetFrameImage()) {
        const CDIBImage* frame = mpVideoPlayer->GetFrameImage();
        return WriteScreenshotPng(path, frame->GetBits(), frame->GetWidth(), frame->GetHeight());
    }
    if (!mpBackBuffer || !mpBackBuffer->GetImage()) return false;
    const CDIBImage* img = mpBackBuffer->GetImage();
    return WriteScreenshotPng(path, img->GetBits(), img->GetWidth(), img->GetHeight());
}

intptr_t CMainWindowLocal::WndProc(uint32_t message, intptr_t wParam, intptr_t lParam) {
    Trace("CMainWindow::WndProc");
    switch (message) {
        case plat::WM_CLOSE: OnClose(); return 0;
        case plat::WM_DESTROY: OnDestroy(); return 0;
        case plat::WM_ACTIVATE: OnActivate(wParam); return 0;
        case plat::WM_ACTIVATEAPP: OnActivateApp(wParam != 0); return 0;
        case plat::WM_PAINT: OnPaint(); return 0;
        case plat::WM_ERASEBKGND:
            if (mpBackBuffer) mpBackBuffer->AddDirtyAll();
            return 0;
        case plat::WM_MOVE:
            // Only a window the player placed counts: not full screen, not
            // minimized, not maximized (its own place is kept behind those).
            if (!mFullScreen && !plat::IsMainWindowMinimized() && !plat::IsMainWindowMaximized())
                mWindowRect = plat::GetMainWindowRect();
            return 0;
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
            if (message == plat::UM_SETCURSOR && wParam) {
                plat::ShowCursor(plat::CursorHandle(wParam));
                mShownCursor = plat::CursorHandle(wParam);
            }
            return 0;
        case plat::WM_CHAR:
            if (mpInput) mpInput->OnChar(uint32_t(wParam));
            return 0;
        case plat::WM_MOUSEWHEEL:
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
    if (IsMovieShown()) mpVideoPlayer->Draw();
    else if (mpBackBuffer) mpBackBuffer->Present();
}

void CMainWindowLocal::OnClose() {
    Trace("CMainWindow::OnClose");
    if (mForceClose || !mpRootFlow || !mpRootFlow->GetCurrentScreen()) {
        plat::DestroyMainWindow();
        OnDestroy();
        return;
    }
    PauseGame(true);
    bool deactivated = false;
    if (mFullScreen) {
        ChangeActivate(false);
        deactivated = true;
    }
    const int answer = plat::MessageBox("終了しますか？", kCaption, plat::MbKind::Question);
    if (answer != plat::IDYES) {
        if (deactivated) plat::ShowMainWindow(true);
        PauseGame(false);
        return;
    }
    EndGame();
    plat::DestroyMainWindow();
    OnDestroy();
}

void CMainWindowLocal::OnDestroy() {
    Trace("CMainWindow::OnDestroy");
    if (mDestroyed) return;
    mDestroyed = true;
    if (mpDebug && mpDebug->IsLoaded()) {
        mpDebug->OVDRelease();
        mpDebug->Unload();
    }
    EndGame();
    // The window position and the extended settings go into "Novel.ini" in
    // one write, so a kill cannot leave the one without the other. A headless
    // run has no window whose place the player would want kept.
    if (!plat::GetOptions().headless) {
        char pos[64];
        std::snprintf(pos, sizeof pos, "%d,%d", mWindowRect.left, mWindowRect.top);
        mProfile.SetString("MainWindow", "Pos", pos);
        int w = 800, h = 600;
        plat::GetWindowedPictureSize(w, h);
        std::snprintf(pos, sizeof pos, "%d,%d", w, h);
        mProfile.SetString("MainWindow", "Size", pos);
    }
    ScreenshotWriter().Wait();  // a picture being written is finished
    plat::HoldScreenSaver(false);
    if (!mRunOptions.frameDigests.empty() &&
        !plat::WriteFileAtomic(mRunOptions.frameDigests, mFrameDigests.data(), mFrameDigests.size()))
        plat::PrintError("novel: cannot write " + mRunOptions.frameDigests);
    if (mpSaveData) mpSaveData->PutConfigEx(mProfile);
    if (!mProfile.Save()) plat::PrintError("novel: cannot write " + gIniPath);
    if (mpSaveData) {
        mpSaveData->SaveConfig();
        // The save data gives its pictures back to the cache, so it goes first.
        mpSaveData.reset();
    }
    mpVideoPlayer.reset();
    mpMesVoice.reset();
    mpVoiceBuffer.reset();
    mpFlowMusic.reset();
    mpBGMBuffer.reset();
    for (int32_t& h : mSysSE) {
        if (h && mpSEBuffer) mpSEBuffer->Free(h);
        h = 0;
    }
    mpSEBuffer.reset();
    mpDSound.reset();
    mpInput.reset();
    mpBackBuffer.reset();
    mpSpriteCache.reset();
    for (auto& archive : mpFileJoin) archive.reset();
    for (CursorEntry& c : mCursorList) c = {};
    plat::PostMessage(plat::WM_QUIT, 0);
}

void CMainWindowLocal::OnActivate(intptr_t wParam) {
    Trace("CMainWindow::OnActivate");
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
    if (!lowActive) {
        mWindowActive = false;
        if (!mAppActive) ChangeActivate(false);
    } else if (!minimized) {
        mWindowActive = true;
        if (mAppActive) ChangeActivate(true);
    }
    mWasActive = active;
    if (!nonePause) mGameActive = active;
}

void CMainWindowLocal::OnActivateApp(bool active) {
    Trace("CMainWindow::OnActivateApp");
    mAppActive = active;
    if (active && mWindowActive) ChangeActivate(true);
    if (!active && !mWindowActive) ChangeActivate(false);
}

void CMainWindowLocal::ChangeActivate(bool active) {
    Trace("CMainWindow::ChangeActivate");
    if (active) {
        if (mInactive == 0) return;
        if (mRestoreFull) {
            SetDisplayMode(1);
            mRestoreFull = false;
        }
        plat::HoldScreenSaver(true);  // no screen saver over the game being played
        mInactive = 0;
    } else {
        if (mInactive == 1) return;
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
        plat::MoveMainWindow(mWindowRect.left, mWindowRect.top);
    }
    if (mpBackBuffer) mpBackBuffer->AddDirtyAll();
}

void CMainWindowLocal::SetCursorList(int index, int systemCursor) {
    Trace("CMainWindow::SetCursorList");
    if (index < 0 || index > 255) return;
    if (systemCursor < 0 || systemCursor > 15) systemCursor = 0;
    CursorEntry& e = mCursorList[size_t(index)];
    e.handle = plat::LoadSystemCursor(systemCursor);
    e.kind = 1;
    e.systemId = systemCursor;
    e.name.clear();
    if (index == mCursorNo && e.handle) plat::PostMessage(plat::UM_SETCURSOR, e.handle);
}

void CMainWindowLocal::SetCursorList(int index, const char* fileName) {
    Trace("CMainWindow::SetCursorList");
    if (index < 0 || index > 255 || !fileName) return;
    CursorEntry& e = mCursorList[size_t(index)];
    e.handle = ReadCursor(fileName);
    e.kind = 0;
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
    if (cx < 0 || cy < 0 || cx > 800 || cy > 600) return;
    const CursorEntry& cur = mCursorList[size_t(mCursorNo)];
    const CursorEntry& next = mCursorList[size_t(index)];
    if (cur.handle && next.handle != mShownCursor) plat::PostMessage(plat::UM_SETCURSOR, next.handle);
    mCursorNo = index;
}

void CMainWindowLocal::ShowError(const std::string& text) {
    Trace("CMainWindow::ShowError");
    bool deactivated = false;
    if (mFullScreen) {
        ChangeActivate(false);
        deactivated = true;
    }
    plat::MessageBox(text, kCaption, plat::MbKind::Error);
    if (deactivated) plat::ShowMainWindow(true);
}
