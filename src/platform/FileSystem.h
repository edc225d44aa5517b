#pragma once
// Folder-level file care: renames that survive a power cut, removal of the
// temporary files that an interrupted atomic write leaves behind, and the
// folder of the running executable.

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Renames (replacing the target) and flushes the folder, so that the rename
// survives a power cut.
bool RenameFile(const std::string& from, const std::string& to);
// Removes the temporary files of atomic writes ("<name>.tmpXXXXXX", see
// WriteFileAtomic) in `folder` (ending in '/') whose target name passes
// `isTarget`: a kill during a write leaves them behind. Only for folders no
// other process writes at the time.
void RemoveStaleTemps(const std::string& folder, const std::function<bool(std::string_view)>& isTarget);
// Folder of the running executable (ends in '/'); "" when unknown.
std::string ExecutableFolder();

}  // namespace plat
