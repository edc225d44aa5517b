#pragma once
// The file names a scenario command gives as literal texts, with the archive
// each is looked up in. Names held in string variables are known only when
// the game runs and are not listed.

#include <cstdint>
#include <string>
#include <vector>

class CSnrBuffer;

namespace gamecheck {

struct NameRef {
    int archive;       // gamecheck::Archive
    std::string name;  // as written (Shift-JIS bytes)
    const char* what;  // "picture", "music", ...
};

// The names of the buffer's current record (a scenario command).
std::vector<NameRef> NamesOf(CSnrBuffer& buffer);

// The names the layout file `file` (its name in the MSD archive) gives in
// the rows the engine's screens read as file names, with the position of
// the record each is in.
struct LayoutNameRef {
    uint32_t pos;
    NameRef ref;
};
std::vector<LayoutNameRef> LayoutNamesOf(const std::string& file, CSnrBuffer& buffer);

// The parameters of the current record: numbers evaluated with the buffer's
// variables, texts as written; `isText` tells which.
struct Param {
    bool isText = false;
    bool literal = false;  // a text written in the script, not a string variable
    int32_t value = 0;
    std::string text;
};
std::vector<Param> ParamsOf(CSnrBuffer& buffer);

}  // namespace gamecheck
