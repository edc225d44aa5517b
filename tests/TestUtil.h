#pragma once
// Small helpers shared by the tests: temporary folders, files, and runs of the
// engine's executables.

#include <cstdint>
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
// Path of a built executable or library in the build folder.
std::string BinPath(const std::string& name);
// Shell-quotes one argument.
std::string Quote(const std::string& arg);

}  // namespace testutil
