#pragma once
// Small helpers shared by the tests: temporary folders, files, and runs of the
// engine's executables.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testutil {

using TempDir = support::TempDir;

void WriteFile(const std::string& path, const std::string& data);
void WriteFile(const std::string& path, const std::vector<uint8_t>& data);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);

// A game folder with the six archives as empty folders and no settings.
void MakeEmptyGame(const std::string& dir);

struct RunResult {
    int exitCode = -1;  // as the shell sees it (0..255); -1 if it did not exit normally
    std::string out;    // standard output
    std::string err;    // standard error
};
// Runs a command line through /bin/sh, capturing both streams.
RunResult Run(const std::string& commandLine);
// A process started without a shell, known by its id: it is waited for and,
// when still running at the end, killed by that id (never by name).
// Standard output and error go to files read afterwards.
class Child {
public:
    // argv[0] is the program's path; `env` ("NAME=value") adds to this
    // process's environment. Pid() is -1 when the start failed.
    explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    int Pid() const { return mPid; }
    // Waits up to `ms` milliseconds; true once the process has ended.
    bool Wait(int ms);
    // Sends `sig` to the process by its id (while it runs).
    void Signal(int sig);
    // SIGKILL by id and the wait for its end.
    void Kill();
    int ExitCode() const;    // 0..255; -1 while running or after a signal
    int TermSignal() const;  // the signal that ended it, or 0
    std::string Out() const { return ReadFile(mTmp / "out"); }
    std::string Err() const { return ReadFile(mTmp / "err"); }

private:
    TempDir mTmp;
    int mPid = -1;
    int mStatus = 0;
    bool mEnded = false;
};

// An X display of the test's own: Xvfb started with -displayfd on a free
// display number and ended by its id when the object goes. Name() is ":N",
// or empty when Xvfb is not installed or did not start.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& Name() const { return mName; }

private:
    std::unique_ptr<Child> mServer;
    std::string mName;
};

// Path of a built executable or library in the build folder.
std::string BinPath(const std::string& name);
// Shell-quotes one argument.
std::string Quote(const std::string& arg);

}  // namespace testutil
