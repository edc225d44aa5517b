/*
 * Gives a row of buttons keyboard navigation. LinkInOrder writes each record's jump targets as a
 * ring over the id list before the controls are made. FocusFirstOnKey later hands the focus to the
 * first usable control when a navigation key arrives while nothing is focused.
 */
#include "game/KeyNavigation.h"

#include "base/Trace.h"
#include "game/BaseGame.h"
#include "game/Input.h"
#include "shell/MainWindow.h"

namespace keynav {

void LinkInOrder(CtrlParam& record, std::span<const int32_t> ids, size_t index) {
    Trace("keynav::LinkInOrder");
    if (ids.empty() || index >= ids.size()) return;
    // Example: ids {10, 20, 30} and index 0 give prev 30 and next 20. With a single id, both
    // directions point back to that id.
    const int32_t prev = ids[(index + ids.size() - 1) % ids.size()];
    const int32_t next = ids[(index + 1) % ids.size()];
    // Only row 0 is written, and the record is set to one navigation row.
    record.SetInt(CtrlParam::kJumpNum, 1);
    record.SetJump(0, CDIBBaseCtrl::kJumpUp, prev);
    record.SetJump(0, CDIBBaseCtrl::kJumpLeft, prev);
    record.SetJump(0, CDIBBaseCtrl::kJumpDown, next);
    record.SetJump(0, CDIBBaseCtrl::kJumpRight, next);
    record.SetJump(0, CDIBBaseCtrl::kJumpTab, next);
}

bool FocusFirstOnKey(CBaseGame& owner, std::span<const int32_t> ids) {
    Trace("keynav::FocusFirstOnKey");
    const CInput* in = gpMainWindow->GetInput();
    // Only in keyboard mode and when nothing in the owner has focus. Mouse mode never takes the
    // focus this way.
    if (in->inputMode != 0 || owner.IsForcusInAll()) return false;
    bool navigation = false;
    for (int vk : {plat::VK_UP, plat::VK_DOWN, plat::VK_LEFT, plat::VK_RIGHT, plat::VK_TAB})
        navigation |= in->keys[size_t(vk)].repeat;
    if (!navigation) return false;
    for (int32_t id : ids) {
        CDIBBaseCtrl* c = owner.GetCtrl(id);
        // The first shown and enabled id in list order wins. The focus is requested here, not set
        // directly.
        if (c && c->IsShow() && c->IsEnable()) {
            owner.SetForcusRequest(id);
            return true;
        }
    }
    return false;
}

}  // namespace keynav
