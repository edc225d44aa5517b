// gen_effects OUT_DIR: the pictures of the demo's effect gallery, written as
// MGD files: four backgrounds, the transition masks and shape, the lens-flare
// sheet, the two film pictures, a rain drop and a small emblem for the layer
// actions. Everything is computed, so the build is deterministic.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "resource/MgdFormat.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A w × h ARGB buffer with rows top-down and its MGD element list; Write gives an empty list one
// element covering the whole picture.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    std::vector<mgd::Element> elements;
    Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    // No bounds check: callers keep x in 0..w-1 and y in 0..h-1.
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Every channel, alpha included, is clamped to 0..255 and truncated, so drawing code may overshoot
// (the sun's glow adding to red) without wrapping.
uint32_t Rgb(double r, double g, double b, double a = 255) {
    auto c = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// A small deterministic hash noise in 0..1.
double Noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps, and the same x, y and seed always give the same value, which
    // keeps every picture reproducible; the low 16 bits of the mixed hash are scaled to 0..1.
    uint32_t n = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return double((n ^ (n >> 16)) & 0xFFFF) / 65535.0;
}

// Writes NAME.MGD in `dir` with PNG pixel data; false when encoding fails or the stream is bad
// after writing.
bool Write(const std::string& dir, const std::string& name, Picture& p) {
    // Element sizes are int16, enough for the widest sheet here (1376 px).
    if (p.elements.empty()) p.elements.push_back({0, 0, int16_t(p.w), int16_t(p.h), 0, 0});
    std::vector<uint8_t> data;
    if (!mgd::EncodePixels(mgd::kPng, p.px.data(), p.w, p.h, data)) return false;
    const std::vector<uint8_t> file = mgd::BuildFile(p.w, p.h, mgd::kPng, data, p.elements, 4);
    std::ofstream out(dir + "/" + name + ".MGD", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

// Dusk over the sea: sky gradient, a sun, the sea with glints.
Picture Sea() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            double r, g, b;
            // Sky above row 380, sea below; the sun at (560, 330) with radius 60 would reach row
            // 390, so the sea rows cut it at the horizon.
            if (y < 380) {
                const double t = y / 380.0;
                r = Mix(40, 250, t), g = Mix(40, 150, t), b = Mix(110, 120, t);
                const double d = std::hypot(x - 560.0, y - 330.0);
                // Within 60 px the sun is solid, its green falling with distance; out to 160 px a
                // glow adds to red and green, and Rgb clamps the sums.
                if (d < 60) r = 255, g = 230 - d, b = 150;
                else if (d < 160) r += (160 - d) * 0.5, g += (160 - d) * 0.3;
            } else {
                const double t = (y - 380) / 220.0;
                r = Mix(120, 20, t), g = Mix(80, 40, t), b = Mix(120, 90, t);
                // Glints only near x = 560, in a band whose half-width narrows from 80 to 40 px
                // towards the bottom, where the noise of a 6 × 2 px cell passes 0.6.
                if (std::abs(x - 560) < 80 * (1 - t * 0.5) && Noise(x / 6, y / 2, 1) > 0.6) r += 90, g += 70, b += 30;
            }
            p.at(x, y) = Rgb(r, g, b);
        }
    return p;
}

// A green hill with trees under a blue sky.
Picture Hill() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The hill's top edge for this column: two sines around y = 380.
            const double hill = 380 + 60 * std::sin(x * 0.008) + 25 * std::sin(x * 0.023 + 1);
            double r, g, b;
            if (y < hill) {
                const double t = y / 600.0;
                r = Mix(90, 200, t), g = Mix(150, 225, t), b = 250;
                const double cloud = std::sin(x * 0.02) * std::sin(y * 0.05 + x * 0.004);
                if (y < 200 && cloud > 0.6) r = g = b = 245;
            } else {
                const double n = Noise(x / 3, y / 3, 2);
                r = 40 + n * 30, g = 120 + n * 50 - (y - hill) * 0.1, b = 40;
            }
            // Trees every 140 px from x = 80; each computes the hill height at its own column so
            // trunk and crown stand on the ground, and they are drawn over sky and ground alike.
            for (int tx = 80; tx < 800; tx += 140) {
                const double base = 380 + 60 * std::sin(tx * 0.008) + 25 * std::sin(tx * 0.023 + 1);
                if (std::abs(x - tx) < 6 && y > base - 40 && y < base + 5) r = 90, g = 60, b = 30;
                if (std::hypot(x - tx, y - (base - 70)) < 38) r = 30, g = 100 + 40 * Noise(x / 4, y / 4, 3), b = 35;
            }
            p.at(x, y) = Rgb(r, g, b);
        }
    return p;
}

