// novel-tool extract: copies one entry out of an archive (or folder), looked
// up exactly as the game looks it up.

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "Command.h"
#include "resource/ArchivePath.h"
#include "resource/FileJoin.h"

namespace fs = std::filesystem;

namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() != 3) return tool::Fail("extract: usage: extract ARCHIVE NAME OUT");
    CFileJoin join;
    if (!archive::OpenPath(join, args[0]))
        return tool::Fail("extract: " + args[0] + " is not a readable archive or folder");
    if (!join.Open(args[1].c_str())) return tool::Fail("extract: no entry \"" + args[1] + "\" in " + args[0]);
    const uint32_t size = join.GetSize();

    const fs::path out = args[2];
    const fs::path temp = out.string() + ".tmp";
    bool ok;
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return tool::Fail("extract: cannot create " + temp.string());
        std::vector<char> buffer(1 << 20);
        uint32_t left = size;
        ok = true;
        while (ok && left > 0) {
            const uint32_t n = std::min<uint32_t>(left, uint32_t(buffer.size()));
            // A short read or failed write stops the loop.
            ok = join.Read(buffer.data(), n) == n && file.write(buffer.data(), n);
            left -= n;
        }
        // The scope closes the stream before the rename, and bool(file) then catches close errors.
        join.Close();
        file.close();
        ok = ok && bool(file);
    }
    std::error_code ec;
    if (ok) fs::rename(temp, out, ec);
    // The temporary file is removed on any failure, so OUT keeps its previous content.
    if (!ok || ec) {
        fs::remove(temp, ec);
        return tool::Fail("extract: cannot copy \"" + args[1] + "\" to " + out.string());
    }
    return 0;
}

tool::Registrar r({"extract", "ARCHIVE NAME OUT", "copy one entry of an archive into the file OUT", &Run});

}  // namespace
