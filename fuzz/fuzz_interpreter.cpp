// libFuzzer harness for the interpreter itself: the fuzzed bytes are the
// compiled scenario "START" of a bare game folder (the first scenario the
// game reads), run by a real main window
// headless on the virtual clock for a bounded number of frames, with Enter
// pressed every fourth frame so that waiting commands move on. Parameter errors
// close the window as in a real run; the harness then starts the next input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzTempFolder.h"
#include "platform/File.h"
#include "platform/Platform.h"
#include "shell/MainWindowLocal.h"
#include "shell/NullMainWindow.h"
#include "shell/MessagePump.h"

namespace {

constexpr uint32_t kFrames = 90;

// The bare game: six empty archive folders; the scenario goes into MSD.
// Every run writes the settings and CONFIG.SAV at exit, so the folder is in
// memory-backed storage when there is some.
std::string MakeGameFolder(const FuzzTempFolder& temp) {
    if (temp.Path().empty()) return {};
    for (const char* archive : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"}) plat::CreateFolder(temp.Path() + archive);
    return temp.Path();
}

void DrainMessages() {
    plat::Message m;
    while (plat::PeekMessage(m)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTempFolder temp("novel-fuzz-game-");
    static const std::string folder = [] {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        return plat::Startup(o) ? MakeGameFolder(temp) : std::string();
    }();
    if (folder.empty()) return 0;
    if (!plat::WriteFileAtomic(folder + "MSD/START.MSD", data, size)) return 0;
    plat::RemoveFile(folder + "SAVE/CONFIG.SAV");  // each input starts from the same state

    gInstallPath = folder;
    gIniPath = folder + "Novel.ini";
    DrainMessages();
    {
        CMainWindowLocal window;
        gpMainWindow = &window;
        RunOptions run;
        run.startScenario = "START";
        run.maxFrames = int32_t(kFrames);
        if (window.Create(run)) {
            // The same loop as the process entry, bounded in passes as well.
            for (uint32_t pass = 0; pass < 4 * kFrames; ++pass) {
                plat::SetKeyState(plat::VK_RETURN, window.GetFrameCount() % 4 == 2);
                if (!PumpOnce()) break;
            }
        }
        plat::SetKeyState(plat::VK_RETURN, false);
    }
    gpMainWindow = &NullMainWindow();
    NullMainWindow().ClearErrorLog();
    DrainMessages();
    return 0;
}
