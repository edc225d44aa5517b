/*
 * Paints a still background and starts the screen at once: a vertical gradient row by row, two
 * pale lines with a row of squares between them, copied whole into the draw image, and a call
 * effect whose parameters are all zero.
 */
#include "screens/PlaceholderScreen.h"

#include "shell/MainWindow.h"
#include "shell/Trace.h"

CDIBPlaceholderScreen::CDIBPlaceholderScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBPlaceholderScreen::CDIBPlaceholderScreen");
}

bool CDIBPlaceholderScreen::Initialize() {
    Trace("CDIBPlaceholderScreen::Initialize");
    if (!CDIBBaseScreen::Initialize()) return false;
    // A night-blue gradient with a pale band where the title will stand.
    for (int y = 0; y < 600; ++y) {
        // Each channel grows with y and stays below 256: y = 0 gives 16, 24, 64, and y = 599 gives
        // 55, 79, 159 through integer division.
        uint32_t r = 16 + y * 40 / 600, g = 24 + y * 56 / 600, b = 64 + y * 96 / 600;
        mpBackImage->FillBox(0xFF000000u | r << 16 | g << 8 | b, 0, y, 800, 1);
    }
    mpBackImage->FillBox(0xFFE8E4F0u, 160, 268, 480, 2);
    mpBackImage->FillBox(0xFFE8E4F0u, 160, 330, 480, 2);
    for (int i = 0; i < 12; ++i) mpBackImage->FillBox(0xFFB8C8F0u, 196 + i * 36, 292, 20, 20);
    // The draw image starts as a full copy of the finished background.
    mpBackImage->Copy(mpDrawImage.get(), 0, 0, 0, 0, 800, 600);
    mpDrawImage->FullRGN();
    gpMainWindow->ResetLossTime();
    Start(0);
    return true;
}

void CDIBPlaceholderScreen::GetCallEffectParam(EffectParam* param) {
    Trace("CDIBPlaceholderScreen::GetCallEffectParam");
    // Zeroes every byte of the effect record.
    param->bytes.fill(0);
}
