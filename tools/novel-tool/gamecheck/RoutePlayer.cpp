#include "gamecheck/RoutePlayer.h"

#include "format/SnrCommandList.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "screens/TitleScreen.h"
#include "shell/App.h"
#include "shell/MessagePump.h"

namespace gamecheck {

namespace {

// What the current screen is asking for.
enum class Asking { kNothing, kChoice };

// The story's END returns to the title screen in a game that has one.
bool BackAtTitle() {
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    return flow && dynamic_cast<CDIBTitleScreen*>(flow->GetCurrentScreen()) != nullptr;
}

Asking CurrentQuestion() {
    CRootFlow* flow = gpMainWindow->GetRootFlow();
    CDIBBaseScreen* screen = flow ? flow->GetCurrentScreen() : nullptr;
    if (!screen) return Asking::kNothing;
    auto* story = dynamic_cast<CDIBSnrBaseScreen*>(screen);
    // Any screen above the story is the select screen of SELECT.
    if (!story) return Asking::kChoice;
    CSnrBuffer* buffer = story->GetBuffer();
    return buffer && !buffer->IsFinish() && buffer->GetCmdID() == SnrCmd("SELRUN") ? Asking::kChoice : Asking::kNothing;
}

}  // namespace

bool PlayRoute(const std::string& game, const std::string& start, const std::vector<ClickPoint>& clicks,
               int maxFrames, PlayResult& result, std::string& error) {
    result = PlayResult();
    plat::Options po;
    po.headless = true;
    po.fixedStep = true;
    if (!plat::Startup(po)) {
        error = "the headless platform did not start";
        return false;
    }
    AppArgs args;
    args.gameDir = game;
    args.headless = true;
    args.fixedStep = true;
    args.run.startScenario = start;
    args.run.maxFrames = maxFrames;
    const bool started = InitApplication(args);
    size_t next = 0;           // the next answer to give
    bool inChoice = false;     // a choice was open in the last frame
    uint32_t lastEvent = 0;
    for (bool running = started; running;) {
        if (!PumpOnce()) break;
        const uint32_t frame = gpMainWindow->GetFrameCount();
        if (BackAtTitle()) break;  // the route reached the story's END
        const bool choice = CurrentQuestion() == Asking::kChoice;
        if (inChoice && !choice) ++next;  // answered
        inChoice = choice;
        result.frames = int(frame);
        if (frame < lastEvent + 6) continue;
        // Input for the coming frames: a click on the answer, or Enter.
        std::string script;
        const std::string f1 = std::to_string(frame + 1), f3 = std::to_string(frame + 3);
        if (choice && next < clicks.size()) {
            script = f1 + " move " + std::to_string(clicks[next].x) + " " + std::to_string(clicks[next].y) + "\n" + f1 +
                     " key LBUTTON down\n" + f3 + " key LBUTTON up\n";
        } else if (!choice) {
            script = f1 + " key RETURN down\n" + f3 + " key RETURN up\n";
        }
        std::string ignored;
        if (!script.empty()) plat::ParseInputScript(script, ignored);
        lastEvent = frame;
    }
    result.reports = gpMainWindow->GetErrorLog();
    result.ended = started && result.frames < maxFrames - 1;
    ExitApplication();
    plat::Shutdown();
    if (!started) {
        error = "the game did not start";
        return false;
    }
    return true;
}

}  // namespace gamecheck
