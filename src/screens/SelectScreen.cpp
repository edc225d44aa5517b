/*
 * Builds a choice screen from a SelectRecord. Initialize checks the record, makes one button per
 * listed save-data item and reads the optional background, which UpdateBaseImage blends over the
 * parent's image. Move then watches for cancel and for pushed buttons each frame. OnClose writes
 * the result into save value valNo, tells a loaded debug monitor and returns with a 300 ms fade;
 * mClosed keeps this from happening twice.
 */
#include "screens/SelectScreen.h"

#include <cstring>

#include "game/Flow.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "game/KeyNavigation.h"
#include "game/RootFlow.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "scenario/DebugMonitor.h"
#include "base/Trace.h"

CDIBSelectScreen::CDIBSelectScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBSelectScreen::CDIBSelectScreen");
}

CDIBSelectScreen::~CDIBSelectScreen() {
    Trace("CDIBSelectScreen::~CDIBSelectScreen");
    Release();
}

bool CDIBSelectScreen::Initialize(const SelectRecord& record) {
    Trace("CDIBSelectScreen::Initialize");
    // The base is set up first, and its failure is reported on the same path as a bad count or
    // value number.
    const bool base = CDIBBaseScreen::Initialize();
    mRecord = record;
    // Forcing the last byte to zero keeps the background name terminated, whatever the record
    // held.
    mRecord.bgName.back() = 0;
    // count must be 1..256, and valNo must index the save values, because OnClose writes
    // mValues[valNo] without checking it again.
    if (!base || mRecord.count <= 0 || mRecord.count > SelectRecord::kItemMax || mRecord.valNo < 0 ||
        mRecord.valNo >= CSaveData::kValueCount) {
        gpMainWindow->ErrorETC("CDIBSelectScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const CSaveData* save = gpMainWindow->GetSaveData();
    // A first pass checks every item number before any control is made and collects the regions of
    // the enabled items. The second pass links each item against this whole order, so the order
    // must be complete first.
    mKeyOrder.clear();
    for (int i = 0; i < mRecord.count; ++i) {
        const int32_t itemNo = mRecord.items[size_t(i)];
        if (itemNo < 0 || itemNo >= CSaveData::kSelItemCount) {
            gpMainWindow->ErrorETC("CDIBSelectScreen", "MakeControl()");
            return false;
        }
        const SelItem& item = save->mSelItems[size_t(itemNo)];
        if (item.enabled) mKeyOrder.push_back(item.region);
    }
    for (int i = 0; i < mRecord.count; ++i) {
        const SelItem& item = save->mSelItems[size_t(mRecord.items[size_t(i)])];
        CtrlParam rec = CtrlParam::Default();
        // The names go into zeroed arrays one byte longer than kNameSize, so a name that fills all
        // its bytes still ends in a terminator.
        std::array<char, SelItem::kNameSize + 1> parts {}, hit {};
        std::memcpy(parts.data(), item.partsName.data(), SelItem::kNameSize);
        std::memcpy(hit.data(), item.hitName.data(), SelItem::kNameSize);
        rec.SetName(CtrlParam::kPartsName, parts.data());
        rec.SetName(CtrlParam::kHitName, hit.data());
        // The control id and number are both the item's region, not its position in the record.
        rec.SetInt(CtrlParam::kID, item.region);
        rec.SetInt(CtrlParam::kNo, item.region);
        rec.SetByte(CtrlParam::kEnable, item.enabled ? 1 : 0);
        rec.SetInt(CtrlParam::kX, item.x);
        rec.SetInt(CtrlParam::kY, item.y);
        bool hasNav = false;
        // Jump row 0 gets the five directions; a single value of 0 or more counts as navigation
        // given.
        for (int d = 0; d < 5; ++d) {
            rec.SetJump(0, d, item.nav[size_t(d)]);
            hasNav |= item.nav[size_t(d)] >= 0;
        }
        // Items without navigation are linked in their order, so the keyboard
        // reaches every enabled one.
        if (!hasNav && item.enabled)
            for (size_t k = 0; k < mKeyOrder.size(); ++k)
                if (mKeyOrder[k] == item.region) keynav::LinkInOrder(rec, mKeyOrder, k);
        // The five parts numbers go into 4-byte slots from kButtonParts on.
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), item.parts[size_t(k)]);
        rec.SetByte(CtrlParam::kButtonBlend, 0);
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CDIBSelectScreen", "MakeControl()");
            return false;
        }
    }
    // An empty background name means no background, so only the parent's image shows.
    if (mRecord.bgName[0]) {
        mpSelImage = gpMainWindow->GetSpriteCache()->Read(mRecord.bgName.data());
        if (!mpSelImage) {
            gpMainWindow->ErrorRead("CDIBSelectScreen", mRecord.bgName.data());
            return false;
        }
    }
    // The back image is rebuilt before it is copied into the draw image.
    UpdateBaseImage();
    CopyImage(mpDrawImage.get());
    gpMainWindow->ResetLossTime();
    return true;
}

void CDIBSelectScreen::UpdateBaseImage() {
    Trace("CDIBSelectScreen::UpdateBaseImage");
    // Without a back image nothing is rebuilt; otherwise the parent's picture goes in first and
    // the background is blended over it at 0,0 in its full size.
    if (!mpBackImage) return;
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (mpSelImage)
        mpSelImage->BltBlend(mpBackImage.get(), 0, 0, 0, 0, mpSelImage->GetWidth(), mpSelImage->GetHeight(),
                             0xFFFFFFFF);
}

void CDIBSelectScreen::Release() {
    Trace("CDIBSelectScreen::Release");
    // The base's resources are freed first. Clearing the pointer after returning the background
    // lets the destructor's second call skip the free.
    CDIBBaseScreen::Release();
    if (mpSelImage) {
        gpMainWindow->GetSpriteCache()->Free(mpSelImage);
        mpSelImage = nullptr;
    }
}

void CDIBSelectScreen::Move() {
    Trace("CDIBSelectScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    // After a choice, no more input is read while the return fade runs.
    if (mClosed) return;
    const CInput* in = gpMainWindow->GetInput();
    // Cancel ends the screen with -1 as the choice.
    if (in->CheckKeyTbl(keytbl::kCancel)) {
        OnClose(-1);
        return;
    }
    // Keyboard focus enters at the region of the first enabled item.
    keynav::FocusFirstOnKey(*this, mKeyOrder);
    // Ids 0 .. count-1 in order; an id without a button is skipped.
    for (int32_t id = 0; id < mRecord.count; ++id) {
        CDIBBaseCtrl* c = GetCtrl(id);
        if (c && c->IsPushed()) {
            OnClose(id);
            return;
        }
    }
}

void CDIBSelectScreen::OnClose(int32_t value) {
    Trace("CDIBSelectScreen::OnClose");
    mClosed = true;
    // valNo was range-checked in Initialize.
    gpMainWindow->GetSaveData()->mValues[size_t(mRecord.valNo)] = value;
    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
    if (m->IsLoaded()) m->OVDOnUpdateValue(mRecord.valNo, value);
    flow::Return(flow::Fade(300));
}
