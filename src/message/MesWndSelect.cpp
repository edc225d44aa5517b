// In-window choices: up to ten buttons that slide out of the first one and
// fade in; the chosen index lands in a scenario variable.

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "game/KeyNavigation.h"
#include "message/MesWnd.h"
#include "save/SaveData.h"
#include "scenario/DebugMonitor.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

bool CDIBMesWnd::MakeSelData(int32_t index, bool enable, int32_t x, int32_t y, const int32_t parts[5]) {
    Trace("CDIBMesWnd::MakeSelData");
    // Out-of-range indexes are refused. Entries are never cleared, so an index not set again keeps
    // its earlier position, parts and flag.
    if (index < 0 || index >= kSelMax) return false;
    mSelEnable[size_t(index)] = enable;
    mSelPos[size_t(index)] = {x, y};
    for (int k = 0; k < 5; ++k) mSelParts[size_t(index)][size_t(k)] = parts[k];
    return true;
}

bool CDIBMesWnd::SelectStart(int32_t valNo, int32_t count, const char* partsName, const char* hitName) {
    Trace("CDIBMesWnd::SelectStart");
    // Counts outside 1..kSelMax and variable numbers outside the save's values are refused before
    // any old button is removed.
    if (count < 1 || count > kSelMax || valNo < 0 || valNo >= CSaveData::kValueCount) return false;
    DeleteSelButtons();
    mSelPartsName.fill(0);
    mSelHitName.fill(0);
    std::strncpy(mSelPartsName.data(), partsName ? partsName : "", mSelPartsName.size() - 1);
    std::strncpy(mSelHitName.data(), hitName ? hitName : "", mSelHitName.size() - 1);
    mSelValNo = valNo;
    mSelNum = 0;
    // The keyboard moves along the enabled choices in order.
    std::vector<int32_t> keyOrder;
    // Only enabled choices join the key order. With three choices and only 0 and 2 enabled, it is
    // ids 12 and 14, and choice 1 gets no key link.
    for (int i = 0; i < count; ++i)
        if (mSelEnable[size_t(i)]) keyOrder.push_back(kSelBaseID + i);
    for (int i = 0; i < count; ++i) {
        CtrlParam rec = CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, mSelPartsName.data());
        rec.SetName(CtrlParam::kHitName, mSelHitName.data());
        rec.SetInt(CtrlParam::kID, kSelBaseID + i);
        rec.SetInt(CtrlParam::kNo, i);
        rec.SetByte(CtrlParam::kEnable, mSelEnable[size_t(i)] ? 1 : 0);
        // Every choice starts hidden under the first one.
        rec.SetInt(CtrlParam::kX, mSelPos[0][0]);
        rec.SetInt(CtrlParam::kY, mSelPos[0][1]);
        // Choice 0 is visible from the start (-1). The others start with a zero top byte and are
        // faded in by MoveSelect.
        rec.SetInt(CtrlParam::kColor, i == 0 ? -1 : 0x00FFFFFF);
        rec.SetInt(CtrlParam::kJumpNum, 0);
        for (size_t k = 0; k < keyOrder.size(); ++k)
            if (keyOrder[k] == kSelBaseID + i) keynav::LinkInOrder(rec, keyOrder, k);
        for (int k = 0; k < 5; ++k)
            rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), mSelParts[size_t(i)][size_t(k)]);
        if (!MakeControl(1, &rec)) {
            DeleteSelButtons();
            return false;
        }
        // mSelNum counts only the buttons actually made, so a failure part-way leaves a correct
        // count for DeleteSelButtons.
        mSelNum = i + 1;
    }
    mSelTime = 0;
    mState = 1;
    mActive = true;
    return true;
}

void CDIBMesWnd::DeleteSelButtons() {
    Trace("CDIBMesWnd::DeleteSelButtons");
    // All kSelMax ids are checked, not just mSelNum, so buttons left from any earlier count are
    // removed too.
    for (int i = 0; i < kSelMax; ++i)
        if (CDIBBaseCtrl* c = GetCtrl(kSelBaseID + i)) {
            c->UpdateRGN(nullptr);  // its place is redrawn without it
            DeleteControl(kSelBaseID + i);
        }
    mSelNum = 0;
}

void CDIBMesWnd::MoveSelect() {
    Trace("CDIBMesWnd::MoveSelect");
    const CInput* in = gpMainWindow->GetInput();
    if (in->wheel.delta > 0) {
        // Wheel up opens the backlog when it has pages, and the animation pauses for that frame.
        if (GetBLCount() > 0) OnClickBLPREVBTN();
    } else {
        if (mSelTime < kSelTime) {
            // Skip mode or the skip-all key ends the animation at once.
            if (mSkip || in->CheckKeyTbl(keytbl::kSkipAll)) mSelTime = kSelTime;
            mSelTime = std::min(mSelTime + Step(), kSelTime);
            // mSelTime 250 gives alpha 250*255/500 = 127, and puts each choice halfway from choice
            // 0's place to its own.
            const uint32_t alpha = uint32_t(mSelTime * 255 / kSelTime);
            for (int i = 0; i < mSelNum; ++i) {
                CDIBBaseCtrl* c = GetCtrl(kSelBaseID + i);
                if (!c) continue;
                const auto& p0 = mSelPos[0];
                const auto& p = mSelPos[size_t(i)];
                if (i == 0) {
                    c->SetPos(p0[0], p0[1]);
                    continue;
                }
                c->SetPos(p0[0] + (p[0] - p0[0]) * mSelTime / kSelTime, p0[1] + (p[1] - p0[1]) * mSelTime / kSelTime);
                c->SetColor(alpha << 24 | 0xFFFFFF);
            }
        }
        // Enabled states and keyboard focus are applied only once the animation is done.
        if (mSelTime >= kSelTime) {
            std::vector<int32_t> keyOrder;
            for (int i = 0; i < mSelNum; ++i) {
                if (CDIBBaseCtrl* c = GetCtrl(kSelBaseID + i))
                    if (c->IsEnable() != mSelEnable[size_t(i)]) c->SetEnable(mSelEnable[size_t(i)]);
                if (mSelEnable[size_t(i)]) keyOrder.push_back(kSelBaseID + i);
            }
            keynav::FocusFirstOnKey(*this, keyOrder);
            // Ids 0..21 are scanned and the first pushed control ends the scan. Only ids from
            // kSelBaseID store their number in the scenario variable, tell a loaded debug monitor
            // and end the choice. A pushed window button below them stops the scan without
            // choosing.
            for (int id = 0; id < kSelBaseID + kSelMax; ++id) {
                CDIBBaseCtrl* c = GetCtrl(id);
                if (!c || !c->IsPushed()) continue;
                if (id >= kSelBaseID) {
                    const int32_t value = c->GetNo();
                    mpSave->mValues[size_t(mSelValNo)] = value;
                    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
                    if (m->IsLoaded()) m->OVDOnUpdateValue(mSelValNo, value);
                    mActive = false;
                }
                break;
            }
        }
    }
    // A made choice removes its buttons in the same frame.
    if (!mActive) DeleteSelButtons();
    UpdataNameVB();
}
