#pragma once
// The project file "game.ini" at the top of a game's source tree: the
// section [Project] names the game and its build settings, [Archives] may
// change an archive's format, and every other section is the game's
// "Novel.ini", written out as it stands.

#include <array>
#include <string>

#include "resource/ArchiveFormat.h"
#include "resource/MgdFormat.h"

namespace gamebuild {

// The six archives in start-up order.
constexpr std::array<const char*, 6> kArchives = {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"};
// Index into kArchives; -1 for another name (letter case ignored).
int ArchiveIndex(const std::string& name);

struct Project {
    std::string name;                 // Name=
    bool scramble = true;             // Scramble=yes|no: scenario files scrambled
    mgd::Encoding pictures = mgd::kPng;  // Pictures=png|sgd|raw: how PNG pictures are stored
    std::array<archive::Format, 6> formats = {archive::kMgcFile, archive::kFjsys, archive::kFjsys,
                                              archive::kMgcFile, archive::kSm2Mpx10, archive::kFjsys};
    std::string novelIni;             // the text of "Novel.ini"
};

// Reads the project file; false with "path:line: reason" in `error`.
bool ReadProject(const std::string& path, Project& project, std::string& error);

}  // namespace gamebuild
