#pragma once
// The screen flow: owns the current screen and changes between screens.
// (Cut changes only so far; transitions, the screen stack and music changes
// join with the screen-flow work.)

#include <memory>

#include "game/DIBBaseScreen.h"

class CRootFlow {
public:
    CRootFlow();
    virtual ~CRootFlow();

    bool Initialize();
    void Release();
    // Hands `screen` (owned from now on) to the flow. A null screen ends the game.
    bool ChangeScreen(const EffectParam* effect, const EffectParam* effect2, const void* bgmChange,
                      CDIBBaseScreen* screen, bool keep);
    void Move();
    void Draw(CDIBImage* target);
    CDIBBaseScreen* GetCurrentScreen() const { return mpCurrent.get(); }

private:
    std::unique_ptr<CDIBBaseScreen> mpCurrent;
    std::unique_ptr<CDIBBaseScreen> mpPending;
};
