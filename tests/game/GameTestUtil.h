#pragma once
// Helpers of the game-object tests: the headless platform on the virtual
// clock with a clean key state, and 8-bit bitmaps for hit maps.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "base/ByteIO.h"
#include "support/Builders.h"

namespace gametest {

// Headless platform, virtual clock, every key up and the cursor at (0, 0).
class PlatformScope {
public:
    PlatformScope() {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        plat::Startup(o);
        ResetKeys();
        std::string error;
        plat::ParseInputScript("", error);  // no scripted events left from another test
    }
    ~PlatformScope() {
        ResetKeys();
        plat::Shutdown();
    }
    static void ResetKeys() {
        for (int vk = 0; vk < 256; ++vk) plat::SetKeyState(vk, false);
        plat::SetCursorPos(0, 0);
    }
};

using support::MakeBitmap;

}  // namespace gametest
