// libFuzzer harness for saved games and "CONFIG.SAV": the first byte picks
// the reader, the rest is the file. A file that loads is written again; that
// image must load and write back byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "FuzzTempFolder.h"
#include "platform/File.h"
#include "save/SaveData.h"
#include "shell/MainWindowLocal.h"

namespace {

bool Load(CSaveData& save, bool config, std::span<const uint8_t> file) {
    return config ? save.LoadConfigImage(file) : save.LoadGameImage(file);
}

std::vector<uint8_t> Build(const CSaveData& save, bool config) {
    return config ? save.BuildConfigFile() : save.BuildGameFile();
}

// A fresh save data object over an empty installation folder. The null main
// window's players have no sound device: they play nothing and read nothing,
// so every written image holds no music or effect records.
bool Fresh(CSaveData& save) { return save.Initialize(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTempFolder temp("novel-fuzz-save-");
    static const bool ready = [] {
        gInstallPath = temp.Path();  // no SAVE folder inside: every start has defaults
        gIniPath = temp.Path() + "Novel.ini";
        return !temp.Path().empty();
    }();
    if (!ready || size < 1) return 0;
    const bool config = data[0] & 1;
    const std::span<const uint8_t> file(data + 1, size - 1);

    CSaveData first;
    if (!Fresh(first) || !Load(first, config, file)) return 0;
    const std::vector<uint8_t> image = Build(first, config);

    CSaveData second;
    if (!Fresh(second)) return 0;
    if (!Load(second, config, image)) std::abort();  // a written file must load
    if (Build(second, config) != image) std::abort();  // and write back the same
    return 0;
}
