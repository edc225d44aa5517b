// Turns processor faults and escaping exceptions inside a guarded call into a
// result. A fault handler jumps back to the guard point; an alternate signal
// stack lets a stack overflow be caught too. After a fault the process state
// is suspect: callers only write the crash log and leave.

#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"

namespace plat {
namespace {

std::atomic<FaultHook> gFaultHook{nullptr};
thread_local sigjmp_buf* tGuard = nullptr;
thread_local volatile sig_atomic_t tInHook = 0;
thread_local volatile sig_atomic_t tSignal = 0;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnFault(int sig) {
    if (tGuard) {
        tSignal = sig;
        if (FaultHook hook = gFaultHook.load(); hook && !tInHook) {
            tInHook = 1;
            hook();
            tInHook = 0;
        }
        siglongjmp(*tGuard, 1);
    }
    // Not inside a guard: fall back to the default action.
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallHandlers(struct sigaction* old) {
    static std::vector<char> altStack(1 << 16);
    stack_t ss {};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnFault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &old[i]);
}

void RestoreHandlers(const struct sigaction* old) {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old[i], nullptr);
}

// The handlers stay installed while any guard is active on this thread; the
// outermost guard installs and removes them.
thread_local int tDepth = 0;
thread_local struct sigaction tOld[std::size(kSignals)];

}  // namespace

void SetFaultHook(FaultHook hook) { gFaultHook.store(hook); }

bool RunGuarded(const std::function<void()>& fn, std::string& what) {
    sigjmp_buf env;
    sigjmp_buf* outer = tGuard;
    if (tDepth++ == 0) InstallHandlers(tOld);
    if (sigsetjmp(env, 1) != 0) {
        tGuard = outer;
        if (--tDepth == 0) RestoreHandlers(tOld);
        what = std::string("signal ") + std::to_string(int(tSignal)) + " (" + strsignal(int(tSignal)) + ")";
        return false;
    }
    tGuard = &env;
    bool ok = true;
    try {
        fn();
    } catch (const std::exception& e) {
        what = std::string("exception: ") + e.what();
        ok = false;
    } catch (...) {
        what = "unknown exception";
        ok = false;
    }
    tGuard = outer;
    if (--tDepth == 0) RestoreHandlers(tOld);
    return ok;
}

}  // namespace plat
