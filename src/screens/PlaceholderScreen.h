#pragma once
// The first screen until the title screen exists: a still picture that shows
// the engine is up. Closes nothing and reacts to nothing.

#include "game/DIBBaseScreen.h"

class CDIBPlaceholderScreen : public CDIBBaseScreen {
public:
    explicit CDIBPlaceholderScreen(CBaseGame* parent);
    bool Initialize() override;
    void GetCallEffectParam(EffectParam* param) override;
};
