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
// -1 start-up failure or a fatal error. Begin, steps until the loop ends, End.
int WinMain(const AppArgs& args);
// The message box after a fault, shown by a fresh process the fault handler
// starts (novel --fault-report TEXT); returns the exit code of a fault.
int ShowFaultReport(const std::string& text);
// Start-up: single instance, the platform layer, scripted input, the main
// window. False when the loop must not run; `exitCode` is then the process's.
bool BeginApplication(const AppArgs& args, int& exitCode);
// One pass of the message loop under the crash guard. False when the loop has
// ended: `exitCode` holds the quit code, or -1 after a fault (reported, the
// window torn down).
bool StepApplication(int& exitCode);
// After the loop: the trace, the main window and the platform layer go.
void EndApplication();
bool InitApplication(const AppArgs& args);
void ExitApplication();
// Appends the path separator when the last character is not one; a
// Shift-JIS lead byte and its trail byte count as one character.
void AddPathSeparator(std::string& path);
