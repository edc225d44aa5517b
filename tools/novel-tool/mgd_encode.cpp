// novel-tool mgd-encode: turns a PNG picture into an MGD file with raw, SGD
// or PNG pixel data and a sprite element list.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Command.h"
#include "gamebuild/PictureEncode.h"

namespace fs = std::filesystem;

namespace {

// The whole file is read in binary mode. Reaching the end is normal; only bad() counts as a read
// error.
bool ReadFile(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Run(const std::vector<std::string>& args) {
    // SGD is used unless --encoding says otherwise.
    mgd::Encoding encoding = mgd::kSgd;
    std::string elementsPath;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option takes the next argument as its value only when one follows. A trailing
        // "--encoding" falls through to the unknown-or-incomplete error.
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
            // Arguments that are not options are kept in order: the input PNG first, then the
            // output.
            rest.push_back(args[i]);
        }
    }
    // For example, "--encoding png a.png A.MGD" leaves rest as {a.png, A.MGD}.
    if (rest.size() != 2)
        return tool::Fail("mgd-encode: usage: mgd-encode [--encoding raw|sgd|png] [--elements FILE] IN.png OUT.MGD");

    std::string png, elementsText, error;
    if (!ReadFile(rest[0], png)) return tool::Fail("mgd-encode: cannot read " + rest[0]);
    // The elements file is optional. Without it, elementsText stays empty and the empty path is
    // passed on.
    if (!elementsPath.empty() && !ReadFile(elementsPath, elementsText))
        return tool::Fail("mgd-encode: cannot read " + elementsPath);
    std::vector<uint8_t> out;
    // The span only views the string's bytes, so `png` must stay alive through EncodePicture.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    if (!gamebuild::EncodePicture(rest[0], bytes, encoding, elementsPath, elementsText, out, error))
        return tool::Fail("mgd-encode: " + error);

    const fs::path target = rest[1];
    // The temporary file sits next to the target, so the rename below stays within one folder.
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        // The file is closed before the check, so errors that appear when the data is flushed are
        // caught too.
        f.close();
        if (!f) {
            std::error_code ec;
            // The partial temporary file is removed. The error_code overload keeps a failed
            // removal from throwing.
            fs::remove(temp, ec);
            return tool::Fail("mgd-encode: cannot write " + target.string());
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return tool::Fail("mgd-encode: cannot write " + target.string());
    }
    return 0;
}

// Registered at static initialization, like the other commands, so main can find it by name.
tool::Registrar r({"mgd-encode", "[--encoding raw|sgd|png] [--elements FILE] IN.png OUT.MGD",
                   "make an MGD picture (default SGD); elements: one \"x y w h [a b]\" line each", &Run});

}  // namespace
