#include "effect/DIBFireEx.h"

#include <cstdint>
#include <cstdlib>

#include "platform/Random.h"
#include "base/Trace.h"

CDIBFireEx::CDIBFireEx() { Trace("CDIBFireEx::CDIBFireEx"); }

CDIBFireEx::~CDIBFireEx() { Trace("CDIBFireEx::~CDIBFireEx"); }

bool CDIBFireEx::Initialize() {
    Trace("CDIBFireEx::Initialize");
    if (!CDIBFire::Initialize()) return false;
    mCentre = 400;
    mBaseWidth = kFieldWidth;
    return true;
}

bool CDIBFireEx::Ignites(int column) {
    // Half the base width; below 1 the rule would divide by zero, so a base
    // narrower than 2 burns like one of 2: only the centre column.
    // In 64 bits: a centre or width far outside the field cannot overflow.
    const int64_t half = mBaseWidth / 2 < 1 ? 1 : mBaseWidth / 2;
    const int64_t p = (half - std::abs(int64_t(column) - mCentre)) * 40 / half;
    const int r = plat::Random() % 100;
    return p > 0 && r < p;
}

void CDIBFireEx::Draw(CDIBImage* dest) {
    Trace("CDIBFireEx::Draw");
    BuildQuad();
    CDIBFire::Draw(dest);
}
