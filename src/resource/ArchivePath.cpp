/*
 * Turns one path into the folder, name and default extension that CFileJoin::Initialize takes.
 * Archive names are matched to extensions with the same case-folded CompareName that the tables
 * use.
 */
#include "resource/ArchivePath.h"

#include "resource/ArchiveFormat.h"
#include "resource/FileJoin.h"
#include "base/Trace.h"

namespace archive {

std::string DefaultExtFor(const std::string& archiveName) {
    Trace("archive::DefaultExtFor");
    static const char* const kTable[][2] = {{"DATA", ".DAT"}, {"MGD", ".MGD"}, {"MSD", ".MSD"},
                                            {"SE", ".OGG"},   {"BGM", ".OGG"}, {"VOICE", ".OGG"}};
    for (const auto& row : kTable)
        if (CompareName(archiveName, row[0]) == 0) return row[1];
    return "";
}

bool OpenPath(CFileJoin& join, const std::string& path) {
    Trace("archive::OpenPath");
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty()) return false;
    return join.Initialize(folder.c_str(), name.c_str(), DefaultExtFor(name).c_str());
}

}  // namespace archive
