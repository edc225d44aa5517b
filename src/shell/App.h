#pragma once
// The process entry of the engine: single instance, start-up, the message
// loop with its catch-all, and the exit code.

#include <string>

#include "shell/MainWindowLocal.h"

struct AppArgs {
    std::string gameDir;       // --game
    bool headless = false;
    bool fixedStep = false;
    std::string inputScript;   // --input
    RunOptions run;
};

// Returns the process exit code: 0 normal end or another instance runs,
// -1 start-up failure or a fatal error.
int WinMain(const AppArgs& args);
// The message box after a fault, shown by a fresh process the fault handler
// starts (novel --fault-report TEXT); returns the exit code of a fault.
int ShowFaultReport(const std::string& text);
bool InitApplication(const AppArgs& args);
void ExitApplication();
// Appends the path separator when the last character is not one; a
// Shift-JIS lead byte and its trail byte count as one character.
void AddPathSeparator(std::string& path);
