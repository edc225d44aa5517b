/*
 * A main window with no real window, screen, sound device or archive behind it. Each getter builds
 * its object on first request, with null in place of a device or archive, so callers through
 * gpMainWindow never get null. The single instance lives in static storage that is never freed and
 * is gpMainWindow's first value. The save data and the sprite cache share one cache. Reset drops
 * every object, the save data first, and restores the flags, so the next request builds fresh
 * objects.
 */
#include "shell/NullMainWindow.h"

#include "base/Trace.h"
#include "game/Input.h"
#include "game/DIBBaseScreen.h"
#include "game/RootFlow.h"
#include "game/ScreenTable.h"
#include "message/MesVoice.h"
#include "platform/Platform.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "game/BackBuffer.h"
#include "scenario/DebugMonitor.h"
#include "shell/MainWindowLocal.h"
#include "shell/SystemScreens.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "video/DIBMovie.h"
#include "video/VideoPlayer.h"

CNullMainWindow& NullMainWindow() {
    // Never destroyed: objects with static lifetime may still ask the door
    // while the program ends.
    static CNullMainWindow* window = [] {
        // Placement new into raw static storage means no destructor is ever registered, so the
        // instance still answers calls from other statics' destructors; the lambda runs once,
        // under function-static initialization.
        static std::aligned_storage_t<sizeof(CNullMainWindow), alignof(CNullMainWindow)> storage;
        return ::new (&storage) CNullMainWindow();
    }();
    return *window;
}

// Calls through gpMainWindow land here until the process entry installs the real window.
CMainWindow* gpMainWindow = &NullMainWindow();

CNullMainWindow::CNullMainWindow() = default;

CNullMainWindow::~CNullMainWindow() {
    Trace("CNullMainWindow::~CNullMainWindow");
    Reset();
}

void CNullMainWindow::Reset() {
    Trace("CNullMainWindow::Reset");
    // The save data gives its pictures back to the cache, so it goes first.
    mpSaveData.reset();
    mpRootFlow.reset();
    mpScreens.reset();
    mpMesVoice.reset();
    mpVideoPlayer.reset();
    mpVoiceBuffer.reset();
    mpBGMBuffer.reset();
    mpSEBuffer.reset();
    mpInput.reset();
    mpBackBuffer.reset();
    mpSpriteCache.reset();
    mpDebug.reset();
    for (auto& archive : mpFileJoin) archive.reset();
    mpLentCache = nullptr;
    mForceClose = false;
    mCloseRequests = 0;
    mPause = false;
    // 30 is also the real window's starting move time.
    mMoveTime = 30;
}

bool CNullMainWindow::Create(const RunOptions& options) {
    Trace("CNullMainWindow::Create");
    mRunOptions = options;
    // Only the options are kept; nothing is opened, so this cannot fail.
    return true;
}

CFileJoin* CNullMainWindow::GetFileJoin(int index) const {
    // An index out of range becomes archive 0 rather than failing: with six archives,
    // GetFileJoin(9) and GetFileJoin(0) return the same object.
    if (index < 0 || index >= kArchiveCount) index = 0;
    auto& archive = mpFileJoin[size_t(index)];
    // The getters are const yet build on demand, so these members must be mutable.
    if (!archive) archive = std::make_unique<CFileJoin>();
    return archive.get();
}

CSpriteCache* CNullMainWindow::GetSpriteCache() const {
    // A lent cache, when set, is returned before the own one; the own cache has no archive and
    // gets the movie factory installed.
    if (mpLentCache) return mpLentCache;
    if (!mpSpriteCache) {
        mpSpriteCache = std::make_unique<CSpriteCache>();
        mpSpriteCache->Initialize(nullptr);
        InstallMovieFactory(mpSpriteCache.get());
    }
    return mpSpriteCache.get();
}

