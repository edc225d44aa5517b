#include "shell/MainWindowLocal.h"

// The main window's life: the engine-wide objects made in their fixed order
// at start-up and released in reverse at the end, pausing, the system sounds
// and the error boxes. The frame loop, the window's events and the screens
// it opens are in MainWindowFrame.cpp, MainWindowEvents.cpp and
// ScreenTable.cpp.

#include <cstdio>
#include <algorithm>

#include "platform/Desktop.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MediaPlayer.h"
#include "platform/Profile.h"
#include "format/Scramble.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "game/BackBuffer.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "game/ScreenTable.h"
#include "message/MesVoice.h"
#include "scenario/DebugMonitor.h"
#include "shell/NullMainWindow.h"
#include "shell/PresentSettings.h"
#include "shell/Screenshot.h"
#include "shell/ScreenshotKey.h"
#include "shell/SystemScreens.h"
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

}  // namespace

CMainWindowLocal::CMainWindowLocal()
    : mpScreenshotKey(std::make_unique<CScreenshotKey>()),
      mpScreens(std::make_unique<CScreenTable>(SystemScreenRows())) {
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
    mpScreens->LoadLayouts();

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

void CMainWindowLocal::OnDestroy() {
    Trace("CMainWindow::OnDestroy");
    if (mDestroyed) return;
    mDestroyed = true;
    if (mpDebug && mpDebug->IsLoaded()) {
        mpDebug->OVDRelease();
        mpDebug->Unload();
    }
    EndGame();
    mpScreenshotKey->Wait();  // a picture being written is finished
    plat::HoldScreenSaver(false);
    if (!mRunOptions.frameDigests.empty() &&
        !plat::WriteFileAtomic(mRunOptions.frameDigests, mFrameDigests.data(), mFrameDigests.size()))
        plat::PrintError("novel: cannot write " + mRunOptions.frameDigests);
    WriteSettings();
    // The save data gives its pictures back to the cache, so it goes first.
    mpSaveData.reset();
    mpVideoPlayer.reset();
    mpMesVoice.reset();
    mpVoiceBuffer.reset();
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

void CMainWindowLocal::WriteSettings() {
    Trace("CMainWindow::WriteSettings");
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
    if (mpSaveData) mpSaveData->PutConfigEx(mProfile);
    if (!mProfile.Save()) plat::PrintError("novel: cannot write " + gIniPath);
    if (mpSaveData) mpSaveData->SaveConfig();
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
