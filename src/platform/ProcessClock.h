#pragma once
// Clocks of the process itself, for start-up profiles: its age counts from
// the kernel's start time of the process, so loading the shared libraries
// before main counts too; its CPU time sums every thread.

#include <cstdint>

namespace plat {

// Milliseconds since the process was started (the start is known to one
// clock tick, usually 10 ms); 0 when the system does not say.
uint32_t ProcessAgeMs();
// CPU milliseconds used by all threads of the process so far.
uint32_t ProcessCpuMs();

}  // namespace plat
