/*
 * Works out where the letterboxed picture sits in the window and converts positions and rectangles
 * between window and picture space. Fit fills the dest rectangle that the mapping methods read.
 * Both directions use 64-bit products with floor or ceiling division, so edges round the same way
 * on either side of 0.
 */
#include "platform/Viewport.h"

#include <algorithm>
#include <cstdint>

namespace plat {
namespace {

// Division rounding toward minus infinity (positions left of the picture must
// stay negative, not round up to 0).
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // a / b truncates toward zero, so a nonzero remainder with operands of opposite signs needs
    // one subtracted: -3 / 2 gives -1, and FloorDiv returns -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Maps one window coordinate; outside values skip the picture's far edge.
int MapAxis(int w, int destLo, int destSize, int size) {
    // Example with a 320-wide picture shown across dest 0..640: window x 639 gives 319, and x -1
    // gives -1 rather than the 0 that truncation would give.
    const int64_t v = FloorDiv(int64_t(w - destLo) * size, destSize);
    // A result of exactly size is moved to size + 1. With the same numbers, window x 640 gives 320
    // and returns 321.
    if (v >= size) return int(std::max<int64_t>(v, size + 1));
    return int(std::max<int64_t>(v, INT32_MIN));
}

}  // namespace

Viewport Viewport::Fit(int pw, int ph, int ww, int wh) {
    Viewport v;
    v.pictureWidth = pw;
    v.pictureHeight = ph;
    v.windowWidth = std::max(ww, 0);
    v.windowHeight = std::max(wh, 0);
    if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return v;
    int dw, dh;
    // Compares aspect ratios without dividing. A 320x200 picture in an 800x600 window gives 160000
    // <= 192000, so dest is 800x500 with its top at 50.
    if (int64_t(ww) * ph <= int64_t(wh) * pw) {  // width decides; bars above and below
        dw = ww;
        dh = int(int64_t(ww) * ph / pw);
    } else {  // height decides; bars left and right
        dh = wh;
        dw = int(int64_t(wh) * pw / ph);
    }
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    v.dest.left = (ww - dw) / 2;
    v.dest.top = (wh - dh) / 2;
    v.dest.right = v.dest.left + dw;
    v.dest.bottom = v.dest.top + dh;
    return v;
}

bool Viewport::IsIdentity() const {
    return dest.left == 0 && dest.top == 0 && dest.right == pictureWidth && dest.bottom == pictureHeight;
}

void Viewport::WindowToPicture(int wx, int wy, int& x, int& y) const {
    if (IsEmpty()) {
        x = -1;
        y = -1;
        return;
    }
    x = MapAxis(wx, dest.left, dest.right - dest.left, pictureWidth);
    y = MapAxis(wy, dest.top, dest.bottom - dest.top, pictureHeight);
}

Rect Viewport::PictureToWindow(const Rect& in, bool smooth) const {
    Rect r = in;
    if (smooth) {
        r.left -= 1;
        r.top -= 1;
        r.right += 1;
        r.bottom += 1;
    }
    r.left = std::clamp(r.left, 0, pictureWidth);
    r.right = std::clamp(r.right, 0, pictureWidth);
    r.top = std::clamp(r.top, 0, pictureHeight);
    r.bottom = std::clamp(r.bottom, 0, pictureHeight);
    if (r.right <= r.left || r.bottom <= r.top || IsEmpty()) return {};
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    Rect out;
    // Left and top round down and right and bottom round up, so every touched window pixel is
    // covered. Picture x 1..2 scaled from 320 to 800 gives window x 2..5.
    out.left = dest.left + int(FloorDiv(int64_t(r.left) * dw, pictureWidth));
    out.right = dest.left + int(CeilDiv(int64_t(r.right) * dw, pictureWidth));
    out.top = dest.top + int(FloorDiv(int64_t(r.top) * dh, pictureHeight));
    out.bottom = dest.top + int(CeilDiv(int64_t(r.bottom) * dh, pictureHeight));
    return out;
}

}  // namespace plat
