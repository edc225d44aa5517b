// WebAssembly's vectors are 128 bits wide: the SSE2 row loops (translated
// to them) are the best there is.

#include "platform/Cpu.h"

namespace plat {

bool CpuHasAvx2() { return false; }

}  // namespace plat
