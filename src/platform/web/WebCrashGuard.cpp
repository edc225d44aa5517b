// Faults on the web: WebAssembly has no processor faults to catch (an
// invalid access or an abort stops the whole program, and the page shows
// that it ended), so there is no handler to install, and the guard only
// turns a C++ exception escaping the guarded call into a result.

#include <exception>

#include "platform/CrashGuard.h"
#include "platform/Platform.h"

namespace plat {

void SetFaultHook(FaultHook) {}

bool SetFaultReport(const std::string&, const std::vector<std::string>&) { return true; }

void InstallFaultHandler() {}

bool RunGuarded(const std::function<void()>& fn, std::string& what) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        what = std::string("exception: ") + e.what();
    } catch (...) {
        what = "unknown exception";
    }
    return false;
}

}  // namespace plat
