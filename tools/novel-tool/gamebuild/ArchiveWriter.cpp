/*
 * Builds a packed archive. Inputs are sorted with archive::CompareName and their sizes read from
 * disk, then archive::Layout turns names and sizes into the header bytes. The header and the file
 * contents are written in the same order to out + ".tmp", which is then renamed over out. On
 * failure the temporary file is removed and error names the file concerned.
 */
#include "gamebuild/ArchiveWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

// Copies exactly `size` bytes; a file shorter than its measured size fails.
bool CopyInto(std::ofstream& out, const std::string& path, uint64_t size) {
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

}  // namespace

bool WriteArchive(archive::Format format, const std::string& out, std::vector<ArchiveInput> inputs,
                  std::string& error) {
    if (inputs.empty()) {
        error = "no input files";
        return false;
    }
    // Sort the inputs into table order first, so that they stay paired with
    // the entries Layout returns (its sort is stable and finds them sorted).
    std::stable_sort(inputs.begin(), inputs.end(), [](const ArchiveInput& a, const ArchiveInput& b) {
        return archive::CompareName(a.name, b.name) < 0;
    });
    std::vector<archive::Entry> entries;
    for (const ArchiveInput& in : inputs) {
        std::error_code ec;
        // Sizes are measured once here, and the header is laid out from them.
        const uintmax_t size = fs::file_size(in.path, ec);
        if (ec) {
            error = "cannot read " + in.path;
            return false;
        }
        entries.push_back({in.name, uint64_t(size), 0});
    }
    std::vector<uint8_t> head;
    if (!archive::Layout(format, entries, head, error)) return false;

    const std::string temp = out + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot create " + temp;
            return false;
        }
        bool ok = bool(file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size())));
        // entries[i] belongs to inputs[i] only because of the sort above.
        for (size_t i = 0; ok && i < inputs.size(); ++i) {
            ok = CopyInto(file, inputs[i].path, entries[i].size);
            if (!ok) error = "cannot read " + inputs[i].path;
        }
        file.close();
        if (!ok || !file) {
            std::error_code ec;
            fs::remove(temp, ec);
            // Keeps the more specific "cannot read" message when an input failed.
            if (error.empty()) error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    // Replaces any existing archive only after the new one is complete.
    fs::rename(temp, out, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot write " + out;
        return false;
    }
    return true;
}

// Exact, case-sensitive match.
archive::Format FormatFromName(const std::string& name) {
    if (name == "fjsys") return archive::kFjsys;
    if (name == "sm2mpx10") return archive::kSm2Mpx10;
    if (name == "mgcfile") return archive::kMgcFile;
    return archive::kUnknown;
}

const char* FormatName(archive::Format format) {
    switch (format) {
    case archive::kFjsys: return "fjsys";
    case archive::kSm2Mpx10: return "sm2mpx10";
    case archive::kMgcFile: return "mgcfile";
    default: return "unknown";
    }
}

}  // namespace gamebuild
