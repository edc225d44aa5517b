// Cost of one frame of the message window while it types Japanese text: the
// real engine runs the demo story headless on the virtual clock (presentation
// goes to the null backend), and single frames are timed from the main
// window's OnIdle: the scenario screen's Move (the message window adding
// glyphs), the back buffer's dirty list and the Draw of the dirty rectangles.
// Scripted clicks move the story on, so the window keeps typing new lines.
//
// A frame counts as a typing frame when it changed part of the screen but
// not all of it (full-screen frames are fades and picture changes). The
// still frame is one where the story shows nothing new: no clicks come, the
// first line is typed and the window waits for the click. (The waiting
// window still marks its area dirty every frame, about 98,000 pixels; the
// dirty_px counter shows it.) Only the chosen frame of each iteration is timed,
// in thread CPU time; the other frames run untimed. The goal is under 2 ms
// per typing frame.
//
//   bench_message --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Platform.h"
#include "game/BackBuffer.h"
#include "shell/MainWindowLocal.h"
#include "shell/NullMainWindow.h"

namespace fs = std::filesystem;

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Clicks every 20 frames: through the first in-window choice, then on the
// second button of the select screen (the same path as the story run test).
std::string ClickScript(bool clicks) {
    if (!clicks) return "";
    std::string script = "100 move 210 490\n";
    for (int f = 120; f < 1400; f += 20) {
        if (f == 440) script += "440 move 210 310\n";
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    }
    return script;
}

// The built demo game: $NOVEL_GAME_DIR when set, else "game" beside this
// program (benchmarks are built in the build folder's root, as the game is).
fs::path GameSource() {
    if (const char* dir = std::getenv("NOVEL_GAME_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::current_path(ec) : exe.parent_path()) / "game";
}

// The demo game copied into a temporary folder, played by one main window.
class Game {
public:
    explicit Game(bool clicks) : mClicks(clicks) {}

    bool Open() {
        const fs::path source = GameSource();
        if (!fs::exists(source / "Novel.ini")) {
            mError = "no built demo game at " + source.string();
            return false;
        }
        mDir = fs::temp_directory_path() / ("bench_message_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(mDir, ec);
        fs::create_directories(mDir, ec);
        fs::copy(source, mDir, fs::copy_options::recursive, ec);
        if (ec) {
            mError = "cannot copy the demo game: " + ec.message();
            return false;
        }
        plat::Options po;
        po.headless = true;
        po.fixedStep = true;
        if (!plat::Startup(po)) {
            mError = "platform start-up failed";
            return false;
        }
        mStarted = true;
        gInstallPath = mDir.string() + "/";
        gIniPath = gInstallPath + "Novel.ini";
        return Restart();
    }

    ~Game() {
        Close();
        if (mStarted) plat::Shutdown();
        std::error_code ec;
        if (!mDir.empty()) fs::remove_all(mDir, ec);
    }

    // Starts the story again from its first line with a fresh click script.
    bool Restart() {
        Close();
        std::string error;
        if (!plat::ParseInputScript(ClickScript(mClicks), error)) {
            mError = "input script: " + error;
            return false;
        }
        mpWindow = std::make_unique<CMainWindowLocal>();
        gpMainWindow = mpWindow.get();
        RunOptions run;
        run.startScenario = "START";
        if (!gpMainWindow->Create(run)) {
            mError = "main window creation failed";
            return false;
        }
        return true;
    }

    // Runs one frame; `seconds` is its CPU time, `dirty` the pixels it marked
    // (-1: none, -2: no game frame ran). False when the story has ended (the caller restarts).
    bool Frame(double& seconds, int64_t& dirty) {
        plat::Message msg;
        while (plat::PeekMessage(msg)) {
            if (msg.id == plat::WM_QUIT) return false;
            if (msg.toWindow) gpMainWindow->WndProc(msg.id, msg.wParam, msg.lParam);
        }
        if (!mpWindow) return false;
        // Bring the virtual clock to the next frame time, outside the timing.
        const uint32_t elapsed = plat::Now() - gpMainWindow->GetLastTime();
        if (elapsed < 30) plat::WaitMessage(30 - elapsed);
        const uint32_t before = gpMainWindow->GetFrameCount();
        const double t0 = ThreadCpuSeconds();
        gpMainWindow->OnIdle();
        seconds = ThreadCpuSeconds() - t0;
        dirty = -2;
        if (gpMainWindow->GetFrameCount() == before) return true;
        dirty = -1;
        const auto* list = gpMainWindow->GetBackBuffer()->GetDirtyList();
        if (list && !list->empty()) {
            dirty = 0;
            for (const plat::Rect& r : *list) dirty += int64_t(r.right - r.left) * (r.bottom - r.top);
        }
        return true;
    }

    const std::string& Error() const { return mError; }

private:
    std::unique_ptr<CMainWindowLocal> mpWindow;
    void Close() {
        mpWindow.reset();
        gpMainWindow = &NullMainWindow();
        plat::Message msg;
        while (plat::PeekMessage(msg)) {
        }
    }

    bool mClicks;
    fs::path mDir;
    bool mStarted = false;
    std::string mError;
};

enum class Kind { Typing, Still };

// Without clicks the first line is typed by about frame 60; from frame 200
// on the window only waits for the click.
constexpr uint32_t kWaitingFrom = 200;

bool Matches(Kind kind, int64_t dirty) {
    if (kind == Kind::Typing) return dirty > 0 && dirty < int64_t(800) * 600;
    return dirty != -2 && gpMainWindow->GetFrameCount() >= kWaitingFrom;
}

void RunFrames(benchmark::State& state, Kind kind) {
    Game game(kind == Kind::Typing);
    if (!game.Open()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    double total = 0, worst = 0;
    int64_t frames = 0, dirtySum = 0, restarts = 0, dirtyFrames[2] = {0, 0};
    for (auto _ : state) {
        double seconds = 0;
        int64_t dirty = -1;
        int tries = 0;
        for (;;) {
            if (!game.Frame(seconds, dirty)) {
                ++restarts;
                if (!game.Restart()) break;
                continue;
            }
            if (Matches(kind, dirty)) break;
            if (++tries > 5000 + int(kWaitingFrom)) break;
        }
        if (!Matches(kind, dirty)) {
            state.SkipWithError(game.Error().empty() ? "no frame of the wanted kind" : game.Error().c_str());
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        if (seconds > worst) worst = seconds;
        dirtySum += dirty > 0 ? dirty : 0;
        ++dirtyFrames[dirty > 0 ? 1 : 0];
        ++frames;
    }
    if (frames) {
        state.counters["ms/frame"] = total * 1000.0 / double(frames);
        state.counters["max_ms"] = worst * 1000.0;
        state.counters["dirty_px"] = double(dirtySum) / double(frames);
        state.counters["restarts"] = double(restarts);
        state.counters["clean_frames"] = double(dirtyFrames[0]);
    }
}

void BM_MessageTypingFrame(benchmark::State& state) { RunFrames(state, Kind::Typing); }
void BM_MessageStillFrame(benchmark::State& state) { RunFrames(state, Kind::Still); }

}  // namespace

BENCHMARK(BM_MessageTypingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageStillFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
