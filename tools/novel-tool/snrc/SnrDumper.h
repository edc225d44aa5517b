#pragma once
// The scenario dump: one line per command, "POSITION ID NAME parameters",
// with every parameter written in the script language, so that the dump of
// any readable file compiles back to the identical bytes. Records that break
// the compiler's rules are shown in the raw "@id" form, bytes that no form
// can express as bytes(...).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snrc {

// False with `error` set when the engine's reader refuses the file.
bool DumpScenario(const std::string& name, std::vector<uint8_t> bytes, std::string_view key,
                  std::string& out, std::string& error);

}  // namespace snrc
