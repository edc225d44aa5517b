#include "message/MesWnd.h"

#include <memory>

#include "game/Flow.h"
#include "message/MesWndLayout.h"
#include "game/ScreenTable.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

// The option screen is laid over the scenario screen, which stays on the
// stack and runs on when the option screen returns.
void CDIBMesWnd::OnSystemButton() {
    Trace("CDIBMesWnd::OnSystemButton");
    flow::Push(gpMainWindow->GetScreenTable()->Open("OPTION", GetParent()), flow::Fade(GetMesWndLayout().systemTime));
}
