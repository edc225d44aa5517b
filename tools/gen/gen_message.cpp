// Deterministic generator of the message window's parts "GAME_P"
// (background, the twelve buttons in their states, the wait icon). The name
// plates are drawn by novel-tool build from games/demo/names/NAME_P.txt.
//
//   gen_message MGD_DIR
//
// Labels are drawn in the game's font through the engine's own glyph drawing;
// the pictures are written as MGD files (PNG data). The part numbers match
// games/demo/scenario/MESWND.txt.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "art/MessageArt.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "resource/MgdFormat.h"

namespace {

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

bool WriteMgd(const std::string& dir, const std::string& name, bool drawn, const art::ArtPicture& picture) {
    std::vector<uint8_t> file;
    if (!drawn || !art::ToMgd(picture, file)) return false;
    if (!WriteFileBytes(dir + "/" + name + ".MGD", file)) return false;
    std::printf("%s %dx%d %zu bytes\n", name.c_str(), picture.width, picture.height, file.size());
    return true;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_message MGD_DIR\n");
        return 2;
    }
    art::EnsureFonts();
    art::ArtPicture parts;
    const bool ok = WriteMgd(argv[1], "GAME_P", art::DrawGameParts(art::Theme::Classic(), nullptr, parts), parts);
    plat::Shutdown();
    if (!ok) {
        std::fprintf(stderr, "gen_message: failed\n");
        return 1;
    }
    return 0;
}
