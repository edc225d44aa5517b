// novel-tool snr-compile: compiles a scenario script (docs/script.md) into a
// compiled scenario file for the MSD archive.

#include <cstdio>

#include "Command.h"
#include "snrc/SnrFiles.h"

namespace {

// Collects options and exactly two paths, the script and the output; an include folder may be
// given as "-I DIR" or glued as "-IDIR", and repeated ones are kept in the order given.
int Run(const std::vector<std::string>& args) {
    snrc::CompileOptions options;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--scramble") {
            options.scramble = true;
        } else if (a == "--line-map" && i + 1 < args.size()) {
            options.lineMap = args[++i];
        } else if (a == "--key" && i + 1 < args.size()) {
            options.key = args[++i];
        } else if (a == "-I" && i + 1 < args.size()) {
            options.includeDirs.push_back(args[++i]);
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            options.includeDirs.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return tool::Fail("snr-compile: unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return tool::Fail("usage: snr-compile [--scramble] [--key TEXT] [--line-map OUT.MAP] [-I DIR] IN.txt OUT.MSD");

    std::string diagnostics, error;
    // The compiler's collected messages are printed to stderr before the summary error, so each
    // faulty line is shown, not only the first.
    if (!snrc::CompileScenarioFile(files[0], files[1], options, diagnostics, error)) {
        std::fputs(diagnostics.c_str(), stderr);
        return tool::Fail(error);
    }
    return 0;
}

tool::Registrar r({"snr-compile", "[--scramble] [--key TEXT] [--line-map OUT.MAP] [-I DIR] IN.txt OUT.MSD",
                   "compile a scenario script (see docs/script.md) into a scenario file; --line-map also writes "
                   "the script line of every command, which the engine names in its error reports", &Run});

}  // namespace
