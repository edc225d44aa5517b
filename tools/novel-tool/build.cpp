// novel-tool build: a game's installation folder from its source tree (see
// gamebuild/GameBuilder.h and docs/authoring.md).

#include <cstdio>

#include "Command.h"
#include "gamebuild/GameBuilder.h"

namespace {

// Options may appear anywhere. --cache sets the cache folder, and each --add appends one extras
// folder. Any other word starting with a dash fails, and exactly two plain words must remain:
// source, then output.
int Run(const std::vector<std::string>& args) {
    gamebuild::BuildOptions options;
    std::vector<std::string> rest;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option with no following value falls through to the unknown-or-incomplete failure.
        if ((a == "--cache" || a == "--add") && i + 1 < args.size()) {
            (a == "--cache" ? options.cache : options.extras.emplace_back()) = args[++i];
        } else if (a == "--quiet" || a == "-q") {
            quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            return tool::Fail("build: unknown or incomplete option " + a);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() != 2) return tool::Fail("build: usage: build [--cache DIR] [--add DIR]... SRC OUT");
    options.source = rest[0];
    options.out = rest[1];

    gamebuild::BuildReport report;
    std::string errors;
    const bool ok = gamebuild::BuildGame(options, report, errors);
    // Warnings are printed even when the build fails.
    for (const std::string& w : report.warnings) std::fprintf(stderr, "novel-tool: build: warning: %s\n", w.c_str());
    if (!ok) {
        std::fputs(errors.c_str(), stderr);
        return tool::Fail("build: " + options.out + " was left as it was");
    }
    if (!quiet) {
        std::string written;
        // Each name is prefixed with a space, so the list follows "written:" directly.
        for (const std::string& w : report.written) written += " " + w;
        std::printf("%s: %d made, %d unchanged; written:%s\n", options.out.c_str(), report.converted, report.reused,
                    written.empty() ? " nothing (up to date)" : written.c_str());
    }
    return 0;
}

tool::Registrar r({"build", "[--cache DIR] [--add DIR]... SRC OUT",
                   "build a game folder (six archives and Novel.ini) from the source tree SRC; only what changed is "
                   "made again (cache: SRC/.novel-cache); --add takes generated files from DIR/MGD, DIR/DATA, ...",
                   &Run});

}  // namespace
