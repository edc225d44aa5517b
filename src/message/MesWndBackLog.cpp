// The backlog of the message window: a ring of 100 pages of darkened glyph
// records with each page's voice and name, browsed with BLPREV and BLNEXT,
// the wheel, Enter, the left button, and left with the right button or Esc.

#include <algorithm>

#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "message/MesWnd.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

// Each of red, green and blue 0x40 darker (0 at the least); alpha kept.
uint32_t Darken(uint32_t c) {
    // The top byte is copied untouched and the loop lowers each of the three low bytes by 0x40,
    // floored at 0. For example, 0x80C03010 becomes 0x80800000: 0xC0 drops to 0x80, and 0x30 and
    // 0x10 fall to 0.
    uint32_t r = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t v = (c >> shift) & 0xFF;
        r |= (v > 0x40 ? v - 0x40 : 0) << shift;
    }
    return r;
}

}  // namespace

void CDIBMesWnd::PushBLBuffer() {
    Trace("CDIBMesWnd::PushBLBuffer");
    if (!mBLRecord) return;
    // This copies the records typed this step, mTypeCount of them from mPC. The kGlyphCount bound
    // keeps mPC + i inside mGlyph. Nothing is recorded unless mBLRecord is set.
    for (int i = 0; i < mTypeCount && mPC + i < kGlyphCount; ++i) {
        // The work page keeps its last slot for the end of the page: a page
        // with more characters is cut.
        if (mBLWorkNum >= kGlyphCount - 1) break;
        GlyphRecord& w = mBLWork[size_t(mBLWorkNum)];
        w = mGlyph[size_t(mPC + i)];
        // An end or page record is copied but not counted, so it ends the page for UpdateTextImage
        // and is overwritten by the next call's first record.
        if (w.kind == GlyphRecord::kEnd || w.kind == GlyphRecord::kPage) break;
        w.color = Darken(w.color);
        w.shadowColor = Darken(w.shadowColor);
        ++mBLWorkNum;
    }
    // Voice and name are taken on every call, so the committed page carries the latest ones.
    mBLWorkVoice = mVoiceName;
    mBLWorkName = mNameNo;
}

void CDIBMesWnd::AddBLBuffer() {
    Trace("CDIBMesWnd::AddBLBuffer");
    // An empty work page commits nothing, so repeated calls without new text add no blank pages.
    if (mBLWorkNum == 0 || !mBLPage) return;
    mBLWorkNum = 0;
    (*mBLPage)[size_t(mBLNext)] = mBLWork;
    mBLWork.fill(GlyphRecord {});
    mBLVoice[size_t(mBLNext)] = mBLWorkVoice;
    mBLName[size_t(mBLNext)] = mBLWorkName;
    mBLNext = (mBLNext + 1) % kBLPages;
    // A full ring drops its oldest page. With mBLTop 0 and 99 pages stored, the next write wraps
    // mBLNext to 0, equal to mBLTop, so mBLTop moves to 1 and 99 pages stay readable.
    if (mBLNext == mBLTop) mBLTop = (mBLTop + 1) % kBLPages;
}

void CDIBMesWnd::OnClickBLPREVBTN() {
    Trace("CDIBMesWnd::OnClickBLPREVBTN");
    if (!mBLPage) return;
    if (mBackLog) {
        // Inside the backlog this steps one page back but never past mBLTop. Outside it, the
        // backlog is entered at the newest page.
        if (mBLView != mBLTop) {
            mBLView = (mBLView + kBLPages - 1) % kBLPages;
            UpdateTextImage((*mBLPage)[size_t(mBLView)].data(), -1, true, mTextImageNo);
            UpdateWndImage(true);
            mShowNameNo = mBLName[size_t(mBLView)];
            UpdataNameVB();
        }
        UpdateEnableBLUpDownBtn();
        return;
    }
    // Shown choices (state 1) are disabled so they cannot be clicked over the backlog; MoveSelect
    // restores their mSelEnable states.
    if (mState == 1)
        for (int i = 0; i < mSelNum; ++i)
            if (CDIBBaseCtrl* c = GetCtrl(kSelBaseID + i)) c->SetEnable(false);
    if (GetBLCount() == 0) return;
    mBackLog = true;
    mBLView = (mBLNext + kBLPages - 1) % kBLPages;
    // The backlog draws into the other text image, so the message's own image survives and is
    // shown again when the index flips back.
    mTextImageNo ^= 1;
    UpdateTextImage((*mBLPage)[size_t(mBLView)].data(), -1, true, mTextImageNo);
    UpdateWndImage(true);
    UpdateEnableBLUpDownBtn();
    mShowNameNo = mBLName[size_t(mBLView)];
    UpdataNameVB();
}

void CDIBMesWnd::OnClickBLNEXTBTN() {
    Trace("CDIBMesWnd::OnClickBLNEXTBTN");
    if (!mBackLog || !mBLPage) return;
    // If the next page would be mBLNext, the newest page is on screen. The step then leaves the
    // backlog instead of drawing.
    if ((mBLView + 1) % kBLPages == mBLNext) {
        mTextImageNo ^= 1;
        mBackLog = false;
        UpdateWndImage(true);
        mShowNameNo = mNameNo;
    } else {
        mBLView = (mBLView + 1) % kBLPages;
        UpdateTextImage((*mBLPage)[size_t(mBLView)].data(), -1, true, mTextImageNo);
        UpdateWndImage(true);
        mShowNameNo = mBLName[size_t(mBLView)];
    }
    UpdataNameVB();
    UpdateEnableBLUpDownBtn();
}

void CDIBMesWnd::LeaveBackLog() {
    Trace("CDIBMesWnd::LeaveBackLog");
    if (!mBackLog) return;
    mTextImageNo ^= 1;
    mBLView = mBLNext;
    mBackLog = false;
    UpdateWndImage(true);
    mShowNameNo = mNameNo;
    UpdataNameVB();
    UpdateEnableBLUpDownBtn();
}

void CDIBMesWnd::MoveBackLog() {
    Trace("CDIBMesWnd::MoveBackLog");
    mWaitClick = false;
    const CInput* in = gpMainWindow->GetInput();
    // Wheel up goes back. Wheel down, or the next key when IsForcusInAll is false, goes forward,
    // which at the newest page leaves the backlog.
    if (in->wheel.delta > 0)
        OnClickBLPREVBTN();
    else if (in->wheel.delta < 0 || (in->CheckKeyTbl(keytbl::kNext) && !IsForcusInAll()))
        OnClickBLNEXTBTN();
    UpdataNameVB();
}

void CDIBMesWnd::UpdateEnableBLUpDownBtn() {
    Trace("CDIBMesWnd::UpdateEnableBLUpDownBtn");
    CDIBBaseCtrl* voice = GetCtrl(kVoiceBtn);
    CDIBBaseCtrl* prev = GetCtrl(kBLPrevBtn);
    CDIBBaseCtrl* next = GetCtrl(kBLNextBtn);
    if (mBackLog) {
        if (voice) voice->SetEnable(mBLVoice[size_t(mBLView)][0] != 0);
        // In the backlog BLNEXT is always enabled because it also leads out. BLPREV is enabled
        // only above mBLTop.
        if (prev) prev->SetEnable(mBLView != mBLTop);
        if (next) next->SetEnable(true);
    } else {
        if (voice) voice->SetEnable(mVoiceName[0] != 0);
        if (prev) prev->SetEnable(GetBLCount() > 0);
        if (next) next->SetEnable(false);
    }
}
