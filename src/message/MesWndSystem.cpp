#include "message/MesWnd.h"

#include <memory>

#include "game/RootFlow.h"
#include "message/MesWndLayout.h"
#include "screens/OptionScreen.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

// The option screen is laid over the scenario screen, which stays on the
// stack and runs on when the option screen returns.
void CDIBMesWnd::OnSystemButton() {
    Trace("CDIBMesWnd::OnSystemButton");
    auto screen = std::make_unique<CDIBOptionScreen>(GetParent());
    if (!screen->Initialize()) {
        gpMainWindow->CloseWindow(true);
        return;
    }
    EffectParam fade;
    fade.SetKind(2);
    fade.SetValue(GetMesWndLayout().systemTime);
    gpMainWindow->GetRootFlow()->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);
}
