#pragma once
// Parameter rules of the scenario commands, shared by the compiler (a wrong
// count or kind is a compile error instead of a fatal error in the game) and
// by the dump (a record that breaks them is shown in the raw "@id" form so
// that it compiles back unchanged).
//
// The forms and their kind letters come from the command list
// (format/SnrCommandList.h); the forms that a value picks (OVERLAP's effect,
// ACTMAKE's kind, SAVESAM's mode) and the value checks live here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace snrc {

// A parameter as the rules see it.
struct ArgInfo {
    uint8_t type = 0;    // 1..5 as in the file; 0 for raw bytes
    int32_t value = 0;   // type 1: the number; types 2 and 5: the index
    size_t textLen = 0;  // type 3: length of the expanded text, variables not counted
    std::string text;    // type 3: the compiled text bytes (without the terminator)
    bool IsNum() const { return type == 1 || type == 2 || type == 4; }
    bool IsStr() const { return type == 3 || type == 5; }
    bool IsConst() const { return type == 1; }
};

struct CheckResult {
    bool ok = false;
    std::string kinds;  // one kind letter per parameter when ok (or when the shape matched)
    std::string error;
    int arg = -1;       // parameter the error is about, -1 for the whole command
};

// Checks the parameters of a named command (id known to the table).
CheckResult CheckCommand(uint16_t id, const std::vector<ArgInfo>& args);
// Whether the command's first parameter is an automatic number (K or P).
char AutoKind(uint16_t id);
// One line describing the parameters, for messages and the documentation.
std::string DescribeCommand(uint16_t id);

}  // namespace snrc