// A night town: dark sky with stars, a moon and lit windows.
Picture Night() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            double r = 10 + y * 0.05, g = 15 + y * 0.06, b = 45 + y * 0.08;
            // Only about 0.3% of pixels pass this threshold and become stars.
            if (Noise(x, y, 4) > 0.997) r = g = b = 230;
            if (std::hypot(x - 150.0, y - 110.0) < 45) r = 250, g = 245, b = 210;
            // The town is made of 70 px blocks, each with its roofline set by noise of the block
            // index.
            const int block = x / 70;
            const double roof = 330 + 90 * Noise(block, 0, 5);
            if (y > roof) {
                r = 25, g = 25, b = 35;
                // Window cells are the first 9 of every 18 columns and the first 14 of every 30
                // rows inside the block's margins, lit where the cell's noise passes 0.45.
                if ((x % 70) > 10 && (x % 70) < 60 && (x % 18) < 9 && (y % 30) < 14 && Noise(x / 18, y / 30, 6) > 0.45)
                    r = 255, g = 210, b = 120;
            }
            p.at(x, y) = Rgb(r, g, b);
        }
    return p;
}

// A room in warm light: wall, window and floor.
Picture Room() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            double r = 225, g = 205, b = 170;
            // Floor below row 430, darkening downwards, with a 40 px checker pattern.
            if (y > 430) r = 150 - (y - 430) * 0.2, g = 100, b = 60;
            if ((x / 40 + y / 40) % 2 && y > 430) r -= 15, g -= 10;
            if (x > 470 && x < 720 && y > 90 && y < 330) {
                r = 150, g = 200, b = 250;
                if (std::abs(x - 595) < 4 || std::abs(y - 210) < 4) r = 240, g = 235, b = 220;
            }
            // A warm light centred at (595, 500), fading to nothing at 500 px, added over wall,
            // window and floor.
            const double light = std::max(0.0, 1 - std::hypot(x - 595.0, y - 500.0) / 500);
            r += light * 30, g += light * 25;
            p.at(x, y) = Rgb(r, g, b);
        }
    return p;
}

// Alpha mask: a spiral; bright areas change first.
Picture SpiralMask() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double dx = x - 400.0, dy = y - 300.0;
            // The angle becomes 0..1, twice the distance over 500 is added, and fmod wraps the
            // sum, so the grey climbs 0..255 along a spiral.
            const double a = (std::atan2(dy, dx) + kPi) / (2 * kPi);
            const double r = std::hypot(dx, dy) / 500.0;
            const double v = std::fmod(a + r * 2.0, 1.0);
            p.at(x, y) = Rgb(v * 255, v * 255, v * 255);
        }
    return p;
}

// Alpha mask: soft diagonal blinds.
Picture BlindMask() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // A ramp repeating every 60 px along the diagonal, weighted 0.6, plus a 0.4 ramp over
            // the whole diagonal (x + y reaches 1398), so later bands end brighter.
            const double band = std::fmod((x + y) / 60.0, 1.0);
            const double v = band * 0.6 + (x + y) / 1400.0 * 0.4;
            p.at(x, y) = Rgb(v * 255, v * 255, v * 255);
        }
    return p;
}

// Wipe shape: a five-pointed star, white on black.
Picture Star() {
    Picture p(256, 256, 0xFF000000u);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double dx = x - 128.0, dy = y - 128.0;
            // The angle is turned by a quarter so a point faces straight up; k is the place within
            // each of five 72° sectors (adding 8π keeps fmod's argument positive), and the radius
            // runs from 120 at the sector edges, the points, to 52 at the middle.
            const double a = std::atan2(dy, dx) + kPi / 2;
            const double k = std::fmod(a + 8 * kPi, 2 * kPi / 5) / (2 * kPi / 5);
            const double edge = Mix(120, 52, std::abs(k - 0.5) < 0.5 ? 1 - 2 * std::abs(k - 0.5) : 0);
            if (std::hypot(dx, dy) < edge) p.at(x, y) = 0xFFFFFFFFu;
        }
    return p;
}

// Lens flare sheet: element 0 the 800 x 600 light overlay (alpha rises to the
// top left), elements 1 to 11 the rings, side by side to the right.
Picture Flare() {
    // The sheet is 800 + 6 × 96 = 1376 wide; the eleven rings fill two rows of six slots, leaving
    // the last slot empty.
    const int ring = 96;
    Picture p(800 + 6 * ring, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Alpha falls with distance from the top-left corner and reaches 0 at 1000 px, just
            // past the far corner (about 998 px away).
            const double d = std::hypot(x, y) / 1000.0;
            p.at(x, y) = Rgb(255, 250, 230, std::max(0.0, 1 - d) * 255);
        }
    p.elements.push_back({0, 0, 800, 600, 0, 0});
    const double hues[11][3] = {{255, 255, 255}, {255, 200, 120}, {150, 200, 255}, {255, 150, 200}, {200, 255, 170},
                                {255, 230, 150}, {170, 170, 255}, {255, 180, 120}, {150, 255, 230}, {255, 255, 200},
                                {220, 160, 255}};
    for (int i = 0; i < 11; ++i) {
        const int ox = 800 + (i % 6) * ring, oy = (i / 6) * ring;
        for (int y = 0; y < ring; ++y)
            for (int x = 0; x < ring; ++x) {
                // r is 0 at the ring's centre and 1 at the edge of its 96 px slot.
                const double r = std::hypot(x - ring / 2.0 + 0.5, y - ring / 2.0 + 0.5) / (ring / 2.0);
                double a = 0;
                if (i == 0) a = std::max(0.0, 1 - r) * 255;                 // the bright core
                else if (i % 3 == 0) a = std::max(0.0, 1 - std::abs(r - 0.8) * 8) * 200;  // thin rings
                else a = r < 1 ? (0.25 + 0.5 * r * r) * 160 : 0;          // soft discs
                // Colour channels are scaled by the alpha fraction, so none exceeds the alpha.
                const double s = a / 255;
                p.at(ox + x, oy + y) = Rgb(hues[i][0] * s, hues[i][1] * s, hues[i][2] * s, a);
            }
        p.elements.push_back({int16_t(ox), int16_t(oy), int16_t(ring), int16_t(ring), 0, 0});
    }
    return p;
}

