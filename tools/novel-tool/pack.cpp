// novel-tool pack: writes an archive in one of the three formats, its table
// sorted in the order the engine's binary search expects.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Command.h"
#include "resource/ArchiveFormat.h"

namespace fs = std::filesystem;

namespace {

struct Input {
    archive::Entry entry;
    fs::path path;
};

bool AddInput(const fs::path& path, std::vector<Input>& inputs, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(path, ec)) {
            if (item.is_regular_file(ec)) {
                files.push_back(item.path());
            } else {
                // Archives are flat: a subfolder would silently go missing.
                error = "folder " + path.string() + " holds " + item.path().filename().string() +
                        ", which is not a file (archives are flat)";
                return false;
            }
        }
        if (ec) {
            error = "cannot read folder " + path.string();
            return false;
        }
        for (const fs::path& file : files)
            if (!AddInput(file, inputs, error)) return false;
        return true;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = "no such file: " + path.string();
        return false;
    }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return false;
    }
    inputs.push_back({{path.filename().string(), uint64_t(size), 0}, path});
    return true;
}

bool CopyInto(std::ofstream& out, const fs::path& path, uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> buffer(1 << 20);
    uint64_t left = size;
    while (left > 0) {
        const std::streamsize n = std::streamsize(std::min<uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), n)) return false;
        if (!out.write(buffer.data(), n)) return false;
        left -= uint64_t(n);
    }
    return true;
}

int Run(const std::vector<std::string>& args) {
    archive::Format format = archive::kFjsys;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 >= args.size()) return tool::Fail("pack: --format needs a value");
            const std::string& f = args[++i];
            if (f == "fjsys") format = archive::kFjsys;
            else if (f == "sm2mpx10") format = archive::kSm2Mpx10;
            else if (f == "mgcfile") format = archive::kMgcFile;
            else return tool::Fail("pack: unknown format \"" + f + "\" (fjsys, sm2mpx10, mgcfile)");
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() < 2) return tool::Fail("pack: usage: pack [--format fjsys|sm2mpx10|mgcfile] OUT INPUT...");
    const fs::path out = rest[0];

    std::vector<Input> inputs;
    std::string error;
    for (size_t i = 1; i < rest.size(); ++i)
        if (!AddInput(rest[i], inputs, error)) return tool::Fail("pack: " + error);
    if (inputs.empty()) return tool::Fail("pack: no input files");

    // Sort the inputs into table order first, so that they stay paired with
    // the entries Layout returns (its sort is stable and finds them sorted).
    std::stable_sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) {
        return archive::CompareName(a.entry.name, b.entry.name) < 0;
    });
    std::vector<archive::Entry> entries;
    for (const Input& in : inputs) entries.push_back(in.entry);
    std::vector<uint8_t> head;
    if (!archive::Layout(format, entries, head, error)) return tool::Fail("pack: " + error);
    std::vector<const Input*> ordered;
    for (const Input& in : inputs) ordered.push_back(&in);

    // Write beside the target and rename, so a failed run leaves no half archive.
    const fs::path temp = out.string() + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return tool::Fail("pack: cannot create " + temp.string());
        bool ok = bool(file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size())));
        for (size_t i = 0; ok && i < ordered.size(); ++i) {
            ok = CopyInto(file, ordered[i]->path, entries[i].size);
            if (!ok) error = "cannot read " + ordered[i]->path.string();
        }
        file.close();
        if (!ok || !file) {
            std::error_code ec;
            fs::remove(temp, ec);
            return tool::Fail("pack: " + (error.empty() ? "cannot write " + temp.string() : error));
        }
    }
    std::error_code ec;
    fs::rename(temp, out, ec);
    if (ec) {
        fs::remove(temp, ec);
        return tool::Fail("pack: cannot write " + out.string());
    }
    return 0;
}

tool::Registrar r({"pack", "[--format fjsys|sm2mpx10|mgcfile] OUT INPUT...",
                   "write an archive of the input files (folders add the files in them)", &Run});

}  // namespace
