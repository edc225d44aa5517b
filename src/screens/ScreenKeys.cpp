/*
 * Keyboard focus helpers for the system screens. FocusFirstOnKey gives the first focus when an
 * arrow or Tab is pressed with nothing focused. NearestControl picks the neighbour a direction
 * leads to when a layout gives no navigation rows.
 */
#include "screens/ScreenKeys.h"

#include <cstdlib>
#include <limits>

#include "base/Trace.h"
#include "game/BaseGame.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "platform/Platform.h"
#include "shell/MainWindow.h"

namespace screenkeys {

void FocusFirstOnKey(CBaseGame& screen, int32_t id) {
    Trace("screenkeys::FocusFirstOnKey");
    const CInput* in = gpMainWindow->GetInput();
    // Acts only when inputMode is 0 and no control holds the focus.
    if (in->inputMode != 0 || screen.IsForcusInAll()) return;
    bool pressed = false;
    for (int vk : {plat::VK_UP, plat::VK_DOWN, plat::VK_LEFT, plat::VK_RIGHT, plat::VK_TAB})
        pressed = pressed || in->keys[size_t(vk)].repeat;
    if (!pressed) return;
    auto usable = [](CDIBBaseCtrl* c) { return c && c->IsShow() && c->IsEnable(); };
    CDIBBaseCtrl* target = screen.GetCtrl(id);
    if (!usable(target)) {
        target = nullptr;
        // Falls back to the first shown and enabled control in the control list.
        for (CDIBBaseCtrl* c = screen.GetCtrlTop(); c && !target; c = c->GetNext())
            if (usable(c)) target = c;
    }
    if (target) screen.SetForcusRequest(target->GetID());
}

int32_t NearestControl(std::span<const std::array<int32_t, 2>> places, int from, int dir) {
    Trace("screenkeys::NearestControl");
    const int n = int(places.size());
    if (from < 0 || from >= n || n < 2) return -1;
    // Tab goes to the next index and wraps around, so from n - 1 it goes to 0.
    if (dir == 4) return (from + 1) % n;
    int32_t best = -1;
    int64_t bestScore = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < n; ++i) {
        if (i == from) continue;
        const int64_t dx = int64_t(places[size_t(i)][0]) - places[size_t(from)][0];
        const int64_t dy = int64_t(places[size_t(i)][1]) - places[size_t(from)][1];
        const int64_t along = dir == 0 ? -dy : dir == 1 ? dy : dir == 2 ? -dx : dx;
        const int64_t across = dir <= 1 ? std::llabs(dx) : std::llabs(dy);
        // Controls that are not strictly ahead are skipped. Sideways distance costs three times as
        // much as distance ahead. From (18, 99) going down, (18, 145) scores 46, while (414, 145)
        // scores 46 + 3 × 396 = 1234.
        if (along <= 0) continue;
        const int64_t score = along + 3 * across;
        if (score < bestScore) bestScore = score, best = i;
    }
    return best;
}

}  // namespace screenkeys
