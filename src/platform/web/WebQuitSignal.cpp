// Quit requests on the web: a page gets no signals; the player leaving the
// page (WebHost.cpp hears it) asks the game to end as a signal would. The
// host then makes the loop's passes to the end itself, so no watcher is
// needed, and a dialog cannot be open while the page goes.

#include <atomic>

#include "platform/QuitSignal.h"
#include "platform/web/WebQuit.h"

namespace plat {
namespace {
std::atomic<bool> gQuit {false};
}  // namespace

void CatchQuitSignals() {}
bool QuitRequested() { return gQuit.load(); }
void SetQuitHook(QuitHook) {}
ModalWait::ModalWait() = default;
ModalWait::~ModalWait() = default;

namespace web {
void RequestQuit() { gQuit = true; }
}  // namespace web

}  // namespace plat
