// novel-tool check: static checks and the route explorer over a built game
// (see gamecheck/GameCheck.h).

#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "gamecheck/GameCheck.h"

namespace {

// Accepts a decimal 1..10,000,000 only: "5" gives 5, while "12x", "0" and "" fail. On failure out
// keeps its value.
bool ParseCount(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end || v < 1 || v > 10000000) return false;
    out = int(v);
    return true;
}

int Run(const std::vector<std::string>& args) {
    gamecheck::CheckOptions options;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option in last position has no value and falls to the unknown-or-incomplete failure.
        const bool hasValue = i + 1 < args.size();
        if (a == "--start" && hasValue) {
            options.start = args[++i];
        } else if (a == "--max-choices" && hasValue) {
            if (!ParseCount(args[++i], options.maxChoices)) return tool::Fail("check: --max-choices needs a positive number");
        } else if (a == "--play") {
            options.play = true;
        } else if (a == "--time" && hasValue) {
            if (!ParseCount(args[++i], options.maxSeconds)) return tool::Fail("check: --time needs a number of seconds");
        } else if (a == "--max-routes" && hasValue) {
            if (!ParseCount(args[++i], options.maxRoutes)) return tool::Fail("check: --max-routes needs a positive number");
        } else if (!a.empty() && a[0] == '-') {
            return tool::Fail("check: unknown or incomplete option " + a);
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() != 1) return tool::Fail("check: usage: check [--start NAME] [--max-choices N] [--max-routes N] [--time SECONDS] [--play] GAME");
    options.game = rest[0];
    gamecheck::CheckReport report;
    std::string error;
    // False means the check could not run at all, as opposed to finding faults.
    if (!gamecheck::CheckGame(options, report, error)) return tool::Fail("check: " + error);
    const std::string text = gamecheck::FormatReport(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The report is printed either way; faults only change the exit code to 1.
    return report.faults.empty() ? 0 : 1;
}

tool::Registrar r({"check", "[--start NAME] [--max-choices N] [--max-routes N] [--time SECONDS] [--play] GAME",
                   "check a built game: every name a script uses is in its archive, choices match their hit maps, "
                   "and every route through the choices is walked; prints the endings, the faults with their script "
                   "lines and what no route reaches; --play also plays each ending's routes in the engine "
                   "(headless) and lists what it reports on the way; exit 1 when there are faults",
                   &Run});

}  // namespace
