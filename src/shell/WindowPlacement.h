#pragma once
// Where the main window opens and how large: the saved place and size of
// "Novel.ini" when they make sense on the desktop of this run, else a place
// centred on the first work area at the largest whole multiple of 800 × 600
// that fits it comfortably. Absurd settings (off every screen, negative,
// huge) never hide the window.

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

class CFileJoin;

struct WindowPlacement {
    int32_t x = 0, y = 0;                 // outer top-left corner
    int32_t width = 800, height = 600;   // client size, always 4:3
};

// `workAreas`: the usable rectangles of the displays (the first is the main
// one); `pos`/`size`: the saved outer corner and client size, or null when
// not saved; `frame`: the window frame's extra width and height.
WindowPlacement PlaceWindow(const std::vector<plat::Rect>& workAreas, const int32_t* pos, const int32_t* size,
                            int32_t frameW, int32_t frameH);

// Creates the main window hidden at 800 × 600 to learn its frame, then gives
// it its place (see PlaceWindow), size and icon (from `data`). `placed` is the
// windowed outer rectangle; false without a window.
bool PlaceMainWindow(const plat::DisplayMode& desktop, const int32_t* pos, const int32_t* size, CFileJoin* data,
                     plat::Rect& placed);
