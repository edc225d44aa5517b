/*
 * Takes at most one waiting message per call and stops on quit, keeping its code; window messages
 * go to the main window, then its idle step runs.
 */
#include "shell/MessagePump.h"

#include "platform/Platform.h"
#include "base/Trace.h"
#include "shell/MainWindow.h"

bool PumpOnce(int* exitCode) {
    Trace("PumpOnce");
    plat::Message msg;
    if (plat::PeekMessage(msg)) {
        if (msg.id == plat::WM_QUIT) {
            if (exitCode) *exitCode = int(msg.wParam);
            return false;
        }
        if (msg.toWindow) gpMainWindow->WndProc(msg.id, msg.wParam, msg.lParam);
    }
    gpMainWindow->OnIdle();
    return true;
}
