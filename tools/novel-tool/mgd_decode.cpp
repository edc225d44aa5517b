// novel-tool mgd-decode: reads an MGD picture with the engine's own sprite
// reader and writes the decoded surface as an 8-bit RGBA PNG; prints the
// sprite elements, one "x y w h a b" line each.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Command.h"
#include "resource/DIBSprite.h"
#include "resource/FileJoin.h"
#include "resource/Png.h"

namespace fs = std::filesystem;

namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() != 2) return tool::Fail("mgd-decode: usage: mgd-decode IN.MGD OUT.png");
    const fs::path in = args[0];
    if (!fs::is_regular_file(in)) return tool::Fail("mgd-decode: no such file: " + args[0]);

    // The picture's folder serves as a folder-mode archive, so the file goes
    // through exactly the path the game's pictures take.
    std::string folder = in.parent_path().string();
    folder = folder.empty() ? "./" : folder + "/";
    CFileJoin join;
    if (!join.Initialize(folder.c_str(), "", nullptr)) return tool::Fail("mgd-decode: cannot read " + folder);
    CDIBSprite sprite;
    if (!sprite.Read(&join, in.filename().string().c_str()))
        return tool::Fail("mgd-decode: " + args[0] + " is not a readable MGD picture");

    const int width = sprite.GetWidth(), height = sprite.GetHeight();
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> rgba(count * 4);
    const uint32_t* pixels = sprite.GetBits();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    std::vector<uint8_t> png;
    if (!pngio::EncodeRGBA(rgba.data(), width, height, png)) return tool::Fail("mgd-decode: cannot encode the PNG");

    const fs::path target = args[1];
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        f.close();
        if (!f) {
            std::error_code ec;
            fs::remove(temp, ec);
            return tool::Fail("mgd-decode: cannot write " + target.string());
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return tool::Fail("mgd-decode: cannot write " + target.string());
    }

    std::string text;
    for (int i = 0; i < sprite.GetElementCount(); ++i) {
        const CDIBSprite::Element e = sprite.GetElement(i);
        text += std::to_string(e.x) + ' ' + std::to_string(e.y) + ' ' + std::to_string(e.w) + ' ' +
                std::to_string(e.h) + ' ' + std::to_string(e.a) + ' ' + std::to_string(e.b) + '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : tool::Fail("mgd-decode: cannot write the element list");
}

tool::Registrar r({"mgd-decode", "IN.MGD OUT.png",
                   "decode an MGD picture to an RGBA PNG and print its elements (x y w h a b)", &Run});

}  // namespace
