// The command line of the engine: the options into the run options, --help,
// and the checks made before anything starts.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/KeyNames.h"
#include "app/CommandLine.h"

namespace {

// Prints the option list, then the key names from plat::KeyNames() wrapped into lines of at most
// 78 columns.
void PrintHelp() {
    std::printf(
        "usage: novel [OPTIONS]\n"
        "  --game DIR              installation folder (archives, Novel.ini, SAVE)\n"
        "  --headless              no window and no sound device; message boxes to stderr\n"
        "  --fixed-step            virtual clock: every frame moves exactly 30 ms, never sleeps\n"
        "  --frames N              close (forced) after frame N\n"
        "  --input FILE            scripted input, one event per line:\n"
        "                            <frame> key <NAME> down|up\n"
        "                            <frame> move <x> <y>\n"
        "                            <frame> wheel <delta>\n"
        "                            <frame> close\n"
        "                          the cursor starts at -1,-1, outside the picture: move it\n"
        "                          before the first click, or the click is ignored (warned)\n"
        "  --screenshot N:FILE.png write the back buffer after frame N (repeatable); a frame\n"
        "                          after the last one of --frames writes nothing (warned)\n"
        "  --audio-out FILE.wav    play sound into a WAV file instead of the sound card\n"
        "  --start-scenario NAME   start a scenario screen on NAME instead of the title screen\n"
        "  --profile-startup       print the milliseconds of each start-up step and of the first pictures\n"
        "  --help                  this text\n");
    // The key names scripted input understands.
    std::string line = "key names for --input:";
    // width counts the columns of the current line: "key names for --input:" starts it at 22, and
    // a 5-letter name adds 6 (its leading space) to reach 28.
    size_t width = line.size();
    for (const std::string& name : plat::KeyNames()) {
        // A name that would pass column 78 opens a new line indented by one space, so width starts
        // again at 1 before the name is added.
        if (width + name.size() + 1 > 78) {
            line += "\n ";
            width = 1;
        }
        line += " " + name;
        width += name.size() + 1;
    }
    // The letters and digits are not in the list, so they are named on the last line.
    std::printf("%s, and the letters A-Z and digits 0-9\n", line.c_str());
}

// A folder named by --game that holds none of the archives is a mistake in
// the command line, not a damaged game: say so before anything starts.
bool LooksLikeGame(const std::string& dir) {
    // The error_code overloads report a failed check as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "novel: --game %s: no such folder\n", dir.c_str());
        return false;
    }
    // One of the six archive folders is enough; the rest may be missing.
    for (const char* archive : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"})
        if (std::filesystem::exists(std::filesystem::path(dir) / archive, ec)) return true;
    std::fprintf(stderr,
                 "novel: --game %s: this folder holds no game archives (DATA, MGD, MSD, SE, BGM, VOICE); "
                 "make a game folder with novel-tool build SOURCE FOLDER\n",
                 dir.c_str());
    return false;
}

// Reads a decimal number from 0 to max into out. Empty text, trailing characters ("12x" leaves end
// on 'x') and negatives are refused, and so is an overflow, since strtol then gives LONG_MAX,
// which is above every max used here.
bool ParseUint(const char* text, long max, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// Options are read left to right, and a later option overrides an earlier one of the same kind,
// except --screenshot, which adds one shot each time.
int ParseCommandLine(int argc, char** argv, AppArgs& args) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option; when nothing follows, the process ends with code 2 here instead of returning.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "novel: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        long n = 0;
        // --help returns 0 at once: options after it are neither read nor checked, and the --game
        // folder is not looked at.
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        } else if (a == "--game") {
            args.gameDir = next("a folder");
        } else if (a == "--headless") {
            args.headless = true;
        } else if (a == "--fixed-step") {
            args.fixedStep = true;
        } else if (a == "--frames") {
            // The 1 << 30 cap keeps the count within int32_t for maxFrames.
            if (!ParseUint(next("a number"), 1L << 30, n)) {
                std::fprintf(stderr, "novel: --frames needs a number\n");
                return 2;
            }
            args.run.maxFrames = int32_t(n);
        } else if (a == "--input") {
            args.inputScript = next("a file");
        } else if (a == "--screenshot") {
            std::string v = next("N:FILE.png");
            size_t colon = v.find(':');
            // "120:shot.png" splits at the colon into frame 120 and "shot.png"; "0:x.png" fails n
            // < 1, and "5:" fails because nothing follows the colon.
            if (colon == std::string::npos || !ParseUint(v.substr(0, colon).c_str(), 1L << 30, n) || n < 1 ||
                colon + 1 >= v.size()) {
                std::fprintf(stderr, "novel: --screenshot needs N:FILE.png\n");
                return 2;
            }
            args.run.screenshots.push_back({uint32_t(n), v.substr(colon + 1)});
        } else if (a == "--audio-out") {
            args.run.audioOut = next("a file");
        } else if (a == "--start-scenario") {
            args.run.startScenario = next("a scenario name");
        } else if (a == "--profile-startup") {
            args.run.profileStartup = true;
        } else if (a == "--full-redraw") {  // test aid: no dirty-rectangle savings
            args.run.fullRedraw = true;
        } else if (a == "--frame-digests") {  // test aid: one digest line per frame
            args.run.frameDigests = next("a file");
        } else if (a == "--fault-report") {  // the box after a fault, in a fresh process
            // The fault box's result becomes the exit code, and no option after it is read.
            return ShowFaultReport(next("a text"));
        } else if (a == "--fault-at-frame") {  // test aid: a deliberate fault in that frame
            // Unlike --frames, a bad number here returns 2 without a message.
            if (!ParseUint(next("a number"), 1L << 30, n)) return 2;
            args.run.faultFrame = uint32_t(n);
        } else {
            std::fprintf(stderr, "novel: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    // The folder is checked only after every option is read, and only when --game was given.
    if (!args.gameDir.empty() && !LooksLikeGame(args.gameDir)) return 2;
    // With no --frames limit (maxFrames 0) nothing is checked; a shot past the last frame stays in
    // the list and only gets a warning.
    for (const RunOptions::Shot& shot : args.run.screenshots)
        if (args.run.maxFrames > 0 && shot.frame > uint32_t(args.run.maxFrames))
            std::fprintf(stderr, "novel: warning: --screenshot %u:%s comes after the last frame (--frames %d): nothing is written\n",
                         shot.frame, shot.path.c_str(), args.run.maxFrames);
    return -1;
}
