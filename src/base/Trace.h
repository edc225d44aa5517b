#pragma once
// The execution trace: a ring of the last 256 method names that ran, written
// to "OVLog.txt" only when an unexpected failure ends the program. Every
// method starts with Trace("Class::Method").

#include <string>

bool InitTrace();
void Trace(const char* name);
// Stops the ring; with a folder (ending in a separator) writes "OVLog.txt"
// there first. Frees the ring unless `keepMemory` (the fatal path, where a
// worker thread may still be writing a slot).
bool DumpTrace(const char* folder, bool keepMemory = false);
// For tests: the write index (-1 while the ring is absent).
int TraceWriteIndex();
