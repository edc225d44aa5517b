/*
 * Measures the process's age and CPU time in milliseconds. The age compares the start time that
 * /proc/self/stat gives in clock ticks since boot against the boot-time clock. The CPU time comes
 * from the process CPU-time clock. Any step that fails gives 0.
 */
#include "platform/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace plat {

uint32_t ProcessAgeMs() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // Fields after the command name (which may hold spaces) start at ")".
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // Skipping ") " makes the first token field 3, so the loop's counter matches the field number
    // and stops at field 22, the start time.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    const long hz = sysconf(_SC_CLK_TCK);
    timespec boot {};
    // A start of 0 ticks is treated as unknown, so the age is 0 rather than the whole uptime.
    if (startTicks == 0 || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return 0;
    const long double nowMs = static_cast<long double>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    // For example, 500 ticks at 100 Hz gives a start of 5000 ms after boot.
    const long double startMs = static_cast<long double>(startTicks) * 1000 / hz;
    return nowMs > startMs ? static_cast<uint32_t>(nowMs - startMs) : 0;
}

uint32_t ProcessCpuMs() {
    timespec t {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

}  // namespace plat
