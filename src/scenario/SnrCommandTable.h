#pragma once
// Names of the scenario command ids: the interpreter's dispatch table in the
// order of its handlers, plus the layout record (0), SETCHARID (7000) and END
// (10000). Used by novel-tool's compiler and dump and by diagnostics.

#include <cstdint>
#include <span>
#include <string_view>

struct SnrCommandName {
    uint16_t id;
    const char* name;
};

// All named ids, in handler order (layout record first, END last).
std::span<const SnrCommandName> GetSnrCommandNames();
// Name of an id, or null for an id without a command.
const char* GetSnrCommandName(uint16_t id);
// Id of a name compared without letter case; -1 when unknown.
int FindSnrCommandId(std::string_view name);
