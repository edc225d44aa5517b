#pragma once
// The fault hook of the crash guard (plat::RunGuarded in Platform.h).

namespace plat {

// Called first by the fault handler of RunGuarded, on the faulting thread and
// before control goes back to the guard: only async-signal-safe work (no
// allocation, no lock). A fault inside the hook skips it. Null for none.
using FaultHook = void (*)();
void SetFaultHook(FaultHook hook);

}  // namespace plat
