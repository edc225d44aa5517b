#pragma once
// The trace ring's crash log written from inside a fault handler (the ring
// itself is in base/Trace.h).

// Names the folder (ending in a separator) that receives "OVLog.txt" after a
// fault, built now into a fixed buffer so that the fault needs no memory.
// False (and no log on a fault) when the path does not fit.
bool SetTraceLogFolder(const char* folder);

// The fatal path inside a fault handler, before anything else: stops the ring
// and writes the same "OVLog.txt" as DumpTrace with plain writes, allocating
// nothing and taking no lock, so a fault inside the allocator or under a lock
// still leaves its log. Keeps the ring's memory.
void DumpTraceOnFault();
