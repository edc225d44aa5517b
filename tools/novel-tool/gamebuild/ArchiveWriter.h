#pragma once
// Writes one packed archive from files on disk, its table in the order the
// engine's binary search expects. Shared by `novel-tool pack` and the game
// builder.

#include <string>
#include <vector>

#include "resource/ArchiveFormat.h"

namespace gamebuild {

struct ArchiveInput {
    std::string name;  // the entry's name, as stored
    std::string path;  // the file whose bytes it holds
};

// Writes `out` under a temporary name and renames it into place, so a failed
// run leaves the previous archive. False with `error` set on failure (a name
// the format cannot hold, two entries of one name, an unreadable input).
bool WriteArchive(archive::Format format, const std::string& out, std::vector<ArchiveInput> inputs,
                  std::string& error);

// "fjsys", "sm2mpx10", "mgcfile" and back; kUnknown for another text.
archive::Format FormatFromName(const std::string& name);
const char* FormatName(archive::Format format);

}  // namespace gamebuild