// Film overlay: a dark oval vignette (alpha) with a sprocket band at the sides.
Picture FilmOverlay() {
    Picture p(400, 300, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const double dx = (x - 200) / 200.0, dy = (y - 150) / 150.0;
            // Alpha is 0 inside the ellipse where dx² + dy² < 0.45 and rises steeply outside it,
            // capped at 230.
            double a = std::clamp((dx * dx + dy * dy - 0.45) * 220, 0.0, 230.0);
            // The outer 18 columns on each side are opaque black except sprocket holes where 8 < y
            // % 30 < 22 and x % 382 is 5..13; the modulo gives the same offsets in the left band
            // and, as x - 382, in the right one.
            if (x < 18 || x >= 382) a = ((y % 30) > 8 && (y % 30) < 22 && (x % 382) > 4 && (x % 382) < 14) ? 0 : 255;
            p.at(x, y) = Rgb(0, 0, 0, a);
        }
    return p;
}

// Film scratches: three parts of 16 x 300, thin white lines.
Picture FilmScratch() {
    Picture p(48, 300, 0);
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < 300; ++y) {
            // Each scratch wanders around column 8 of its 16 px part, with amplitude and frequency
            // growing with k.
            const double cx = 8 + std::sin(y * 0.01 * (k + 1)) * (2 + k);
            for (int x = 0; x < 16; ++x) {
                // A line about one pixel wide, shown only on 7-row stretches whose noise passes
                // 0.2, so each scratch breaks up.
                const double a = std::max(0.0, 1 - std::abs(x - cx)) * (Noise(k, y / 7, 9) > 0.2 ? 200 : 0);
                p.at(k * 16 + x, y) = Rgb(255, 255, 255, a);
            }
        }
        p.elements.push_back({int16_t(k * 16), 0, 16, 300, 0, 0});
    }
    return p;
}

// A rain drop: a soft vertical streak.
Picture Drop() {
    Picture p(6, 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 6; ++x) {
            // Alpha peaks at the middle columns and grows from top to bottom, so the streak is
            // strongest at its lower end.
            const double a = std::max(0.0, 1 - std::abs(x - 2.5) / 3) * (y / 40.0) * 255;
            p.at(x, y) = Rgb(200, 220, 255, a);
        }
    return p;
}

// An emblem for the layer actions: a round badge with a ring and a star.
Picture Emblem() {
    Picture p(200, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const double dx = x - 99.5, dy = y - 99.5, r = std::hypot(dx, dy);
            // Pixels beyond radius 96 stay transparent; the outermost ring of pixels (radius over
            // 95) gets half alpha for a softer edge.
            if (r > 96) continue;
            double cr = 40, cg = 90, cb = 180;
            if (r > 84) cr = 240, cg = 210, cb = 90;
            const double a = std::atan2(dy, dx) + kPi / 2;
            const double k = std::fmod(a + 8 * kPi, 2 * kPi / 5) / (2 * kPi / 5);
            // The same five-sector star as Star, here with radius 70 at the points and 30 between
            // them, inside a gold rim beyond radius 84.
            if (r < Mix(70, 30, 1 - 2 * std::abs(k - 0.5))) cr = 255, cg = 240, cb = 150;
            p.at(x, y) = Rgb(cr, cg, cb, r > 95 ? 128 : 255);
        }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_effects OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Item {
        const char* name;
        Picture (*make)();
    };
    const Item items[] = {
        {"EFX_BG_SEA", Sea},     {"EFX_BG_HILL", Hill},       {"EFX_BG_NIGHT", Night},   {"EFX_BG_ROOM", Room},
        {"EFX_MASK_SPIRAL", SpiralMask}, {"EFX_MASK_BLIND", BlindMask}, {"EFX_STAR", Star}, {"EFX_FLARE", Flare},
        {"EFX_FILM", FilmOverlay}, {"EFX_SCRATCH", FilmScratch}, {"EFX_DROP", Drop}, {"EFX_EMBLEM", Emblem},
    };
    // Stops at the first picture that cannot be written; files written before it remain.
    for (const Item& it : items) {
        Picture p = it.make();
        if (!Write(dir, it.name, p)) {
            std::fprintf(stderr, "gen_effects: cannot write %s\n", it.name);
            return 1;
        }
    }
    return 0;
}
