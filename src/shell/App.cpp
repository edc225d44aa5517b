#include "shell/App.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"
#include "platform/QuitSignal.h"
#include "platform/Random.h"
#include "base/Trace.h"
#include "base/TraceFault.h"
#include "shell/MessagePump.h"
#include "shell/NullMainWindow.h"

namespace {

// The real main window of this process, between start-up and exit.
std::unique_ptr<CMainWindowLocal> gMainWindow;

bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

uint32_t SeedFromTime(const plat::LocalTime& t) {
    uint32_t s = uint32_t(t.month) * 720u + uint32_t(t.day) * 24u + uint32_t(t.hour);
    s = s * 60u + uint32_t(t.minute);
    s = s * 60u + uint32_t(t.second);
    return s * 1000u + uint32_t(t.milliseconds);
}

// FNV-1a of the installation folder: one game folder, one running instance.
std::string LockName(const std::string& path) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
    char buf[40];
    std::snprintf(buf, sizeof buf, "novel-%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The message after a fatal error.
std::string FatalText(const std::string& folder) {
    return "予期せぬエラーが発生しました。\nエラーログを出力しました。\n" + folder + "OVLog.txt";
}

// A quit signal that found the engine thread waiting in a message box: the
// files a normal exit writes, from the platform's watcher thread.
void WriteSettingsOnQuit() {
    Trace("WriteSettingsOnQuit");
    if (gMainWindow) gMainWindow->WriteSettings();
}

}  // namespace

int ShowFaultReport(const std::string& text) {
    Trace("ShowFaultReport");
    plat::Options po;
    if (plat::Startup(po)) {
        plat::MessageBox(text, CMainWindow::kCaption, plat::MbKind::Error);
        plat::Shutdown();
    } else {
        plat::PrintError(std::string("[") + CMainWindow::kCaption + "] " + text);
    }
    return plat::kFaultExitCode;
}

void AddPathSeparator(std::string& path) {
    Trace("AddPathSeparator");
    char last = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSjisLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            last = 0;  // a double-byte character is never a separator
            ++i;
        } else {
            last = path[i];
        }
    }
    if (last != '/') path += '/';
}

bool InitApplication(const AppArgs& args) {
    Trace("InitApplication");
    gInstallPath = plat::InstallPath(args.gameDir);
    AddPathSeparator(gInstallPath);
    gIniPath = gInstallPath + "Novel.ini";
    plat::LocalTime t = plat::GetLocalTime();
    if (args.fixedStep) t = {};  // repeatable runs: fixed seed
    plat::SeedRandom(SeedFromTime(t));
    gMainWindow = std::make_unique<CMainWindowLocal>();
    gpMainWindow = gMainWindow.get();
    return gpMainWindow->Create(args.run);
}

void ExitApplication() {
    Trace("ExitApplication");
    gMainWindow.reset();
    gpMainWindow = &NullMainWindow();
}

namespace {
// Held from start-up to exit: one running instance per game folder.
std::unique_ptr<plat::InstanceLock> gInstanceLock;
// The message after a fatal error, for this run's folder.
std::string gFatal;
// An exception escaped the loop: the state is suspect.
bool gFaulted = false;
}  // namespace

bool BeginApplication(const AppArgs& args, int& exitCode) {
    plat::Options po;
    po.headless = args.headless;
    po.fixedStep = args.fixedStep;

    // Faults are final from here on; the log and the message join below.
    plat::InstallFaultHandler();
    // The system's requests to end (log-out, shutdown, Ctrl+C) end the game
    // as its own exit does.
    plat::CatchQuitSignals();
    gInstanceLock = std::make_unique<plat::InstanceLock>();
    const std::string folder = plat::InstallPath(args.gameDir);
    if (!gInstanceLock->Acquire(LockName(folder))) {
        // Not silent: the player learns why no window opens.
        plat::PrintError("novel: the game in " + folder + " is already running");
        gInstanceLock.reset();
        exitCode = 0;
        return false;
    }
    exitCode = -1;
    if (!plat::Startup(po)) {
        plat::PrintError("novel: no display (try --headless)");
        gInstanceLock.reset();
        return false;
    }
    if (!args.inputScript.empty()) {
        std::string error;
        if (!plat::LoadInputScript(args.inputScript, error)) {
            plat::PrintError("novel: " + args.inputScript + ": " + error);
            plat::Shutdown();
            gInstanceLock.reset();
            return false;
        }
    }
    if (!InitApplication(args)) {
        ExitApplication();
        plat::Shutdown();
        gInstanceLock.reset();
        return false;
    }
    InitTrace();
    // A fault writes the log from inside its handler, to a path made now,
    // and the message is shown by a fresh process (headless: written).
    SetTraceLogFolder(gInstallPath.c_str());
    plat::SetFaultHook(DumpTraceOnFault);
    gFatal = FatalText(gInstallPath);
    std::vector<std::string> report;
    if (!args.headless) report = {"/proc/self/exe", "--fault-report", gFatal};
    plat::SetFaultReport(std::string("[") + CMainWindow::kCaption + "] " + gFatal, report);
    plat::SetQuitHook(WriteSettingsOnQuit);
    gFaulted = false;
    exitCode = 0;
    return true;
}

bool StepApplication(int& exitCode) {
    Trace("StepApplication");
    bool running = true;
    std::string what;
    if (plat::RunGuarded([&] { running = PumpOnce(&exitCode); }, what)) return running;
    // An escaping exception (a fault never comes back here): the heap is
    // sound, so the log and the box go the ordinary way. Workers may still
    // trace: stop the ring, keep its memory.
    gFaulted = true;
    DumpTrace(gInstallPath.c_str(), true);
    plat::PrintError("novel: fatal: " + what);
    gpMainWindow->ErrorMsg("%s", gFatal.c_str());
    // The state is suspect: tear down under the guard too.
    std::string ignored;
    plat::RunGuarded([] { ExitApplication(); }, ignored);
    exitCode = -1;
    return false;
}

void EndApplication() {
    Trace("EndApplication");
    // After an escaped exception nothing more is torn down: the process only
    // leaves.
    if (gFaulted) return;
    DumpTrace(nullptr);
    ExitApplication();
    plat::Shutdown();
    gInstanceLock.reset();
}

int WinMain(const AppArgs& args) {
    int exitCode = 0;
    if (!BeginApplication(args, exitCode)) return exitCode;
    while (StepApplication(exitCode)) {
    }
    EndApplication();
    return exitCode;
}
