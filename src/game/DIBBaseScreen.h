#pragma once
// A full screen: background image, composed draw image with a dirty region,
// dirty-rectangle drawing, and the hooks the screen flow calls around a change.

#include <array>
#include <cstdint>
#include <memory>

#include "game/BaseGame.h"
#include "image/DIBImage.h"
#include "effect/DIBOverlap.h"  // EffectParam, the transition record

class CDIBBaseScreen : public CBaseGame {
public:
    explicit CDIBBaseScreen(CBaseGame* parent);
    ~CDIBBaseScreen() override;

    bool Initialize() override;
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;

    virtual void GetCallEffectParam(EffectParam* param);
    virtual void OnChangeScreen1st();
    virtual void OnChangeScreen2nd();
    virtual void Update();

    CDIBImage* GetBackImage() const { return mpBackImage.get(); }
    CDIBImage* GetDrawImage() const { return mpDrawImage.get(); }

protected:
    std::unique_ptr<CDIBImage> mpBackImage;
    std::unique_ptr<CDIBImage> mpDrawImage;
};
