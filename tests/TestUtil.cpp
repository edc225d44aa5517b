/*
 * Gives the tests file helpers, shell runs that capture both output streams, and processes known
 * by their id. Run passes a command line to the shell and sends its streams to files in a
 * temporary folder. Child starts a program without a shell, with its output and error written to
 * files in its own TempDir. Wait polls until the process ends, and ExitCode and TermSignal mean
 * something only after a Wait has seen that end. VirtualDisplay runs Xvfb as a Child and takes the
 * display number from the server's first line of output.
 */
#include "TestUtil.h"

#include "support/ScenarioFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testutil {

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), std::streamsize(data.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

void MakeDir(const std::string& path) { std::filesystem::create_directories(path); }

void MakeEmptyGame(const std::string& dir) {
    for (const char* a : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"}) MakeDir(dir + a);
    // The game starts on its first scenario "START": here one that waits for ever.
    snrtest::File start;
    start.Cmd(7, snrtest::Params().Num(-1));  // ATIMES -1: only input ends the wait
    start.Cmd(8, snrtest::Params().Num(1).Var(0).Var(1).Var(2).Var(3).Var(4));  // AWAIT
    WriteFile(dir + "MSD/START.MSD", start.Bytes());
}

RunResult Run(const std::string& commandLine) {
    TempDir tmp;
    // The command line reaches the shell unchanged, so each argument that may hold spaces or
    // quotes needs Quote.
    std::string cmd = commandLine + " >" + tmp / "out" + " 2>" + tmp / "err";
    int status = std::system(cmd.c_str());
    RunResult r;
    // exitCode stays -1 when system itself fails or the command ended by a signal.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = ReadFile(tmp / "out");
    r.err = ReadFile(tmp / "err");
    return r;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<std::string> envText;
    // The added `env` entries come after this process's own, and none of the own entries are
    // removed.
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    // posix_spawn takes non-const pointers; the strings stay alive in argv and envText until the
    // spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = mTmp / "out", err = mTmp / "err";
    // The child opens these files as its descriptors 1 and 2 before the program starts; its
    // standard input is inherited.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // args[0] is used as a path with no PATH search; on failure mPid stays -1, and Wait, Signal
    // and Kill then do nothing.
    if (!argv.empty() && posix_spawn(&pid, args[0], &files, nullptr, args.data(), envp.data()) == 0) mPid = pid;
    posix_spawn_file_actions_destroy(&files);
}

Child::~Child() { Kill(); }

bool Child::Wait(int ms) {
    if (mPid < 0 || mEnded) return mEnded;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const pid_t r = waitpid(mPid, &mStatus, WNOHANG);
        // A waitpid error also counts as an end, so Wait cannot loop on a process that can no
        // longer be waited for.
        if (r == mPid || r < 0) {
            mEnded = true;
            return true;
        }
        // The deadline is checked after a poll, so Wait(0) polls exactly once.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Child::Signal(int sig) {
    if (mPid > 0 && !mEnded) kill(mPid, sig);
}

void Child::Kill() {
    if (mPid < 0 || mEnded) return;
    kill(mPid, SIGKILL);
    // The wait after SIGKILL reaps the process, so no zombie is left behind.
    Wait(10000);
}

int Child::ExitCode() const { return mEnded && WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1; }

int Child::TermSignal() const { return mEnded && WIFSIGNALED(mStatus) ? WTERMSIG(mStatus) : 0; }

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    const std::string server = "/usr/bin/Xvfb";
    // Without the server, mServer stays null, Name() stays empty and the destructor has nothing to
    // end.
    if (access(server.c_str(), X_OK) != 0) return;
    // -displayfd 1: the server picks a free display and writes its number.
    mServer = std::make_unique<Child>(
        std::vector<std::string>{server, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    if (mServer->Pid() <= 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop gives up when the server exits or 10 seconds pass, leaving the name empty.
    while (std::chrono::steady_clock::now() < until && !mServer->Wait(0)) {
        const std::string out = mServer->Out();
        // Only a whole line is taken, so a number still being written is not read in part; output
        // "5\n" gives ":5".
        if (out.find('\n') != std::string::npos) {
            mName = ":" + out.substr(0, out.find('\n'));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (!mServer) return;
    mServer->Signal(SIGTERM);
    // SIGTERM lets the server end on its own; SIGKILL follows after 3 seconds.
    if (!mServer->Wait(3000)) mServer->Kill();
}

std::string BinPath(const std::string& name) { return std::string(NOVEL_BIN_DIR) + "/" + name; }

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        // A quote ends the quoted run, adds an escaped quote and opens a new run: it's becomes
        // 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

}  // namespace testutil
