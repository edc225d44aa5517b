/*
 * Runs a scroll bar made of a bar part and a knob part of the shared parts sprite, both chosen by
 * mState: the first kStates entries of mStateParts are bars and the next kStates are knobs. mValue
 * maps linearly onto the track, which is the bar's length along mDirection less both margins.
 * CalcScrollPos turns a cursor position into a value, and UpdateVertex turns the value into a knob
 * position. Step, SetScrollPos and a drag that changes the value set mPushed for the owner.
 */
#include "game/DIBScrollCtrl.h"

#include <algorithm>

#include "game/Input.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "base/Trace.h"

CDIBScrollCtrl::CDIBScrollCtrl(CBaseGame* parent) : CDIBBaseCtrl(parent) { Trace("CDIBScrollCtrl::CDIBScrollCtrl"); }
CDIBScrollCtrl::~CDIBScrollCtrl() { Trace("CDIBScrollCtrl::~CDIBScrollCtrl"); }

bool CDIBScrollCtrl::Initialize(const CtrlParam* record) {
    Trace("CDIBScrollCtrl::Initialize");
    if (!CDIBBaseCtrl::Initialize(record)) return false;
    mKind = 3;
    // Bar parts come first and knob parts follow, 4 bytes apart, starting at kScrollParts.
    for (int s = 0; s < 2 * kStates; ++s)
        mStateParts[size_t(s)] = record->GetInt(CtrlParam::kScrollParts + size_t(s) * 4);
    mValue = record->GetInt(CtrlParam::kScrollValue);
    mDirection = record->GetInt(CtrlParam::kScrollDirection);
    mMin = record->GetInt(CtrlParam::kScrollMin);
    mMax = record->GetInt(CtrlParam::kScrollMax);
    mMarginStart = record->GetInt(CtrlParam::kScrollMarginStart);
    mMarginEnd = record->GetInt(CtrlParam::kScrollMarginEnd);
    mUpdate = true;
    SetRestState();
    UpdateVertex();
    return true;
}

void CDIBScrollCtrl::Save(std::vector<uint8_t>& out) {
    Trace("CDIBScrollCtrl::Save");
    SaveBase(out);
    byteio::Writer w(out);
    for (int32_t part : mStateParts) w.U32(uint32_t(part));
    // Seven values follow the parts, state first, in the order Load reads them back.
    for (int32_t v : {mState, mValue, mDirection, mMin, mMax, mMarginStart, mMarginEnd}) w.U32(uint32_t(v));
}

size_t CDIBScrollCtrl::Load(std::span<const uint8_t> in) {
    Trace("CDIBScrollCtrl::Load");
    size_t pos = LoadBase(in);
    std::array<int32_t, 7> v {};
    if (pos == 0 || !ReadInts(in, pos, mStateParts) || !ReadInts(in, pos, v)) return 0;
    // Only the state is clamped; the other values are taken as stored.
    mState = std::clamp(v[0], 0, kStates - 1);
    mValue = v[1];
    mDirection = v[2];
    mMin = v[3];
    mMax = v[4];
    mMarginStart = v[5];
    mMarginEnd = v[6];
    UpdateVertex();
    return pos;
}

int32_t CDIBScrollCtrl::TrackLength() const {
    Trace("CDIBScrollCtrl::TrackLength");
    if (!mpParts) return 0;
    const CDIBSprite::Element bar = mpParts->GetElement(mStateParts[size_t(mState)]);
    // 64-bit math keeps the margin subtraction from overflowing: a bar 200 wide with margins 10
    // and 10 leaves a track of 180.
    const int64_t size = mDirection == kVertical ? bar.h : bar.w;
    return int32_t(std::clamp<int64_t>(size - int64_t(mMarginEnd) - mMarginStart, INT32_MIN, INT32_MAX));
}

