// Deterministic generator of the demo's cursor files (DATA archive):
//   CUR_LAMP.CUR  32 × 32, 32-bit with alpha: a warm pointer, hot spot (1, 1)
//   CUR_MONO.CUR  32 × 32, 1-bit: a black-and-white cross, hot spot (15, 15)
//   CUR_WAIT.ANI  animated, two 32-bit frames of a lamp, hot spot (15, 4)
//
//   gen_cursor DATA_DIR
//
// The files are written by the engine's own cursor writer, so the reader's
// tests and the game read the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "resource/CursorFile.h"

namespace {

constexpr int kSide = 32;

uint32_t Argb(float a, int r, int g, int b) {
    const uint32_t alpha = uint32_t(std::clamp(std::lround(a * 255.0f), 0L, 255L));
    return alpha << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Signed distance to the pointer's outline: a triangle with a short tail.
float PointerDistance(float x, float y) {
    auto edge = [](float px, float py, float ax, float ay, float bx, float by) {
        const float ex = bx - ax, ey = by - ay;
        return ((px - ax) * ey - (py - ay) * ex) / std::hypot(ex, ey);
    };
    const float head = std::max({edge(x, y, 1, 1, 1, 22), edge(x, y, 1, 22, 16, 16), edge(x, y, 16, 16, 1, 1)});
    // The tail: a bar from the head's lower side down and to the right.
    const float tx = x - 9.5f, ty = y - 21.5f;
    const float along = (tx * 0.45f + ty * 0.89f), across = std::fabs(-tx * 0.89f + ty * 0.45f);
    const float tail = std::max(across - 2.5f, std::max(-along - 4.0f, along - 7.0f));
    return std::min(head, tail);
}

CursorImage Pointer() {
    CursorImage c;
    c.width = c.height = kSide;
    c.hotX = c.hotY = 1;
    c.pixels.resize(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = PointerDistance(float(x) + 0.5f, float(y) + 0.5f);
            const float fill = std::clamp(0.5f - d, 0.0f, 1.0f), rim = std::clamp(1.5f - d, 0.0f, 1.0f);
            // Warm lamp light inside, a dark outline around it.
            const float t = float(y) / kSide;
            uint32_t px = Argb(rim * 0.9f, 24, 20, 40);
            if (fill > 0) px = Argb(std::max(fill, rim * 0.9f), 255, int(236 - 60 * t), int(170 - 90 * t));
            c.pixels[size_t(y) * kSide + size_t(x)] = px;
        }
    return c;
}

CursorImage Cross() {
    CursorImage c;
    c.width = c.height = kSide;
    c.hotX = c.hotY = 15;
    c.pixels.assign(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = std::abs(x - 15), dy = std::abs(y - 15);
            const bool white = (dx <= 1 && dy <= 12 && dy >= 3) || (dy <= 1 && dx <= 12 && dx >= 3);
            const bool black = !white && ((dx <= 2 && dy <= 13 && dy >= 2) || (dy <= 2 && dx <= 13 && dx >= 2));
            if (white) c.pixels[size_t(y) * kSide + size_t(x)] = 0xFFFFFFFFu;
            if (black) c.pixels[size_t(y) * kSide + size_t(x)] = 0xFF000000u;
        }
    return c;
}

// A small lamp; `lit` adds its glow.
CursorImage Lamp(bool lit) {
    CursorImage c;
    c.width = c.height = kSide;
    c.hotX = 15;
    c.hotY = 4;
    c.pixels.assign(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float fx = float(x) + 0.5f - 16, fy = float(y) + 0.5f;
            uint32_t px = 0;
            if (lit) {
                const float g = std::clamp(1 - std::hypot(fx, fy - 15) / 15, 0.0f, 1.0f);
                px = Argb(g * g * 0.8f, 255, 220, 120);
            }
            const bool body = std::fabs(fx) < 6 && fy > 9 && fy < 23;
            const bool cap = std::fabs(fx) < 4 - (9 - fy) * 0.4f && fy > 4 && fy <= 9;
            const bool base = std::fabs(fx) < 8 && fy >= 23 && fy < 27;
            if (cap || base) px = Argb(1, 40, 36, 56);
            if (body) px = lit ? Argb(1, 255, 236, 170) : Argb(1, 120, 112, 96);
            if (body && (std::fabs(fx) > 4.5f || fy < 10.5f || fy > 21.5f)) px = Argb(1, 40, 36, 56);
            c.pixels[size_t(y) * kSide + size_t(x)] = px;
        }
    return c;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) return false;
    std::printf("%s %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_cursor DATA_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = Write(dir + "/CUR_LAMP.CUR", cursorfile::Build(Pointer(), 32)) &&
                    Write(dir + "/CUR_MONO.CUR", cursorfile::Build(Cross(), 1)) &&
                    Write(dir + "/CUR_WAIT.ANI", cursorfile::BuildAnimated({cursorfile::Build(Lamp(true), 32),
                                                                            cursorfile::Build(Lamp(false), 32)},
                                                                           30));
    if (!ok) {
        std::fprintf(stderr, "gen_cursor: failed\n");
        return 1;
    }
    return 0;
}
