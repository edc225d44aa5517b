#pragma once
// The desktop around the main window: the displays' work areas, the window's
// client size, its icon, the screen saver and the screenshot key. Kept apart
// from Platform.h so that these few calls do not rebuild the whole engine.

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace plat {

enum : uint32_t {
    WM_KEYDOWN = 0x0100,  // wParam: a key that acts at once (the screenshot key)
};
enum : int { VK_F12 = 0x7B };

// The usable rectangle of every display (without panels and docks), the
// main display first; empty when the window system tells nothing.
std::vector<Rect> GetWorkAreas();

// The window's client area in window-system pixels; false without a window.
bool GetMainWindowClientSize(int& width, int& height);
void SetMainWindowClientSize(int width, int height);
bool IsMainWindowMaximized();
// The picture's part (4:3, bars left out) of the client area as the player
// last sized the window: sizes in full screen, maximized or minimized do not
// count. 800 × 600 until the window has a size.
void GetWindowedPictureSize(int& width, int& height);

// The picture shown for the window in task lists and title bars: straight
// alpha 0xAARRGGBB pixels, rows top-down. False when refused.
bool SetMainWindowIcon(const uint32_t* pixels, int width, int height);

// Keeps the screen saver and display blanking away while held (the game is
// the active window); releasing lets the desktop's own rules apply again.
void HoldScreenSaver(bool hold);
bool IsScreenSaverHeld();

}  // namespace plat