int32_t CDIBScrollCtrl::CalcScrollPos(int32_t x, int32_t y) {
    Trace("CDIBScrollCtrl::CalcScrollPos");
    const int32_t track = TrackLength();
    // No track or no range: the value of the track start, and no division by zero.
    if (track <= 0 || mMin == mMax) return mMin;
    // The cursor's distance from the track start, as a fraction clamped to 0..1. With mX 100,
    // start margin 10, track 180, range 0..100 and cursor x 200, the distance is 90 and the value
    // is 50.
    const double along = mDirection == kVertical ? double(y) - mY - mMarginStart : double(x) - mX - mMarginStart;
    const double t = std::clamp(along / track, 0.0, 1.0);
    return int32_t(int64_t(mMin) + int64_t(t * (double(mMax) - double(mMin))));
}

void CDIBScrollCtrl::UpdateVertex() {
    Trace("CDIBScrollCtrl::UpdateVertex");
    if (!mpParts) return;
    const int32_t barPart = mStateParts[size_t(mState)];
    const int32_t knobPart = mStateParts[size_t(kStates + mState)];
    mpParts->SetVertex(mBarVertex, barPart, mX, mY, mColor);
    const CDIBSprite::Element bar = mpParts->GetElement(barPart);
    const CDIBSprite::Element knob = mpParts->GetElement(knobPart);
    const int32_t track = TrackLength();
    int32_t offset = 0;  // a bar without a usable track keeps its knob at the start
    if (track > 0 && mMin != mMax) {
        // The inverse of CalcScrollPos: a value of 50 in 0..100 on a 180 track gives offset 90.
        const double k = (double(mValue) - mMin) / (double(mMax) - mMin);
        offset = int32_t(std::clamp(k, 0.0, 1.0) * track);
    }
    int32_t kx, ky;
    if (mDirection == kVertical) {
        // Across the bar, the knob is centred: (bar.w - knob.w) / 2.
        kx = mX + (bar.w - knob.w) / 2;
        ky = mY + mMarginStart + offset - knob.h / 2;
    } else {
        // The knob is centred on its track point: with mX 100, margin 10, offset 90 and a knob 16
        // wide, kx is 192.
        kx = mX + mMarginStart + offset - knob.w / 2;
        ky = mY + (bar.h - knob.h) / 2;
    }
    mpParts->SetVertex(mKnobVertex, knobPart, kx, ky, mColor);
}

void CDIBScrollCtrl::SetScrollPos(int32_t value) {
    Trace("CDIBScrollCtrl::SetScrollPos");
    // Ordering the bounds lets the clamp work when mMin exceeds mMax; mPushed is set even if the
    // value is unchanged.
    mValue = std::clamp(value, std::min(mMin, mMax), std::max(mMin, mMax));
    mUpdate = true;
    mPushed = true;
}

void CDIBScrollCtrl::Step(int sign) {
    Trace("CDIBScrollCtrl::Step");
    // sign -1: toward mMin, +1: toward mMax.
    const int32_t limit = sign < 0 ? mMin : mMax;
    // Moves one unit toward the limit and stops on it: with mMin 100 and mMax 0, a step from 50
    // toward mMin gives 51.
    if (mValue < limit) ++mValue;
    else if (mValue > limit) --mValue;
    mUpdate = true;
    mPushed = true;  // the owner sees the change in this frame
}

bool CDIBScrollCtrl::OnKeyUpBtn() {
    Trace("CDIBScrollCtrl::OnKeyUpBtn");
    // Arrows across the bar's direction go to the base control.
    if (mDirection != kVertical) return CDIBBaseCtrl::OnKeyUpBtn();
    // Without focus the key is refused and the value kept.
    if (!mForcus) return false;
    Step(-1);
    return true;
}

bool CDIBScrollCtrl::OnKeyDownBtn() {
    Trace("CDIBScrollCtrl::OnKeyDownBtn");
    if (mDirection != kVertical) return CDIBBaseCtrl::OnKeyDownBtn();
    if (!mForcus) return false;
    Step(+1);
    return true;
}

bool CDIBScrollCtrl::OnKeyLeftBtn() {
    Trace("CDIBScrollCtrl::OnKeyLeftBtn");
    if (mDirection == kVertical) return CDIBBaseCtrl::OnKeyLeftBtn();
    if (!mForcus) return false;
    Step(-1);
    return true;
}

