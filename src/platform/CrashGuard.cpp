// The fault handler (CrashGuard.h) and the exception guard (RunGuarded in
// Platform.h).

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"

extern char** environ;

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Seconds the handler may take before the watchdog ends the process.
constexpr unsigned kWatchdogSeconds = 3;

// The report, prepared by SetFaultReport. gReportReady is cleared while the
// storage is rewritten, so a fault meanwhile uses none of it.
constexpr size_t kReportBytes = 8192;
constexpr size_t kMaxArgs = 8;
char gMessage[kReportBytes];
size_t gMessageSize = 0;
char gCommandText[kReportBytes];
char* gCommand[kMaxArgs + 1];
std::atomic<bool> gReportReady{false};

std::atomic<FaultHook> gFaultHook{nullptr};
// The kernel id of the thread running the handler; 0 while none does.
std::atomic<long> gFaultingThread{0};

void WriteAll(const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, size);
        if (n <= 0) return;
        text += n;
        size -= size_t(n);
    }
}

void WriteText(const char* text) { WriteAll(text, std::strlen(text)); }

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "segmentation fault";
        case SIGBUS: return "bus error";
        case SIGFPE: return "arithmetic fault";
        case SIGILL: return "illegal instruction";
        case SIGABRT: return "aborted";
        default: return "signal";
    }
}

void WriteFatalLine(int sig) {
    char number[4] = {char('0' + sig / 10 % 10), char('0' + sig % 10), ' ', '\0'};
    WriteText("novel: fatal: signal ");
    WriteText(sig >= 10 ? number : number + 1);
    WriteText("(");
    WriteText(SignalName(sig));
    WriteText(")\n");
}

void OnFault(int sig) {
    const long self = ::syscall(SYS_gettid);
    long none = 0;
    if (!gFaultingThread.compare_exchange_strong(none, self)) {
        // A fault inside the handler ends the process at once; a fault on
        // another thread waits for the first handler to end it.
        if (none == self) ::_exit(kFaultExitCode);
        for (;;) ::pause();
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGALRM, &dfl, nullptr);
    ::alarm(kWatchdogSeconds);
    if (FaultHook hook = gFaultHook.load()) hook();
    WriteFatalLine(sig);
    const bool ready = gReportReady.load();
    if (ready && gCommand[0]) {
        ::alarm(0);  // an alarm outlives execve
        ::execve(gCommand[0], gCommand, environ);
    }
    if (ready && gMessageSize > 0) WriteAll(gMessage, gMessageSize);
    ::_exit(kFaultExitCode);
}

}  // namespace

void SetFaultHook(FaultHook hook) { gFaultHook.store(hook); }

bool SetFaultReport(const std::string& message, const std::vector<std::string>& command) {
    gReportReady.store(false);
    gMessageSize = 0;
    gCommand[0] = nullptr;
    size_t textSize = 0;
    for (const std::string& arg : command) textSize += arg.size() + 1;
    if (message.size() + 1 > kReportBytes || textSize > kReportBytes || command.size() > kMaxArgs) return false;
    std::memcpy(gMessage, message.data(), message.size());
    gMessage[message.size()] = '\n';
    gMessageSize = message.empty() ? 0 : message.size() + 1;
    char* at = gCommandText;
    for (size_t i = 0; i < command.size(); ++i) {
        std::memcpy(at, command[i].c_str(), command[i].size() + 1);
        gCommand[i] = at;
        at += command[i].size() + 1;
    }
    gCommand[command.size()] = nullptr;
    gReportReady.store(true);
    return true;
}

void InstallFaultHandler() {
    static char altStack[1 << 16];  // the main thread's: the one thread that installs
    stack_t ss {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnFault;
    ::sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
}

bool RunGuarded(const std::function<void()>& fn, std::string& what) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        what = std::string("exception: ") + e.what();
    } catch (...) {
        what = "unknown exception";
    }
    return false;
}

}  // namespace plat
