// novel-tool web: a game as a static web folder (see webfolder/WebFolder.h).

#include <cstdio>

#include "Command.h"
#include "platform/FileSystem.h"
#include "webfolder/WebFolder.h"

namespace {

// Reads "--engine DIR" wherever it appears and keeps every other argument not starting with '-' as
// a positional. A trailing "--engine" with no value fails as an incomplete option. For example,
// ["--engine", "e", "g", "o"] gives engine "e", game "g" and out "o".
int Run(const std::vector<std::string>& args) {
    webfolder::Options options;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--engine" && i + 1 < args.size()) options.engine = args[++i];
        else if (!args[i].empty() && args[i][0] == '-') return tool::Fail("web: unknown or incomplete option " + args[i]);
        else rest.push_back(args[i]);
    }
    // Exactly two positionals must remain, so a missing or extra path stops here before anything
    // is touched.
    if (rest.size() != 2) return tool::Fail("web: usage: web [--engine DIR] GAME OUT");
    options.game = rest[0];
    options.out = rest[1];
    // The web build beside the tool: build/web-engine/page beside build/novel-tool.
    if (options.engine.empty()) options.engine = plat::ExecutableFolder() + "web-engine/page";
    std::vector<std::string> written;
    std::string error;
    // On failure the error text is printed with a "web: " prefix, and the out folder may be left
    // partly made.
    if (!webfolder::MakeWebFolder(options, written, error)) return tool::Fail("web: " + error);
    // `written` lists only files whose bytes changed plus a changed game.json, so an empty list
    // prints "(up to date)". Removed stale files are not counted.
    std::printf("%s: %zu files written%s\n", options.out.c_str(), written.size(),
                written.empty() ? " (up to date)" : "");
    return 0;
}

// Static object built at load time that hands tool::Registrar the command name, usage line, help
// text and Run.
tool::Registrar r({"web", "[--engine DIR] GAME OUT",
                   "make OUT a static web folder that plays the game folder GAME in a browser: the web engine "
                   "(default: web-engine/page beside this tool; make web builds it), the game's files and "
                   "game.json; serve it with any static web server",
                   &Run});

}  // namespace
