/*
 * Runtime versions of the command-list lookups: an id or name becomes a row index, then the row's
 * name or id, with null or -1 when absent.
 */
#include "format/SnrCommandList.h"

#include "base/Trace.h"

const SnrCommandInfo* FindSnrCommand(uint16_t id) {
    Trace("FindSnrCommand");
    const int i = SnrCommandIndex(id);
    return i < 0 ? nullptr : &kSnrCommands[i];
}

const char* GetSnrCommandName(uint16_t id) {
    Trace("GetSnrCommandName");
    const SnrCommandInfo* c = FindSnrCommand(id);
    return c ? c->name : nullptr;
}

int FindSnrCommandId(std::string_view name) {
    Trace("FindSnrCommandId");
    const int i = FindSnrCommandIndex(name);
    return i < 0 ? -1 : kSnrCommands[i].id;
}
