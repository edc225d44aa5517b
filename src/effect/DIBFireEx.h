#pragma once
// The fire of the fire action: as CDIBFire, but the bottom row ignites most
// at a centre column and not at all beyond half the base width from it; the
// quad is built when drawn.

#include "effect/DIBFire.h"

class CDIBFireEx : public CDIBFire {
public:
    CDIBFireEx();
    ~CDIBFireEx() override;

    bool Initialize() override;
    void Draw(CDIBImage* dest);

    int32_t mCentre = 400;
    int32_t mBaseWidth = kFieldWidth;

protected:
    bool Ignites(int column) override;
};
