// novel-tool list: one line per entry, "NAME SIZE OFFSET", in table order,
// read through the engine's own archive reader.

#include <cstdio>

#include "Command.h"
#include "resource/ArchivePath.h"
#include "resource/FileJoin.h"

namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() != 1) return tool::Fail("list: usage: list ARCHIVE");
    CFileJoin join;
    if (!archive::OpenPath(join, args[0]))
        return tool::Fail("list: " + args[0] + " is not a readable archive or folder");
    std::string text;
    for (const CFileJoin::EntryInfo& e : join.ListEntries()) {
        text += e.name;
        text += ' ';
        text += std::to_string(e.size);
        text += ' ';
        text += std::to_string(e.offset);
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : tool::Fail("list: cannot write the listing");
}

tool::Registrar r({"list", "ARCHIVE", "print NAME SIZE OFFSET for every entry, in table order", &Run});

}  // namespace
