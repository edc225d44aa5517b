/*
 * Runs the yes/no confirmation. Initialize checks the parameter record, builds both buttons from
 * the CONF layout and borrows the chosen question picture from the sprite cache. UpdateBaseImage
 * lays that picture over a copy of the parent's picture. Move turns Esc or a pushed button into a
 * call to the asker's Reaction, while the screen itself stays open. The sprite is borrowed in
 * Initialize and returned in Release, which the destructor also calls, so the pointer is cleared
 * after freeing.
 */
#include "screens/ConfScreen.h"

#include <algorithm>
#include <memory>

#include "base/Trace.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "screens/ConfLayout.h"
#include "screens/ScreenKeys.h"
#include "shell/MainWindow.h"


CDIBConfScreen::CDIBConfScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBConfScreen::CDIBConfScreen");
}

CDIBConfScreen::~CDIBConfScreen() {
    Trace("CDIBConfScreen::~CDIBConfScreen");
    Release();
}

bool CDIBConfScreen::Initialize(const Param& param) {
    Trace("CDIBConfScreen::Initialize");
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBConfScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const ConfLayout& L = GetConfLayout();
    mParam = param;
    // The question indexes the layout's five pictures and the asker receives the answer, so an
    // index outside 0..4 or a null asker fails Initialize after the base screen is already
    // initialized.
    if (mParam.question < 0 || mParam.question >= kQuestionCount || !mParam.asker) {
        gpMainWindow->ErrorETC("CDIBConfScreen", "Initialize()");
        return false;
    }

    for (int i = 0; i < ConfLayout::kButtons; ++i) {
        const size_t b = size_t(i);
        CtrlParam rec = CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, L.partsName.data());
        rec.SetName(CtrlParam::kHitName, L.hitName.data());
        rec.SetInt(CtrlParam::kID, i);
        rec.SetInt(CtrlParam::kNo, L.region[b]);
        rec.SetInt(CtrlParam::kX, L.pos[b][0]);
        rec.SetInt(CtrlParam::kY, L.pos[b][1]);
        // Each button's five part numbers are written at consecutive 4-byte offsets starting at
        // kButtonParts.
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), L.parts[b][size_t(k)]);
        rec.SetByte(CtrlParam::kSEKind, i == kNoBtn ? 1 : 0);
        // Without navigation rows in the layout the two buttons reach each
        // other with left, right and Tab, so a keyboard alone can answer.
        const int rows = std::max(1, L.navRows[b]);
        // At least one row is always given. For example, with no rows in the layout, other is 1 -
        // i, so button 0 jumps to 1 and button 1 jumps to 0, while up and down stay -1 from the
        // layout's fill.
        rec.SetInt(CtrlParam::kJumpNum, rows);
        for (int r = 0; r < rows; ++r)
            for (int d = 0; d < 5; ++d) rec.SetJump(r, d, L.nav[b][size_t(r)][size_t(d)]);
        if (L.navRows[b] == 0) {
            const int other = ConfLayout::kButtons - 1 - i;
            rec.SetJump(0, CDIBBaseCtrl::kJumpLeft, other);
            rec.SetJump(0, CDIBBaseCtrl::kJumpRight, other);
            rec.SetJump(0, CDIBBaseCtrl::kJumpTab, other);
        }
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CDIBConfScreen", "MakeControl()");
            return false;
        }
    }

    const char* name = L.question[size_t(mParam.question)].data();
    mpBaseSprite = gpMainWindow->GetSpriteCache()->Read(name);
    if (!mpBaseSprite) {
        gpMainWindow->ErrorRead("CDIBConfScreen", name);
        return false;
    }
    UpdateBaseImage();
    CopyImage(mpDrawImage.get());
    gpMainWindow->ResetLossTime();
    return true;
}

void CDIBConfScreen::UpdateBaseImage() {
    Trace("CDIBConfScreen::UpdateBaseImage");
    if (!mpBackImage) return;
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (mpBaseSprite) {
        const CDIBSprite::Element e = mpBaseSprite->GetElement(0);
        // The whole of element 0 is drawn at the screen's top-left corner, over the parent's
        // picture just copied in.
        mpBaseSprite->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    }
}

void CDIBConfScreen::Release() {
    Trace("CDIBConfScreen::Release");
    CDIBBaseScreen::Release();
    if (mpBaseSprite) {
        gpMainWindow->GetSpriteCache()->Free(mpBaseSprite);
        mpBaseSprite = nullptr;
    }
}

void CDIBConfScreen::Move() {
    Trace("CDIBConfScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    const CInput* in = gpMainWindow->GetInput();
    // Cancel is checked before either button, so Esc answers no even when a button is pushed in
    // the same frame. Its sound is played here, whereas buttons play theirs through their sound
    // kinds.
    if (in->CheckKeyTbl(keytbl::kCancel)) {
        gpMainWindow->PlaySysSE(0);
        OnCtrlCancel();
        return;
    }
    CDIBBaseCtrl* yes = GetCtrl(kYesBtn);
    CDIBBaseCtrl* no = GetCtrl(kNoBtn);
    // Yes is tested before no, so each frame yields at most one answer. Keyboard focus is handled
    // only in frames where no answer was given.
    if (yes && yes->IsPushed())
        OnCtrlOK();
    else if (no && no->IsPushed())
        OnCtrlCancel();
    else
        screenkeys::FocusFirstOnKey(*this, kNoBtn);
}

void CDIBConfScreen::OnCtrlOK() {
    Trace("CDIBConfScreen::OnCtrlOK");
    // The asker is checked again because these methods are public and can be reached on a screen
    // whose Initialize failed.
    if (mParam.asker) mParam.asker->Reaction(mParam.reaction, 1);
}

void CDIBConfScreen::OnCtrlCancel() {
    Trace("CDIBConfScreen::OnCtrlCancel");
    if (mParam.asker) mParam.asker->Reaction(mParam.reaction, 0);
}
