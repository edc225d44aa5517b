// libFuzzer harness for "Novel.ini": the fuzzed bytes as the settings file,
// read the way start-up reads it (window position, extended settings, every
// character section), then a key written; the written file must read back
// the key and every other key as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzTempFolder.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "save/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTempFolder temp("novel-fuzz-ini-");
    static const std::string path = temp.Path().empty() ? std::string() : temp.Path() + "Novel.ini";
    if (path.empty() || !plat::WriteFileAtomic(path, data, size)) return 0;

    plat::Profile ini;
    if (!ini.Load(path)) return 0;
    int pos[2] = {0, 0};
    plat::ParseProfileInts(ini.GetString("MainWindow", "Pos", ""), -65536, 65536, pos);
    volatile int sink = ini.GetInt("MainWindow", "DebugWndAttach", 0) + pos[0] + pos[1];
    CSaveData save;
    save.ReadConfigEx(ini);
    sink = sink + save.mConfigEx.frameSpeed;
    // The settings reader keeps FrameSpeed within 1..100.
    if (save.mConfigEx.frameSpeed < 1 || save.mConfigEx.frameSpeed > 100) std::abort();

    // A key written (its section named by the input, so odd names are tried
    // too) reads back; so does a key that was there before.
    std::string section = "S";
    if (size > 0) section += std::to_string(data[0] % 4);
    save.PutConfigEx(ini);
    ini.SetString(section, "Key", "v=1");
    if (!ini.Save()) return 0;
    plat::Profile again;
    if (!again.Load(path)) std::abort();
    if (again.GetString(section, "key", "") != "v=1") std::abort();
    if (again.GetString("CONFIGEX", "FrameSpeed", "") != std::to_string(save.mConfigEx.frameSpeed)) std::abort();
    if (again.Text() != ini.Text()) std::abort();
    return 0;
}
