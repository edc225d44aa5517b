#pragma once
// Opening an archive (or folder) given as one path, as the tools do: the path
// is split into folder and name, and the default extension is the one the
// engine gives that archive name ("MGD" -> ".MGD", "SE" -> ".OGG", ...).

#include <string>

class CFileJoin;

namespace archive {

// The engine's default extension for one of the six archive names (any case),
// or "" for other names.
std::string DefaultExtFor(const std::string& archiveName);

bool OpenPath(CFileJoin& join, const std::string& path);

}  // namespace archive
