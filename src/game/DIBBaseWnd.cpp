/*
 * Times a window's opening and closing with a counter. Open or Close restarts mTimer, records the
 * target state and switches control input off. Each Move then advances mTimer by the main window's
 * move time until it reaches mDuration. Draw and Blt do nothing here.
 */
#include "game/DIBBaseWnd.h"

#include <algorithm>

#include "shell/MainWindow.h"
#include "base/Trace.h"

CDIBBaseWnd::CDIBBaseWnd(CBaseGame* parent) : CBaseGame(parent) { Trace("CDIBBaseWnd::CDIBBaseWnd"); }
CDIBBaseWnd::~CDIBBaseWnd() { Trace("CDIBBaseWnd::~CDIBBaseWnd"); }

bool CDIBBaseWnd::Initialize() {
    Trace("CDIBBaseWnd::Initialize");
    return CBaseGame::Initialize();
}

void CDIBBaseWnd::Release() {
    Trace("CDIBBaseWnd::Release");
    CBaseGame::Release();
}

void CDIBBaseWnd::Move() {
    Trace("CDIBBaseWnd::Move");
    MoveOpenClose();
}

void CDIBBaseWnd::Draw(CDIBImage* target) { Trace("CDIBBaseWnd::Draw"); }
void CDIBBaseWnd::Blt(CDIBImage* target) { Trace("CDIBBaseWnd::Blt"); }

void CDIBBaseWnd::Open(bool animate) {
    Trace("CDIBBaseWnd::Open");
    mTimer = 0;
    mTargetOpen = true;
    mAnimating = animate;
    // Without animation the timer starts full.
    if (!animate) mTimer = mDuration;
    SetAllCtrlInput(false);
}

void CDIBBaseWnd::Close(bool animate) {
    Trace("CDIBBaseWnd::Close");
    mTimer = 0;
    mTargetOpen = false;
    mAnimating = animate;
    if (!animate) mTimer = mDuration;
    SetAllCtrlInput(false);
}

void CDIBBaseWnd::MoveOpenClose() {
    Trace("CDIBBaseWnd::MoveOpenClose");
    if (!mAnimating) return;
    if (mTimer < mDuration) {
        // Clamped at mDuration: with duration 300, timer 250 and move time 100, the result is 300.
        mTimer = std::min(mTimer + (gpMainWindow->GetMoveTime()), mDuration);
        return;
    }
    // Reaching mDuration ends the animation one frame later; only an opening turns input back on.
    if (mTargetOpen) SetAllCtrlInput(true);
    mAnimating = false;
}
