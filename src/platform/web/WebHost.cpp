// The frame loop on the web: the browser's frame callback makes the passes
// the desktop's loop would make, and the page hears when the run ends.

#include "platform/web/WebHost.h"

#include <emscripten/emscripten.h>

#include "platform/Backend.h"
#include "platform/Platform.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebQuit.h"

namespace plat::web {
namespace {

FrameStep gStep = nullptr;
void (*gDone)() = nullptr;
bool gFinished = false;

// Share of a display frame the virtual clock's passes may take, so the page
// still paints and hears its events.
constexpr double kFixedStepBudgetMs = 12;
// Messages handled in one callback at most (a burst of input).
constexpr int kMaxPasses = 64;

void Finish() {
    gFinished = true;
    emscripten_cancel_main_loop();
    if (gDone) gDone();
}

// The real clock: one pass, then more while messages wait, so a burst of
// input is taken at once. A frame is due at most once per callback: passes
// after it find its period not yet over and return.
// The virtual clock: passes until the budget is spent, each one a frame.
void Tick() {
    const double start = novel_web_page_time();
    for (int pass = 0;; ++pass) {
        if (!gStep()) {
            Finish();
            return;
        }
        if (IsVirtualClock()) {
            if (novel_web_page_time() - start >= kFixedStepBudgetMs) return;
        } else if (pass + 1 >= kMaxPasses || !HasPendingMessages()) {
            return;
        }
    }
}

// The page is going: the run ends now, as a quit signal ends it.
void Leave() {
    if (gFinished) return;
    RequestQuit();
    constexpr int kMaxPassesToEnd = 256;
    for (int pass = 0; pass < kMaxPassesToEnd; ++pass)
        if (!gStep()) {
            Finish();
            return;
        }
}

}  // namespace

void RunFrames(FrameStep step, void (*done)()) {
    gStep = step;
    gDone = done;
    novel_web_on_leave(&Leave);
    emscripten_set_main_loop(Tick, 0, 0);
}

void ReportExit(int exitCode) { novel_web_exit(exitCode); }

}  // namespace plat::web
