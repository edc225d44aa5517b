/*
 * Asks the running processor, through compiler builtins, whether it supports AVX2.
 */
#include "platform/Cpu.h"

namespace plat {

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace plat
