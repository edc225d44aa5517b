#pragma once
// novel-tool subcommands register themselves here; each lives in its own file.
// A command returns 0 on success, 1 after printing one line to standard error.

#include <string>
#include <vector>

namespace tool {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;  // one line: arguments
    const char* help;   // one line: what it does
    CommandFn run;
};

// Registers a command at static-initialisation time.
struct Registrar {
    explicit Registrar(const Command& command);
};

const std::vector<Command>& Commands();

// Prints "novel-tool: <message>" to standard error and returns 1.
int Fail(const std::string& message);

}  // namespace tool
