#pragma once
// The scenario compiler and dump on files, as snr-compile and snr-dump run
// them; tests call these directly.

#include <string>
#include <string_view>
#include <vector>

namespace snrc {

struct CompileOptions {
    std::vector<std::string> includeDirs;
    bool scramble = false;
    std::string key;  // scrambling key; empty: the engine's
    std::string lineMap;  // where to write the line map; empty: none
};

// Compiles the script `in` into the scenario file `out`, written under a
// temporary name and renamed so that a failed write leaves no half file.
// False on failure: `diagnostics` holds every error of the script (each with
// its line shown), `error` one closing line; nothing is written then.
bool CompileScenarioFile(const std::string& in, const std::string& out, const CompileOptions& options,
                         std::string& diagnostics, std::string& error);

// The dump of the scenario file `path` in the script language into `out`.
// False with `error` set when the file cannot be read or is refused.
bool DumpScenarioFile(const std::string& path, std::string_view key, std::string& out, std::string& error);

}  // namespace snrc
