// novel-tool mgd-encode: turns a PNG picture into an MGD file with raw, SGD
// or PNG pixel data and a sprite element list.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "Command.h"
#include "resource/DIBSprite.h"
#include "resource/MgdFormat.h"
#include "resource/Png.h"

namespace fs = std::filesystem;

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One "x y w h [a b]" line per element; blank lines and lines starting with
// '#' are skipped. K is 6 if any line has six values.
bool ReadElements(const std::string& path, std::vector<mgd::Element>& elements, int& k, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    k = 4;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::vector<long> values;
        long v;
        while (fields >> v) values.push_back(v);
        fields.clear();
        std::string extra;
        if ((values.size() != 4 && values.size() != 6) || (fields >> extra)) {
            error = path + ":" + std::to_string(number) + ": expected \"x y w h [a b]\"";
            return false;
        }
        for (long value : values)
            if (value < -32768 || value > 32767) {
                error = path + ":" + std::to_string(number) + ": value out of the 16-bit range";
                return false;
            }
        mgd::Element e;
        e.x = int16_t(values[0]);
        e.y = int16_t(values[1]);
        e.w = int16_t(values[2]);
        e.h = int16_t(values[3]);
        if (values.size() == 6) {
            e.a = int16_t(values[4]);
            e.b = int16_t(values[5]);
            k = 6;
        }
        elements.push_back(e);
    }
    if (elements.size() > 0xFFFF) {
        error = path + ": more than 65535 elements";
        return false;
    }
    return true;
}

int Run(const std::vector<std::string>& args) {
    mgd::Encoding encoding = mgd::kSgd;
    std::string elementsPath;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--encoding" && i + 1 < args.size()) {
            const std::string& e = args[++i];
            if (e == "raw") encoding = mgd::kRaw;
            else if (e == "sgd") encoding = mgd::kSgd;
            else if (e == "png") encoding = mgd::kPng;
            else return tool::Fail("mgd-encode: unknown encoding \"" + e + "\" (raw, sgd, png)");
        } else if (args[i] == "--elements" && i + 1 < args.size()) {
            elementsPath = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            return tool::Fail("mgd-encode: unknown or incomplete option " + args[i]);
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2)
        return tool::Fail("mgd-encode: usage: mgd-encode [--encoding raw|sgd|png] [--elements FILE] IN.png OUT.MGD");

    std::vector<uint8_t> file, rgba;
    int width = 0, height = 0;
    if (!ReadFile(rest[0], file)) return tool::Fail("mgd-encode: cannot read " + rest[0]);
    if (!pngio::DecodeRGBA(file, width, height, rgba)) return tool::Fail("mgd-encode: " + rest[0] + " is not a readable PNG");
    if (width > 0xFFFF || height > 0xFFFF || int64_t(width) * height > CDIBSprite::kMaxPixels)
        return tool::Fail("mgd-encode: " + rest[0] + " is too large for an MGD picture");

    std::vector<mgd::Element> elements;
    int k = 4;
    std::string error;
    if (!elementsPath.empty()) {
        if (!ReadElements(elementsPath, elements, k, error)) return tool::Fail("mgd-encode: " + error);
    } else {
        elements.push_back({0, 0, int16_t(width), int16_t(height), 0, 0});
    }

    const size_t count = size_t(width) * size_t(height);
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        pixels[i] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 24);
    }
    std::vector<uint8_t> data;
    if (!mgd::EncodePixels(encoding, pixels.data(), width, height, data))
        return tool::Fail("mgd-encode: cannot encode " + rest[0]);
    const std::vector<uint8_t> out = mgd::BuildFile(width, height, encoding, data, elements, k);

    const fs::path target = rest[1];
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        f.close();
        if (!f) {
            std::error_code ec;
            fs::remove(temp, ec);
            return tool::Fail("mgd-encode: cannot write " + target.string());
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return tool::Fail("mgd-encode: cannot write " + target.string());
    }
    return 0;
}

tool::Registrar r({"mgd-encode", "[--encoding raw|sgd|png] [--elements FILE] IN.png OUT.MGD",
                   "make an MGD picture (default SGD); elements: one \"x y w h [a b]\" line each", &Run});

}  // namespace
