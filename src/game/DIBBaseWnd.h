/*
 * Declares the window base whose transitions run on mTimer counting up to mDuration.
 */
#pragma once
// A window inside a screen, with a timed open and close.

#include "game/BaseGame.h"

class CDIBBaseWnd : public CBaseGame {
public:
    explicit CDIBBaseWnd(CBaseGame* parent);
    ~CDIBBaseWnd() override;

    bool Initialize() override;
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;

    virtual void Open(bool animate);
    virtual void Close(bool animate);
    virtual void Blt(CDIBImage* target);
    virtual void MoveOpenClose();
    virtual bool IsOpen() { return mTargetOpen; }
    virtual bool IsOpenClosing() { return mAnimating; }

protected:
    bool mAnimating = false;
    // Restarts at 0 on each Open or Close.
    int32_t mTimer = 0;
    int32_t mDuration = 0;
    // The target of the last Open or Close, which IsOpen returns even while the animation runs.
    bool mTargetOpen = false;
};
