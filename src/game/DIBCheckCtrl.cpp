/*
 * Runs a check box whose part index mState joins the button look (0 to 4) with mCheck through
 * SetLook, which adds 5 while checked. Handlers defer to the base control and change the look only
 * when it accepts. An accepted Enter release always toggles the box; a mouse release toggles it
 * only when mPushLatch is set. The part comes from the shared parts sprite and is always drawn
 * blended.
 */
#include "game/DIBCheckCtrl.h"

#include <algorithm>

#include "game/Input.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "base/Trace.h"

CDIBCheckCtrl::CDIBCheckCtrl(CBaseGame* parent) : CDIBBaseCtrl(parent) { Trace("CDIBCheckCtrl::CDIBCheckCtrl"); }
CDIBCheckCtrl::~CDIBCheckCtrl() { Trace("CDIBCheckCtrl::~CDIBCheckCtrl"); }

bool CDIBCheckCtrl::Initialize(const CtrlParam* record) {
    Trace("CDIBCheckCtrl::Initialize");
    if (!CDIBBaseCtrl::Initialize(record)) return false;
    mKind = 2;
    // Ten part numbers sit 4 bytes apart, starting at kCheckParts.
    for (int s = 0; s < kStates; ++s) mStateParts[size_t(s)] = record->GetInt(CtrlParam::kCheckParts + size_t(s) * 4);
    mCheck = record->GetByte(CtrlParam::kCheckState) != 0;
    mUpdate = true;
    SetRestState();
    UpdateVertex();
    return true;
}

void CDIBCheckCtrl::Save(std::vector<uint8_t>& out) {
    Trace("CDIBCheckCtrl::Save");
    SaveBase(out);
    byteio::Writer w(out);
    for (int32_t part : mStateParts) w.U32(uint32_t(part));
    w.U32(uint32_t(mState));
    // Ten parts, the state and one check byte make the 45 bytes that kSaveSize adds.
    w.U8(mCheck);
}

size_t CDIBCheckCtrl::Load(std::span<const uint8_t> in) {
    Trace("CDIBCheckCtrl::Load");
    size_t pos = LoadBase(in);
    int32_t state = 0;
    // The last test makes sure the check byte exists before it is read; the state is clamped to
    // 0..9.
    if (pos == 0 || !ReadInts(in, pos, mStateParts) || !ReadInts(in, pos, {&state, 1}) || pos >= in.size())
        return 0;
    mState = std::clamp(state, 0, kStates - 1);
    mCheck = in[pos++] != 0;
    UpdateVertex();
    return pos;
}

bool CDIBCheckCtrl::IsHit() {
    Trace("CDIBCheckCtrl::IsHit");
    return IsHitQuad(mVertex);
}

void CDIBCheckCtrl::UpdateVertex() {
    Trace("CDIBCheckCtrl::UpdateVertex");
    if (mpParts) mpParts->SetVertex(mVertex, mStateParts[size_t(mState)], mX, mY, mColor);
}

void CDIBCheckCtrl::SetEnable(bool enable) {
    Trace("CDIBCheckCtrl::SetEnable");
    CDIBBaseCtrl::SetEnable(enable);
    // Set after the base call: focused, enabled and checked gives 1 + 5 = 6.
    SetLook(mForcus ? (mEnable ? 1 : 4) : (mEnable ? 0 : 3));
}

void CDIBCheckCtrl::SetCheck(bool check) {
    Trace("CDIBCheckCtrl::SetCheck");
    mCheck = check;
    mUpdate = true;
    // Returns to the rest look 0 or 3, shifted while checked, whatever the focus.
    SetLook(mEnable ? 0 : 3);
}

void CDIBCheckCtrl::UpdateRGN(CDIBImage* target) {
    Trace("CDIBCheckCtrl::UpdateRGN");
    if (target && !mUpdate) return;
    AddDirtyQuad(target, mVertex);
    if (!mShow) return;
    UpdateVertex();
    AddDirtyQuad(target, mVertex);
}

void CDIBCheckCtrl::Blt(CDIBImage* target) {
    Trace("CDIBCheckCtrl::Blt");
    if (!mShow || !mpParts || !target) return;
    mpParts->StretchBltBlend(target, mVertex, false);
}

bool CDIBCheckCtrl::OnGetForcus() {
    Trace("CDIBCheckCtrl::OnGetForcus");
    if (!CDIBBaseCtrl::OnGetForcus()) return false;
    SetLook(mEnable ? 1 : 4);
    return true;
}

bool CDIBCheckCtrl::OnKillForcus() {
    Trace("CDIBCheckCtrl::OnKillForcus");
    if (!CDIBBaseCtrl::OnKillForcus()) return false;
    SetRestState();
    return true;
}

bool CDIBCheckCtrl::OnChangeInputType() {
    Trace("CDIBCheckCtrl::OnChangeInputType");
    if (!CDIBBaseCtrl::OnChangeInputType()) return false;
    SetRestState();
    return true;
}

bool CDIBCheckCtrl::OnKeyEnterDown() {
    Trace("CDIBCheckCtrl::OnKeyEnterDown");
    if (!CDIBBaseCtrl::OnKeyEnterDown()) return false;
    SetLook(2);
    return true;
}

bool CDIBCheckCtrl::OnKeyEnterUp() {
    Trace("CDIBCheckCtrl::OnKeyEnterUp");
    if (!CDIBBaseCtrl::OnKeyEnterUp()) return false;
    // Toggled before the look is set, so the look matches the new value: an unchecked, enabled box
    // becomes 1 + 5 = 6.
    mCheck = !mCheck;
    SetLook(mEnable ? 1 : 4);
    return true;
}

bool CDIBCheckCtrl::OnMouseLBtnDown() {
    Trace("CDIBCheckCtrl::OnMouseLBtnDown");
    if (!CDIBBaseCtrl::OnMouseLBtnDown()) return false;
    SetLook(2);
    return true;
}

bool CDIBCheckCtrl::OnMouseLBtnUp() {
    Trace("CDIBCheckCtrl::OnMouseLBtnUp");
    if (!CDIBBaseCtrl::OnMouseLBtnUp()) return false;
    // Only a release that activated the box toggles it, so that the owner,
    // which learns of changes through IsPushed, never misses one.
    if (mPushLatch) {
        mCheck = !mCheck;
        SetLook(1);
    } else {
        SetLook(0);
    }
    // Flagged so the release look is redrawn.
    mUpdate = true;
    return true;
}

bool CDIBCheckCtrl::OnMouseMove() {
    Trace("CDIBCheckCtrl::OnMouseMove");
    CInput* in = Input();
    const bool pressed = IsLocked() && in && in->keys[plat::VK_LBUTTON].down;
    if (!CDIBBaseCtrl::OnMouseMove()) return false;
    // While the held button drags, the look is pressed over the box and normal off it, each
    // shifted while checked.
    if (pressed) SetLook(IsHit() ? 2 : 0);
    return true;
}
