// libFuzzer harness for the --input script parser: arbitrary text, then the
// parsed events applied frame by frame as a run would apply them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        return plat::Startup(o);
    }();
    if (!started) return 0;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!plat::ParseInputScript(text, error)) return 0;
    for (uint32_t frame = 1; frame <= 64; ++frame) plat::BeginInputFrame(frame);
    // A script may name any frame: the last one is applied too.
    plat::BeginInputFrame(UINT32_MAX);
    plat::Message m;
    while (plat::PeekMessage(m)) {
    }
    // Nothing of this input may reach the next one.
    plat::ParseInputScript("", error);
    return 0;
}
