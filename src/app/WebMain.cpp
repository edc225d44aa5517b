// The web page's entry: the page passes the options of its address as the
// command line and the game folder it filled; the browser's frame callback
// then makes the loop's passes, and the page hears when the run ends.

#include "app/CommandLine.h"
#include "platform/web/WebHost.h"

namespace {

int gExitCode = 0;

bool Step() { return StepApplication(gExitCode); }

void Done() {
    EndApplication();
    plat::web::ReportExit(gExitCode);
}

}  // namespace

int main(int argc, char** argv) {
    AppArgs args;
    if (const int code = ParseCommandLine(argc, argv, args); code >= 0) {
        plat::web::ReportExit(code);
        return code;
    }
    if (!BeginApplication(args, gExitCode)) {
        plat::web::ReportExit(gExitCode);
        return gExitCode;
    }
    // Saves and settings are kept in the browser; screenshots (F12) are the
    // player's downloads.
    plat::web::KeepFiles(gInstallPath, gInstallPath + "screenshots/");
    plat::web::RunFrames(Step, Done);
    return 0;
}
