#pragma once
// The scenario compiler: script text (UTF-8) in, compiled scenario file out.
// The language is described in docs/script.md. Every error of a run is
// collected with its file, line and column; nothing is written on errors.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/SnrLineMap.h"

namespace snrc {

struct Diagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    std::string lineText;
};

// "file:line:column: message", then the line and a caret under the column.
std::string FormatDiagnostic(const Diagnostic& d);

class Compiler {
public:
    explicit Compiler(std::vector<std::string> includeDirs = {});
    ~Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    bool CompileFile(const std::string& path, std::vector<uint8_t>& out);
    // `name` is used in messages and for includes relative to its folder.
    bool CompileText(const std::string& name, std::string_view source, std::vector<uint8_t>& out);
    const std::vector<Diagnostic>& GetDiagnostics() const;
    // After a successful compile: the script file and line of every command
    // record, files named as the compiler opened them.
    const CSnrLineMap& GetLineMap() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mpImpl;
};

}  // namespace snrc
