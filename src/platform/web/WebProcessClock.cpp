// The process's age on the web is the page's: from the moment the browser
// began loading it, download of the engine and the game included.

#include "platform/ProcessClock.h"

#include <time.h>

#include "platform/web/WebPage.h"

namespace plat {

uint32_t ProcessAgeMs() { return uint32_t(novel_web_page_time()); }

uint32_t ProcessCpuMs() {
    timespec t {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

}  // namespace plat