bool CDIBScrollCtrl::OnKeyRightBtn() {
    Trace("CDIBScrollCtrl::OnKeyRightBtn");
    if (mDirection == kVertical) return CDIBBaseCtrl::OnKeyRightBtn();
    if (!mForcus) return false;
    Step(+1);
    return true;
}

bool CDIBScrollCtrl::IsHit() {
    Trace("CDIBScrollCtrl::IsHit");
    return IsHitQuad(mBarVertex);
}

void CDIBScrollCtrl::SetEnable(bool enable) {
    Trace("CDIBScrollCtrl::SetEnable");
    CDIBBaseCtrl::SetEnable(enable);
    mState = mForcus ? (mEnable ? 1 : 4) : (mEnable ? 0 : 3);
}

void CDIBScrollCtrl::UpdateRGN(CDIBImage* target) {
    Trace("CDIBScrollCtrl::UpdateRGN");
    if (target && !mUpdate) return;
    // Both quads are marked before and after the rebuild, since the knob moves as the value
    // changes.
    AddDirtyQuad(target, mBarVertex);
    AddDirtyQuad(target, mKnobVertex);
    if (!mShow) return;
    UpdateVertex();
    AddDirtyQuad(target, mBarVertex);
    AddDirtyQuad(target, mKnobVertex);
}

void CDIBScrollCtrl::Blt(CDIBImage* target) {
    Trace("CDIBScrollCtrl::Blt");
    if (!mShow || !mpParts || !target) return;
    // The knob is drawn after the bar, so it lies on top.
    mpParts->StretchBltBlend(target, mBarVertex, false);
    mpParts->StretchBltBlend(target, mKnobVertex, false);
}

bool CDIBScrollCtrl::OnGetForcus() {
    Trace("CDIBScrollCtrl::OnGetForcus");
    if (!CDIBBaseCtrl::OnGetForcus()) return false;
    mState = mEnable ? 1 : 4;
    return true;
}

bool CDIBScrollCtrl::OnKillForcus() {
    Trace("CDIBScrollCtrl::OnKillForcus");
    if (!CDIBBaseCtrl::OnKillForcus()) return false;
    SetRestState();
    return true;
}

bool CDIBScrollCtrl::OnChangeInputType() {
    Trace("CDIBScrollCtrl::OnChangeInputType");
    if (!CDIBBaseCtrl::OnChangeInputType()) return false;
    SetRestState();
    return true;
}

bool CDIBScrollCtrl::OnKeyEnterDown() {
    Trace("CDIBScrollCtrl::OnKeyEnterDown");
    if (!CDIBBaseCtrl::OnKeyEnterDown()) return false;
    mState = 2;
    return true;
}

bool CDIBScrollCtrl::OnKeyEnterUp() {
    Trace("CDIBScrollCtrl::OnKeyEnterUp");
    if (!CDIBBaseCtrl::OnKeyEnterUp()) return false;
    mState = 1;
    return true;
}

bool CDIBScrollCtrl::OnMouseLBtnDown() {
    Trace("CDIBScrollCtrl::OnMouseLBtnDown");
    if (!CDIBBaseCtrl::OnMouseLBtnDown()) return false;
    mState = 2;
    // A press jumps the value to the cursor's position on the track.
    if (CInput* in = Input()) mValue = CalcScrollPos(in->cursor.x, in->cursor.y);
    return true;
}

bool CDIBScrollCtrl::OnMouseMove() {
    Trace("CDIBScrollCtrl::OnMouseMove");
    CInput* in = Input();
    const bool dragging = IsLocked() && in && in->keys[plat::VK_LBUTTON].down;
    if (!CDIBBaseCtrl::OnMouseMove()) return false;
    if (dragging) {
        const int32_t value = CalcScrollPos(in->cursor.x, in->cursor.y);
        // mPushed is set only on a real change, so holding still reports nothing.
        if (value != mValue) {
            mValue = value;
            mPushed = true;
        }
        // Pressed look while the cursor is over the bar quad, normal look otherwise.
        mState = IsHit() ? 2 : 0;
    }
    return true;
}
