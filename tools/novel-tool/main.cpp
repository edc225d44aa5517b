// novel-tool: authoring and inspection of the game's data files. Every reader
// in it is the engine's own class, so the tool shows what the game will see.

#include <cstdio>
#include <cstring>

#include "Command.h"

namespace tool {

std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

Registrar::Registrar(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& Commands() { return Registry(); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "novel-tool: %s\n", message.c_str());
    return 1;
}

}  // namespace tool

static void PrintHelp() {
    std::printf("usage: novel-tool COMMAND [ARGS...]\n\ncommands:\n");
    for (const tool::Command& c : tool::Commands())
        std::printf("  %s %s\n      %s\n", c.name, c.usage, c.help);
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        PrintHelp();
        return argc < 2 ? 1 : 0;
    }
    for (const tool::Command& c : tool::Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            std::vector<std::string> args(argv + 2, argv + argc);
            if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
                std::printf("usage: novel-tool %s %s\n  %s\n", c.name, c.usage, c.help);
                return 0;
            }
            return c.run(args);
        }
    }
    return tool::Fail(std::string("unknown command ") + argv[1] + " (see novel-tool --help)");
}