CSaveData* CNullMainWindow::GetSaveData() const {
    // The defaults stand: there are no files to read settings from.
    if (!mpSaveData) {
        mpSaveData = std::make_unique<CSaveData>();
        // The save data needs a cache for its pictures, so the own cache is made here, without an
        // archive, if no getter has made it yet.
        if (!mpSpriteCache) {
            mpSpriteCache = std::make_unique<CSpriteCache>();
            mpSpriteCache->Initialize(nullptr);
        }
        mpSaveData->SetSpriteCache(mpSpriteCache.get());
    }
    return mpSaveData.get();
}

CBackBuffer* CNullMainWindow::GetBackBuffer() const {
    if (!mpBackBuffer) {
        mpBackBuffer = std::make_unique<CBackBuffer>();
        mpBackBuffer->Initialize();
    }
    return mpBackBuffer.get();
}

CInput* CNullMainWindow::GetInput() const {
    if (!mpInput) {
        mpInput = std::make_unique<CInput>();
        mpInput->Initialize(nullptr);
    }
    return mpInput.get();
}

CSEBuffer* CNullMainWindow::GetSEBuffer() const {
    if (!mpSEBuffer) {
        mpSEBuffer = std::make_unique<CSEBuffer>();
        // The buffer exists, but with neither a sound device nor an archive behind it.
        mpSEBuffer->Initialize(nullptr, nullptr);
    }
    return mpSEBuffer.get();
}

CBGMBuffer* CNullMainWindow::GetBGMBuffer() const {
    if (!mpBGMBuffer) {
        mpBGMBuffer = std::make_unique<CBGMBuffer>();
        mpBGMBuffer->Initialize(nullptr, nullptr);
    }
    return mpBGMBuffer.get();
}

CVoiceBuffer* CNullMainWindow::GetVoiceBuffer() const {
    if (!mpVoiceBuffer) {
        mpVoiceBuffer = std::make_unique<CVoiceBuffer>();
        mpVoiceBuffer->Initialize(nullptr, nullptr);
    }
    return mpVoiceBuffer.get();
}

CVideoPlayer* CNullMainWindow::GetVideoPlayer() const {
    if (!mpVideoPlayer) {
        mpVideoPlayer = std::make_unique<CVideoPlayer>();
        mpVideoPlayer->Initialize(nullptr, nullptr);
    }
    return mpVideoPlayer.get();
}

MesVoice* CNullMainWindow::GetMesVoice() const {
    if (!mpMesVoice) mpMesVoice = std::make_unique<MesVoice>();
    return mpMesVoice.get();
}

CRootFlow* CNullMainWindow::GetRootFlow() const {
    if (!mpRootFlow) mpRootFlow = std::make_unique<CRootFlow>();
    return mpRootFlow.get();
}

CDebugMonitor* CNullMainWindow::GetDebugMonitor() const {
    if (!mpDebug) mpDebug = std::make_unique<CDebugMonitor>();
    return mpDebug.get();
}

CScreenTable* CNullMainWindow::GetScreenTable() const {
    Trace("CNullMainWindow::GetScreenTable");
    // The same system screen rows the real window's constructor uses.
    if (!mpScreens) mpScreens = std::make_unique<CScreenTable>(SystemScreenRows());
    return mpScreens.get();
}

// Without a window there is no title to go back to and no story to start.
std::unique_ptr<CDIBBaseScreen> CNullMainWindow::CreateTitleScreen() { return nullptr; }
std::unique_ptr<CDIBBaseScreen> CNullMainWindow::CreateSnrScreen(const char*, const char*, int32_t) { return nullptr; }

const std::string& CNullMainWindow::GetInstallPath() const { return gInstallPath; }
const std::string& CNullMainWindow::GetIniPath() const { return gIniPath; }

bool CNullMainWindow::SaveScreenshot(const std::string& path) const {
    Trace("CNullMainWindow::SaveScreenshot");
    // The counter is mutable so this const method can count requests; it reports failure every
    // time, as there is no picture to write.
    ++mScreenshots;
    return false;
}

void CNullMainWindow::ShowError(const std::string& text) {
    Trace("CNullMainWindow::ShowError");
    // Printed to the error output instead of a box, e.g. "[caption] text".
    plat::PrintError("[" + std::string(kCaption) + "] " + text);
}
