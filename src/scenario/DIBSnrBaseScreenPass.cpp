// The interpreter's own versions of the commands that the sound, movie,
// action, save-data and message parts of the engine (and the scenario screen)
// replace: the base screen has none of those objects, so it passes over them.

#include "scenario/DIBSnrBaseScreen.h"
#include "base/Trace.h"

// Step 0, advance, and the next command runs in the next frame.
#define SNR_PASS_OVER(NAME)                                \
    void CDIBSnrBaseScreen::MoveCmd##NAME() {              \
        Trace("CDIBSnrBaseScreen::MoveCmd" #NAME);         \
        PassOver();                                        \
    }

// Message commands: the base screen has no message window.
SNR_PASS_OVER(MSG)
SNR_PASS_OVER(MWO)
SNR_PASS_OVER(MWC)
SNR_PASS_OVER(SELECT)
SNR_PASS_OVER(SETMESSKIP)
SNR_PASS_OVER(MESFTSIZE)
SNR_PASS_OVER(MESFTCOLOR)
SNR_PASS_OVER(MESFTBLOD)
SNR_PASS_OVER(MESFTSHADOW)
SNR_PASS_OVER(MESTXAREA)
SNR_PASS_OVER(MESTXKINSOKU)
SNR_PASS_OVER(MESTXDOWN)
SNR_PASS_OVER(MESNAME)
SNR_PASS_OVER(MESVPLAY)
SNR_PASS_OVER(MESVSTOP)
SNR_PASS_OVER(MESRUN)
SNR_PASS_OVER(SELMAKE)
SNR_PASS_OVER(SELRUN)
SNR_PASS_OVER(BLOGSAVEBEGIN)
SNR_PASS_OVER(BLOGSAVEEND)
SNR_PASS_OVER(FACE)

#undef SNR_PASS_OVER

// The movie command goes on in the same frame.
void CDIBSnrBaseScreen::MoveCmdMOVIE() {
    Trace("CDIBSnrBaseScreen::MoveCmdMOVIE");
    mStep = 0;
    GoOn();
}
