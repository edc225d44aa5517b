// Cost of the save screen: opening it with fourteen saved games on its page
// (each caption reads its slot's header and thumbnail and draws number,
// sub-title, date and thumbnail into five state pictures), and saving a slot
// (the file built, written to a temporary name, flushed to the disk and
// renamed). The real engine plays the demo story headless over a copy of the
// game up to its first line, as the message window's SAVE button finds it.
// Both are timed in wall-clock time; the goals are under 30 ms to open the
// screen and under 20 ms for a save.
//
//   bench_saveload --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "save/SaveData.h"
#include "screens/SaveLoadScreen.h"
#include "shell/MainWindowLocal.h"
#include "shell/NullMainWindow.h"
#include "shell/MessagePump.h"

namespace fs = std::filesystem;

namespace {

// The built demo game: $NOVEL_GAME_DIR when set, else "game" beside this program.
fs::path GameSource() {
    if (const char* dir = std::getenv("NOVEL_GAME_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::current_path(ec) : exe.parent_path()) / "game";
}

// The demo copied into a temporary folder and played to its first line,
// with every slot of the first page saved.
class Game {
public:
    bool Open() {
        const fs::path source = GameSource();
        if (!fs::exists(source / "Novel.ini")) return Fail("no built demo game at " + source.string());
        mDir = fs::temp_directory_path() / ("bench_saveload_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(mDir, ec);
        fs::create_directories(mDir, ec);
        fs::copy(source, mDir, fs::copy_options::recursive, ec);
        if (ec) return Fail("cannot copy the demo game: " + ec.message());
        plat::Options po;
        po.headless = true;
        po.fixedStep = true;
        if (!plat::Startup(po)) return Fail("platform start-up failed");
        mStarted = true;
        gInstallPath = mDir.string() + "/";
        gIniPath = gInstallPath + "Novel.ini";
        mpWindow = std::make_unique<CMainWindowLocal>();
        gpMainWindow = mpWindow.get();
        RunOptions run;
        run.startScenario = "START";
        if (!gpMainWindow->Create(run)) return Fail("main window creation failed");
        for (int i = 0; i < 120; ++i) Frame();
        CSaveData* save = gpMainWindow->GetSaveData();
        save->SetSubTitle(plat::Sjis::FromUtf8("灯台の灯").c_str());
        for (int slot = 0; slot < 14; ++slot)
            if (!save->SaveGame(slot)) return Fail("cannot save the slots");
        return true;
    }
    ~Game() {
        mpWindow.reset();
        gpMainWindow = &NullMainWindow();
        if (mStarted) plat::Shutdown();
        std::error_code ec;
        if (!mDir.empty()) fs::remove_all(mDir, ec);
    }
    const std::string& Error() const { return mError; }

private:
    bool Fail(const std::string& why) {
        mError = why;
        return false;
    }
    void Frame() {
        const uint32_t elapsed = plat::Now() - gpMainWindow->GetLastTime();
        if (elapsed < 30) plat::WaitMessage(30 - elapsed);
        PumpOnce();
    }

    std::unique_ptr<CMainWindowLocal> mpWindow;
    fs::path mDir;
    bool mStarted = false;
    std::string mError;
};

void BM_OpenSaveScreen(benchmark::State& state) {
    Game game;
    if (!game.Open()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    CDIBBaseScreen* story = gpMainWindow->GetRootFlow()->GetCurrentScreen();
    for (auto _ : state) {
        auto screen = std::make_unique<CDIBSaveLoadScreen>(story);
        if (!screen->Initialize(true)) {
            state.SkipWithError("the save screen cannot be made");
            break;
        }
        benchmark::DoNotOptimize(screen.get());
    }
}
BENCHMARK(BM_OpenSaveScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveSlot(benchmark::State& state) {
    Game game;
    if (!game.Open()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    CSaveData* save = gpMainWindow->GetSaveData();
    for (auto _ : state) {
        if (!save->SaveGame(3)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
