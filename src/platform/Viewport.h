#pragma once
// Where the fixed-size game picture sits in a window of any size: the largest
// rectangle of the picture's aspect ratio that fits, centred, with black bars
// around it. Maps window positions back to picture coordinates and picture
// rectangles forward to the window pixels that show them.

#include "platform/Platform.h"

namespace plat {

struct Viewport {
    int pictureWidth = 0, pictureHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    Rect dest;  // the picture's place in the window (exclusive right, bottom)

    static Viewport Fit(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);
    // The picture fills the window 1:1.
    bool IsIdentity() const;
    bool IsEmpty() const { return dest.right <= dest.left || dest.bottom <= dest.top; }
    // Window position to picture position. Inside the picture the result is
    // 0..width-1 / 0..height-1; a point on a bar or beyond the window maps
    // outside: below 0, or above width / height (never exactly width or
    // height, which the cursor rule would still count as inside).
    void WindowToPicture(int wx, int wy, int& x, int& y) const;
    // The window pixels whose value depends on the picture rectangle `r`;
    // `smooth` adds the neighbour pixels a linear filter reads.
    Rect PictureToWindow(const Rect& r, bool smooth) const;
};

}  // namespace plat
