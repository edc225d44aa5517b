#include "TestUtil.h"

#include "support/ScenarioFile.h"

#include <sys/wait.h>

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
    std::string cmd = commandLine + " >" + tmp / "out" + " 2>" + tmp / "err";
    int status = std::system(cmd.c_str());
    RunResult r;
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = ReadFile(tmp / "out");
    r.err = ReadFile(tmp / "err");
    return r;
}

std::string BinPath(const std::string& name) { return std::string(NOVEL_BIN_DIR) + "/" + name; }

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

}  // namespace testutil
