#include "platform/QuitSignal.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace plat {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the engine thread may stay inside a message box after the request
// before the watcher ends the process itself.
constexpr auto kBoxGrace = std::chrono::milliseconds(300);

std::atomic<bool> gQuit{false};
std::atomic<QuitHook> gHook{nullptr};
// The handler wakes the watcher through this pipe (write is async-signal-safe).
int gWakeRead = -1;
std::atomic<int> gWakeWrite{-1};

std::mutex gModalLock;
int gModalDepth = 0;      // the engine thread waits inside a message box
bool gTakenOver = false;  // the watcher ends the process

extern "C" void OnQuitSignal(int) {
    const int saved = errno;
    gQuit.store(true);
    const int fd = gWakeWrite.load();
    if (fd >= 0) {
        const char c = 'q';
        [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
    }
    errno = saved;
}

// A process forked from ours (the window system's message box is shown by
// one) ends with ours instead of lingering on the screen.
void EndWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

void Watch() {
    char c;
    while (::read(gWakeRead, &c, 1) < 0 && errno == EINTR) {
    }
    // The frame loop sees the request within a frame. Only an engine thread
    // parked in a message box is taken over, after a grace in which the
    // player's answer may still come.
    for (;;) {
        std::this_thread::sleep_for(kBoxGrace);
        {
            std::lock_guard<std::mutex> lock(gModalLock);
            if (gModalDepth == 0) continue;
            gTakenOver = true;
        }
        if (QuitHook hook = gHook.load()) hook();
        ::_exit(0);
    }
}

}  // namespace

void CatchQuitSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
            gWakeRead = fds[0];
            gWakeWrite = fds[1];
            std::thread(Watch).detach();
        }
        ::pthread_atfork(nullptr, nullptr, EndWithParent);
        struct sigaction sa {};
        sa.sa_handler = OnQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : kQuitSignals) ::sigaction(sig, &sa, nullptr);
    });
}

bool QuitRequested() { return gQuit.load(); }

void SetQuitHook(QuitHook hook) { gHook.store(hook); }

ModalWait::ModalWait() {
    std::lock_guard<std::mutex> lock(gModalLock);
    ++gModalDepth;
}

ModalWait::~ModalWait() {
    {
        std::lock_guard<std::mutex> lock(gModalLock);
        --gModalDepth;
        if (!gTakenOver) return;
    }
    // The watcher is writing the settings and ends the process: nothing more
    // may run here.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace plat
