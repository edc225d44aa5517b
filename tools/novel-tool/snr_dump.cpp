// novel-tool snr-dump: one line per command of a compiled scenario file,
// "POSITION ID NAME parameters", in the script language: the output compiles
// back to the same bytes with snr-compile.

#include <cstdio>

#include "Command.h"
#include "snrc/SnrFiles.h"

namespace {

int Run(const std::vector<std::string>& args) {
    std::string key, path;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key" && i + 1 < args.size())
            key = args[++i];
        else if (!args[i].empty() && args[i][0] == '-')
            return tool::Fail("snr-dump: unknown option " + args[i]);
        else if (path.empty())
            path = args[i];
        else
            return tool::Fail("usage: snr-dump [--key TEXT] IN.MSD");
    }
    if (path.empty()) return tool::Fail("usage: snr-dump [--key TEXT] IN.MSD");
    std::string out, error;
    if (!snrc::DumpScenarioFile(path, key, out, error)) return tool::Fail(error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

tool::Registrar r({"snr-dump", "[--key TEXT] IN.MSD",
                   "list the commands of a scenario file in the script language (compiles back unchanged)",
                   &Run});

}  // namespace
