#pragma once
// What the processor offers the picture code beyond its build's baseline.

namespace plat {

// The processor runs AVX2 instructions (x86-64 desktops; never WebAssembly).
bool CpuHasAvx2();

}  // namespace plat
