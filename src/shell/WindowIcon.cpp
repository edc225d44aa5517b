#include "shell/WindowIcon.h"

#include <algorithm>
#include <cmath>

#include "base/Trace.h"
#include "resource/FileJoin.h"

namespace {

constexpr uint32_t kNight = 0xFF1B2A4A, kGlow = 0xFFFFE08A, kLamp = 0xFFFFF6D0, kBase = 0xFF5A6478;

// Blends `c` over the pixel with coverage `a` (0..1): soft edges at any size.
void Cover(uint32_t& dst, uint32_t c, double a) {
    if (a <= 0) return;
    a = std::min(a, 1.0);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double s = double((c >> shift) & 0xFF), d = double((dst >> shift) & 0xFF);
        out |= uint32_t(std::lround(d + (s - d) * a)) << shift;
    }
    const double da = double(dst >> 24) / 255.0;
    out |= uint32_t(std::lround((da + (1 - da) * a) * 255.0)) << 24;
    dst = out;
}

}  // namespace

CursorImage DrawBuiltInIcon(int32_t size) {
    Trace("DrawBuiltInIcon");
    CursorImage icon;
    size = std::clamp(size, 16, cursorfile::kMaxSide);
    icon.width = icon.height = size;
    icon.pixels.assign(size_t(size) * size_t(size), 0);
    const double s = double(size), r = s * 0.18;  // corner radius of the tile
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            uint32_t& p = icon.pixels[size_t(y) * size_t(size) + size_t(x)];
            const double px = x + 0.5, py = y + 0.5;
            // Rounded tile: distance beyond the inner rectangle, one pixel of soft edge.
            const double qx = std::max({r - px, px - (s - r), 0.0}), qy = std::max({r - py, py - (s - r), 0.0});
            Cover(p, kNight, r + 0.5 - std::hypot(qx, qy));
            // The stand, then the glow and the lamp over its top.
            const double lx = s * 0.5, ly = s * 0.42, d = std::hypot(px - lx, py - ly);
            if (std::abs(px - lx) < s * 0.09 && py > ly && py < s * 0.8) Cover(p, kBase, 1.0);
            if (std::abs(px - lx) < s * 0.22 && py >= s * 0.8 && py < s * 0.87) Cover(p, kBase, 1.0);
            Cover(p, kGlow, (s * 0.34 - d) / (s * 0.34) * 0.55);
            Cover(p, kLamp, s * 0.13 + 0.5 - d);
        }
    }
    return icon;
}

CursorImage ChooseWindowIcon(CFileJoin* data) {
    Trace("ChooseWindowIcon");
    std::vector<uint8_t> bytes;
    CursorImage icon;
    if (data && data->ReadWhole("ICON.ICO", bytes) && cursorfile::Parse(bytes, icon)) return icon;
    return DrawBuiltInIcon(48);
}
