// novel-tool pack: writes an archive in one of the three formats, its table
// sorted in the order the engine's binary search expects.

#include <filesystem>
#include <system_error>

#include "Command.h"
#include "gamebuild/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

// Turns one command-line path into archive entries: a folder adds each regular file directly
// inside it, in whatever order the directory iterator yields, and a plain file adds one entry
// named by its file name alone and read from its full path.
bool AddInput(const fs::path& path, std::vector<gamebuild::ArchiveInput>& inputs, std::string& error) {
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
        // A folder that cannot be opened gives an empty listing with ec set, so this check turns
        // it into an error instead of adding nothing.
        if (ec) {
            error = "cannot read folder " + path.string();
            return false;
        }
        // Files are gathered first and added afterwards, so a folder holding a subfolder is
        // refused before any of its files are added.
        for (const fs::path& file : files)
            if (!AddInput(file, inputs, error)) return false;
        return true;
    }
    if (!fs::is_regular_file(path, ec)) {
        error = "no such file: " + path.string();
        return false;
    }
    inputs.push_back({path.filename().string(), path.string()});
    return true;
}

// Options may come anywhere; what remains is OUT, then the inputs, and the format stays fjsys
// unless --format names another. For example "pack a.arc --format mgcfile bg" writes a.arc in
// mgcfile form from bg.
int Run(const std::vector<std::string>& args) {
    archive::Format format = archive::kFjsys;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 >= args.size()) return tool::Fail("pack: --format needs a value");
            const std::string& f = args[++i];
            format = gamebuild::FormatFromName(f);
            if (format == archive::kUnknown)
                return tool::Fail("pack: unknown format \"" + f + "\" (fjsys, sm2mpx10, mgcfile)");
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() < 2) return tool::Fail("pack: usage: pack [--format fjsys|sm2mpx10|mgcfile] OUT INPUT...");

    std::vector<gamebuild::ArchiveInput> inputs;
    std::string error;
    // Index 0 of rest is the output, so inputs start at 1; the first bad input stops the command
    // before anything is written.
    for (size_t i = 1; i < rest.size(); ++i)
        if (!AddInput(rest[i], inputs, error)) return tool::Fail("pack: " + error);
    if (!gamebuild::WriteArchive(format, rest[0], std::move(inputs), error)) return tool::Fail("pack: " + error);
    return 0;
}

tool::Registrar r({"pack", "[--format fjsys|sm2mpx10|mgcfile] OUT INPUT...",
                   "write an archive of the input files (folders add the files in them)", &Run});

}  // namespace
