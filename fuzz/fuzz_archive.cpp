// libFuzzer harness: the archive reader on arbitrary files. The input is
// written as an archive file, opened, listed, and every entry is read whole
// and through the multi-open calls.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/File.h"
#include "resource/FileJoin.h"

namespace {

std::string Folder() {
    static std::string folder = [] {
        // Memory-backed when possible: every run writes the input as a file.
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/novel-fuzz-archive-XXXXXX";
            if (mkdtemp(pattern.data())) return pattern + "/";
        }
        return std::string("/tmp/");
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = Folder();
    {
        // A plain write: the atomic one flushes to disk and would slow the run a hundredfold.
        plat::File f;
        if (!f.Open(folder + "DATA", plat::File::Mode::CreateAlways) || f.Write(data, size) != size) return 0;
    }
    CFileJoin join;
    if (!join.Initialize(folder.c_str(), "DATA", ".DAT")) return 0;
    std::vector<uint8_t> whole;
    int n = 0;
    for (const CFileJoin::EntryInfo& e : join.ListEntries()) {
        if (++n > 64) break;
        // Every data range was checked when the archive was opened, so an entry
        // that is found (names with a dot are looked up as they are; a table may
        // hold the same name twice) must also read completely.
        const bool found = join.ReadWhole(e.name.c_str(), whole);
        if (!e.name.empty() && e.name.size() < 260 && e.name.find('.') != std::string::npos && !found) abort();
        const uint32_t token = join.OpenMulti(e.name.c_str());
        if (!token) continue;
        auto handle = join.GetHandleMulti(token);
        uint8_t b;
        if (handle && join.GetSizeMulti(token)) {
            if (!handle->ReadAt(join.GetBeginOffsetMulti64(token), &b, 1)) abort();
        }
    }
    join.Open("MISSING");
    join.Open("a");
    return 0;
}
