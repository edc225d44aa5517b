// libFuzzer harness for hit maps: the fuzzed bytes as a hit-map file of a
// DATA folder, read through the input object as a screen reads it, and
// looked up at points across the screen and beyond it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzTempFolder.h"
#include "game/Input.h"
#include "platform/File.h"
#include "platform/Platform.h"
#include "resource/FileJoin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTempFolder temp("novel-fuzz-hitmap-");
    static const std::string folder = [] {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        if (!plat::Startup(o) || temp.Path().empty()) return std::string();
        plat::CreateFolder(temp.Path() + "DATA");
        return temp.Path();
    }();
    if (folder.empty() || !plat::WriteFileAtomic(folder + "DATA/MAP.BMP", data, size)) return 0;
    CFileJoin join;
    if (!join.Initialize(folder.c_str(), "DATA", ".DAT")) return 0;
    CInput input;
    if (!input.Initialize(&join)) return 0;
    volatile int32_t sink = 0;
    for (int32_t y = -1; y <= 600; y += 67)
        for (int32_t x = -1; x <= 800; x += 89) sink = sink + input.GetHitMapNo("MAP.BMP", x, y);
    sink = sink + input.GetHitMapNo("MAP.BMP", 799, 599) + input.GetHitMapNo("MAP.BMP", 0, 0);
    return 0;
}
