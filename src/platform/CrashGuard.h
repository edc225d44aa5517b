#pragma once
// The fault handler: a processor fault (segmentation fault, bus error,
// arithmetic fault, illegal instruction) or an abort on any thread ends the
// process; nothing returns into the frame loop. The heap, its locks and the
// engine's state may all be broken by then, so the handler takes
// async-signal-safe steps only:
//   1. arms a watchdog alarm, so a step that blocks (the log on a stalled
//      mount) still ends the process;
//   2. calls the hook (the crash log, written with plain system calls);
//   3. writes "novel: fatal: signal N (name)" to standard error;
//   4. replaces the process with the report command prepared at start
//      (execve: a fresh process, whose heap is sound, shows the message), or
//      without one, or when it cannot start, writes the prepared message to
//      standard error and ends with _exit(kFaultExitCode).
// A second fault on the same thread while the handler runs (inside the
// hook, say) goes straight to _exit; a fault on another thread meanwhile
// waits for the first to end the process.

#include <string>
#include <vector>

namespace plat {

constexpr int kFaultExitCode = 255;

// Step 2 of the handler; null for none.
using FaultHook = void (*)();
void SetFaultHook(FaultHook hook);

// Copies the message and the report command (the program's path, then its
// arguments; empty for none) into fixed storage now, so the handler needs no
// memory. False, and neither kept, when they do not fit.
bool SetFaultReport(const std::string& message, const std::vector<std::string>& command);

// Installs the handler for the whole process and an alternate signal stack
// for the calling thread (the main thread; call from no other), so a stack
// overflow on it is caught too.
void InstallFaultHandler();

}  // namespace plat
