// Deterministic picture generator of the demo game: backgrounds, characters,
// transition masks and the choice parts, drawn from gradients and shapes with
// anti-aliased edges (signed distances). The choices' hit map is made by
// novel-tool build from games/demo/hitmaps/SEL_HIT.txt.
//
//   gen_pictures MGD_DIR CHOICES.txt
//
// Pictures are written as MGD files (PNG data) through the engine's encoder.
// The same inputs always give the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "image/DIBImage.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "base/ByteIO.h"
#include "resource/MgdFormat.h"

namespace {

// Straight (not premultiplied) colour with every channel in 0..1; pixels of a new Canvas start
// fully transparent, with a = 0, rather than using this default alpha of 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
// Splits a 0xRRGGBB value into its three bytes and scales each to 0..1; the alpha is passed
// separately and is not taken from the top byte.
Color Rgb(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}
// Linear blend of all four channels. t is clamped first, so callers may pass an unbounded ratio
// such as (y - 280) / 100 without overshooting either colour.
Color Mix(const Color& x, const Color& y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Hermite smoothstep: 0 at e0, 1 at e1, eased in between. Passing e0 > e1 reverses it, so
// Smooth(80, 0, d) gives 1 at d = 0 and 0 at d = 80.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The small fixed generator of star fields and sparkles.
struct Lcg {
    // The whole state. Brace-initialising with a seed gives the same sequence on every run, which
    // keeps the output bytes fixed.
    uint32_t s;
    // Returns bits 8..31 of the new state, a value in 0..0xFFFFFF, so the weakest low bits are
    // never used.
    uint32_t Next() {
        s = s * 1103515245u + 12345u;
        return (s >> 8) & 0xFFFFFF;
    }
    // Always in [0, 1): the largest Next() value, 0xFFFFFF, divided by 0x1000000 stays below 1.
    float Unit() { return float(Next()) / float(0x1000000); }
};

// Straight-alpha canvas composed with "over".
class Canvas {
public:
    // Row-major w × h pixels, all transparent black, so shapes composited with Over start from an
    // empty picture.
    Canvas(int w, int h) : mW(w), mH(h), mPx(size_t(w) * size_t(h), Color {0, 0, 0, 0}) {}
    int W() const { return mW; }
    int H() const { return mH; }
    // No bounds check. Shape clamps its loop to the canvas, and Fill only visits valid pixels.
    Color& At(int x, int y) { return mPx[size_t(y) * size_t(mW) + size_t(x)]; }

    // Overwrites every pixel with fn sampled at the pixel centre (x + 0.5, y + 0.5), ignoring what
    // was there, so it is only used as the first layer.
    void Fill(const std::function<Color(float, float)>& fn) {
        for (int y = 0; y < mH; ++y)
            for (int x = 0; x < mW; ++x) At(x, y) = fn(float(x) + 0.5f, float(y) + 0.5f);
    }
    // Paints `color` over the area where sdf < 0, edges anti-aliased over one
    // pixel; only the box (x0, y0)-(x1, y1) is visited.
    void Shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
               const std::function<Color(float, float)>& color) {
        // The box is widened by one pixel on each side so the half-pixel anti-aliased fringe
        // outside the shape is reached, then clamped to the canvas.
        const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
        const int ix1 = std::min(mW - 1, int(std::ceil(x1)) + 1), iy1 = std::min(mH - 1, int(std::ceil(y1)) + 1);
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Coverage grows linearly across one pixel: sdf = 0.5 gives 0, sdf = 0 gives 0.5,
                // and sdf ≤ -0.5 gives full coverage.
                const float cov = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                // Pixels fully outside skip both the colour call and the blend, so colour
                // functions are only evaluated near or inside the shape.
                if (cov <= 0) continue;
                Color c = color(px, py);
                c.a *= cov;
                Over(At(x, y), c);
            }
    }
    // Straight-alpha "source over destination"; s is the colour already scaled by coverage.
    static void Over(Color& d, const Color& s) {
        // Result alpha, for example 0.5 over 0.5 gives 0.75. It is zero only when both alphas are
        // zero.
        const float a = s.a + d.a * (1 - s.a);
        // Guards the divide below; a fully transparent result is stored as transparent black.
        if (a <= 0) {
            d = {0, 0, 0, 0};
            return;
        }
        // Each channel is weighted by its alpha and divided by the result alpha, keeping the
        // stored colour unpremultiplied.
        d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
        d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
        d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
        d.a = a;
    }
    // Packs each pixel as ARGB in a uint32, alpha in the top byte, in the same row order as mPx.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(mPx.size());
        // Clamps to 0..1 and rounds to 0..255, so 0.5 becomes 128.
        auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (size_t i = 0; i < mPx.size(); ++i)
            out[i] = q(mPx[i].a) << 24 | q(mPx[i].r) << 16 | q(mPx[i].g) << 8 | q(mPx[i].b);
        return out;
    }

private:
    int mW, mH;
    std::vector<Color> mPx;
};

// ---- signed distances ---------------------------------------------------------
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation: exact enough for soft edges of round shapes.
    const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    // Scaled to the smaller radius so the value is roughly in pixels. At (cx + rx, cy), k = 1 and
    // the result is 0, which is the edge.
    return (k - 1.0f) * std::min(rx, ry);
}
// Rounded rectangle with half sizes hw × hh and corner radius r, negative inside.
float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    // Outside, this is the length of the positive part of q; inside, it is the largest negative
    // component. For example, hw = 10, hh = 5, r = 0 at (cx + 12, cy): qx = 2, qy = -5, giving 2.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Capsule around the segment a–b with radius r.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // h is the projection of the point onto a–b, clamped to the segment ends, so points beyond an
    // end measure to that endpoint.
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
struct Pt {
    float x, y;
};
// Polygon signed distance for vertices in v, which must not be empty: the distance to the nearest
// edge, negative inside.
float Polygon(float x, float y, const std::vector<Pt>& v) {
    // Seeds the minimum with the squared distance to the first vertex; the edge loop can only
    // lower it.
    float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = x - v[i].x, wy = y - v[i].y;
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // Crossing test: an edge straddling the point's row, with the point on the matching side,
        // flips the sign. An odd number of flips leaves s = -1, meaning inside.
        const bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // The square root is taken once, after the loop compared squared distances.
    return s * std::sqrt(d);
}
// Fills a polygon, visiting only the bounding box of its vertices, which Shape widens by one pixel
// for the fringe.
void PolygonShape(Canvas& c, const std::vector<Pt>& v, const std::function<Color(float, float)>& color) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& p : v) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    c.Shape(x0, y0, x1, y1, [&](float x, float y) { return Polygon(x, y, v); }, color);
}
// Adapts a fixed colour to the per-pixel colour callback that Shape expects.
std::function<Color(float, float)> Solid(Color c) {
    return [c](float, float) { return c; };
}

// Draws count stars in the band y < maxY. Each star takes four Unit() draws in a fixed order, so
// the field depends only on seed and count.
void Stars(Canvas& c, uint32_t seed, int count, float maxY) {
    Lcg r {seed};
    for (int i = 0; i < count; ++i) {
        // The radius s lies in 0.5..1.6, so the ±3 box holds the whole disc and its fringe.
        const float x = r.Unit() * float(c.W()), y = r.Unit() * maxY, s = 0.5f + r.Unit() * 1.1f;
        // Stars dim downwards: at y = 0 the alpha is 0.35..1.0, and near maxY it falls toward
        // 0.35.
        const float bright = 0.35f + 0.65f * r.Unit() * (1.0f - y / maxY);
        c.Shape(x - 3, y - 3, x + 3, y + 3, [=](float px, float py) { return Circle(px, py, x, y, s); },
                Solid(Rgb(0xFFF6E0, bright)));
    }
}

// A lighthouse of height h standing on (x, baseY).
void Lighthouse(Canvas& c, float x, float baseY, float h, bool lit) {
    // w0 and w1 are the half widths at the base and under the lamp room; for h = 120 they are 19.2
    // and 12.
    const float w0 = h * 0.16f, w1 = h * 0.10f, top = baseY - h;
    // The tapered shaft runs from baseY up to top + 0.18h, where it meets the lamp room.
    PolygonShape(c, {{x - w0, baseY}, {x + w0, baseY}, {x + w1, top + h * 0.18f}, {x - w1, top + h * 0.18f}},
                 [=](float px, float py) {
                     // Red and white bands, shaded from the left.
                     const int band = int((baseY - py) / (h * 0.16f));
                     // Bands are 0.16h tall, counted up from the base; even and odd bands take the
                     // two colours, then a darkening of up to 0.45 rises across the shaft.
                     Color col = band % 2 ? Rgb(0xB83A32) : Rgb(0xF2EEE6);
                     return Mix(col, Rgb(0x1A1E2E), Smooth(x - w0, x + w0, px) * 0.45f);
                 });
    // The lamp room spans top + 0.085h to top + 0.185h around its centre at top + 0.135h. Only its
    // colour depends on lit.
    c.Shape(x - w1 * 1.3f, top + h * 0.08f, x + w1 * 1.3f, top + h * 0.19f,
            [=](float px, float py) { return Box(px, py, x, top + h * 0.135f, w1 * 1.2f, h * 0.05f, 1.5f); },
            Solid(lit ? Rgb(0xFFE9A8) : Rgb(0x5A6070)));
    // The roof triangle rises from the lamp room's top edge to the apex at top, and is drawn last
    // so it covers the room's upper rim.
    PolygonShape(c, {{x - w1 * 1.35f, top + h * 0.085f}, {x + w1 * 1.35f, top + h * 0.085f}, {x, top}},
                 Solid(Rgb(0x2A2C38)));
}

Canvas MakeSea() {
    Canvas c(800, 600);
    // The split between sky and sea. The sun, its reflection and the headland are all placed
    // relative to it.
    const float horizon = 350;
    const Color zenith = Rgb(0x1B2250), mid = Rgb(0x8C4A6E), low = Rgb(0xF29A4A), glow = Rgb(0xFFD98A);
    const Color seaTop = Rgb(0x5A4A70), seaDeep = Rgb(0x0E1A33);
    const float sunX = 330, sunY = horizon - 18;
    c.Fill([&](float x, float y) {
        if (y < horizon) {
            const float t = y / horizon;
            // Two gradient stretches meeting at t = 0.55, which is y ≈ 192.5.
            Color col = t < 0.55f ? Mix(zenith, mid, t / 0.55f) : Mix(mid, low, (t - 0.55f) / 0.45f);
            // The x distance is scaled by 0.6, so the glow spreads wider than it is tall; its
            // weight falls as exp(-d / 90), peaking at 0.85.
            const float d = std::hypot((x - sunX) * 0.6f, y - sunY);
            return Mix(col, glow, std::exp(-d / 90.0f) * 0.85f);
        }
        const float t = (y - horizon) / (600 - horizon);
        // pow(t, 0.6) darkens the water faster just below the horizon than further down.
        Color col = Mix(seaTop, seaDeep, std::pow(t, 0.6f));
        // A warm band under the sun that narrows away from sunX and fades toward the bottom.
        return Mix(col, Rgb(0xE08A50), std::exp(-std::fabs(x - sunX) / 120.0f) * (1 - t) * 0.5f);
    });
    Stars(c, 7, 90, 150);
    // The setting sun, half under the horizon.
    c.Shape(sunX - 40, sunY - 40, sunX + 40, horizon, [&](float x, float y) {
        // The larger of the two distances keeps only the part of the disc above the horizon line,
        // so the sun is cut off there.
        return std::max(Circle(x, y, sunX, sunY + 14, 34), y - horizon);
    }, Solid(Rgb(0xFFF0C0)));
    // Its path on the water: short bright strokes that narrow with distance.
    Lcg r {11};
    for (int i = 0; i < 70; ++i) {
        const float t = r.Unit();
        // t squared packs most strokes close to the horizon, while spread and thickness grow with
        // t, so nearer strokes are wider apart and thicker.
        const float y = horizon + 4 + t * t * 240, spread = 18 + t * 150;
        // The stroke runs from x - len/2 to x + len/2, so the ±len box always covers it.
        const float x = sunX + (r.Unit() - 0.5f) * 2 * spread, len = 6 + t * 40 * r.Unit() + 4;
        const float th = 0.6f + t * 1.4f;
        c.Shape(x - len, y - 3, x + len, y + 3, [=](float px, float py) { return Segment(px, py, x - len / 2, y, x + len / 2, y, th); },
                Solid(Rgb(0xFFD49A, 0.55f * (1 - t) + 0.2f)));
    }
    // The headland on the right with the lighthouse.
    PolygonShape(c, {{470, horizon + 2}, {540, 318}, {610, 300}, {680, 286}, {760, 282}, {800, 280}, {800, horizon + 40}, {470, horizon + 40}},
                 [&](float x, float y) { return Mix(Rgb(0x2B2136), Rgb(0x120E1C), (y - 280) / 100); });
    // The base at y = 288 sits on the headland's ridge, which lies near y 286 around x 680.
    Lighthouse(c, 690, 288, 120, true);
    // Foreground rocks.
    PolygonShape(c, {{0, 520}, {60, 500}, {130, 512}, {190, 540}, {240, 600}, {0, 600}}, Solid(Rgb(0x0A0C16)));
    PolygonShape(c, {{620, 600}, {690, 548}, {760, 536}, {800, 545}, {800, 600}}, Solid(Rgb(0x0A0C16)));
    return c;
}

Canvas MakeTower() {
    Canvas c(800, 600);
    c.Fill([&](float x, float y) {
        // Night sky gradient down to y 420; the water below is overwritten on the next line.
        Color col = Mix(Rgb(0x070B1E), Rgb(0x1D2A55), y / 420);
        if (y > 420) col = Mix(Rgb(0x0C1530), Rgb(0x050814), (y - 420) / 180);
        return col;
    });
    Stars(c, 23, 160, 380);
    // The moon with a soft halo.
    c.Shape(560, 40, 720, 200, [](float x, float y) { return Circle(x, y, 640, 110, 80); },
            [](float x, float y) { return Rgb(0xC8D4FF, 0.25f * Smooth(80, 0, std::hypot(x - 640, y - 110))); });
    // Taking the larger of the disc distance and the negated offset disc removes the second disc
    // from the first, leaving a crescent.
    c.Shape(610, 80, 670, 140, [](float x, float y) { return std::max(Circle(x, y, 640, 110, 26), -Circle(x, y, 652, 102, 22)); },
            Solid(Rgb(0xF4F1DE)));
    // The beam crossing the sea: a cone that fades with distance.
    const float ox = 120, oy = 330;
    // The cone's far edge, from y 250 to 470 at x 800, matches the colour function's centre line
    // and half width at t = 1, 360 ± 110.
    PolygonShape(c, {{ox, oy - 6}, {800, 250}, {800, 470}, {ox, oy + 6}}, [&](float x, float y) {
        const float t = (x - ox) / (800 - ox);
        // across is 0 on the beam's centre line and 1 at its edge, so the alpha falls off as (1 -
        // across²), and the start alpha falls from 0.55 to 0.2 along the beam.
        const float across = std::fabs(y - (oy + (360 - oy) * t)) / (6 + 104 * t);
        return Rgb(0xFFF3C4, (0.55f - 0.35f * t) * (1 - across * across));
    });
    // Glints on the water under the beam.
    Lcg r {5};
    for (int i = 0; i < 60; ++i) {
        const float x = 250 + r.Unit() * 550, y = 430 + r.Unit() * 160, len = 4 + r.Unit() * 18;
        c.Shape(x - len, y - 2, x + len, y + 2, [=](float px, float py) { return Segment(px, py, x - len / 2, y, x + len / 2, y, 0.8f); },
                Solid(Rgb(0xBFD0FF, 0.3f + 0.3f * r.Unit())));
    }
    // The lamp room's window frame and the railing in the foreground.
    c.Shape(ox - 30, oy - 30, ox + 30, oy + 30, [&](float x, float y) { return Circle(x, y, ox, oy, 22); },
            [&](float x, float y) { return Rgb(0xFFF8DC, Smooth(22, 0, std::hypot(x - ox, y - oy))); });
    // Two horizontal railing bars, each 840 wide, so they run past both canvas edges and their
    // rounded ends are not seen.
    c.Shape(0, 500, 800, 512, [](float x, float y) { return Box(x, y, 400, 506, 420, 5, 2); }, Solid(Rgb(0x1A1A22)));
    c.Shape(0, 560, 800, 568, [](float x, float y) { return Box(x, y, 400, 564, 420, 3, 1.5f); }, Solid(Rgb(0x1A1A22)));
    // Nine posts spaced 95 apart, at x 40 to 800.
    for (int i = 0; i < 9; ++i) {
        const float x = 40 + float(i) * 95;
        c.Shape(x - 5, 500, x + 5, 600, [=](float px, float py) { return Box(px, py, x, 560, 4, 60, 1.5f); }, Solid(Rgb(0x14141C)));
    }
    return c;
}

Canvas MakeCliff() {
    Canvas c(800, 600);
    c.Fill([](float x, float y) {
        if (y < 300) return Mix(Rgb(0x4E8FD8), Rgb(0xCFE6F7), y / 300);
        return Mix(Rgb(0x3F7FB8), Rgb(0x245C8E), (y - 300) / 300);
    });
    // Clouds: clusters of soft circles.
    const float clouds[][3] = {{150, 90, 1.0f}, {470, 60, 0.8f}, {690, 130, 1.2f}};
    // Each cloud entry holds a centre and a scale. Six circles spread horizontally by (i - 3) · 28
    // · scale.
    for (const auto& cl : clouds)
        for (int i = 0; i < 6; ++i) {
            // (i·7) % 3 gives vertical steps 0, 1, 2, 0, 1, 2 times 9 · scale.
            const float cx = cl[0] + float(i - 3) * 28 * cl[2], cy = cl[1] - float((i * 7) % 3) * 9 * cl[2];
            // (i·13) % 4 gives radii 26, 32, 38, 44, 26, 32 before scaling.
            const float r = (26 + float((i * 13) % 4) * 6) * cl[2];
            c.Shape(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return Circle(x, y, cx, cy, r); },
                    [=](float, float y) { return Mix(Rgb(0xFFFFFF), Rgb(0xC9D6E8), (y - cy + r) / (2 * r)); });
        }
    // Grassy hill with a path up to the lighthouse.
    PolygonShape(c, {{0, 380}, {200, 350}, {420, 330}, {620, 300}, {800, 290}, {800, 600}, {0, 600}},
                 [](float x, float y) { return Mix(Rgb(0x7DB85A), Rgb(0x3E7A34), (y - 290) / 310); });
    // The path narrows from 140 wide at the bottom to the 545–560 stretch near y 330, at the
    // lighthouse's foot.
    PolygonShape(c, {{330, 600}, {470, 600}, {560, 330}, {545, 328}}, [](float x, float y) {
        return Mix(Rgb(0xE2CFA0), Rgb(0xBFA878), (600 - y) / 270);
    });
    // Drawn after the path so its base sits over the path's end.
    Lighthouse(c, 600, 316, 200, false);
    // Flowers along the path.
    Lcg r {3};
    for (int i = 0; i < 80; ++i) {
        // The maximum flower size grows with y, from about 2.2 at y 380 to 4.0 at y 600, so nearer
        // flowers are larger.
        const float x = r.Unit() * 800, y = 380 + r.Unit() * 220, s = 1.5f + r.Unit() * 2.5f * (y - 300) / 300;
        // The colour cycles by index, not by random draws, so the sequence of Unit() calls stays
        // fixed.
        const uint32_t col = (i % 3 == 0) ? 0xFFF4F0 : (i % 3 == 1) ? 0xF6D24A : 0xE77FA8;
        c.Shape(x - 6, y - 6, x + 6, y + 6, [=](float px, float py) { return Circle(px, py, x, y, s); }, Solid(Rgb(col)));
    }
    return c;
}

// A character standing in the picture's lower part: hair, face, dress.
struct Look {
    // All five colours are 0xRRGGBB values read through Rgb; each shade colour is the darker end
    // of the side-to-side gradient.
    uint32_t hair, hairShade, dress, dressShade, ribbon;
    // Adds both the back hair and the locks in front of the shoulders.
    bool longHair;
    bool smile;
};
// Layers are painted back to front on a 320 × 560 transparent canvas: back hair, dress, arms,
// hands, neck, ribbon, face, features, then front hair. Any reordering changes which layers are
// hidden.
Canvas MakeCharacter(const Look& k) {
    Canvas c(320, 560);
    const float cx = 160;
    // Builds a colour function that varies only with x, blending a into b between x0 and x1.
    auto shade = [](Color a, Color b, float x0, float x1) {
        return [=](float x, float) { return Mix(a, b, Smooth(x0, x1, x)); };
    };
    // Back hair.
    if (k.longHair)
        PolygonShape(c, {{cx - 78, 110}, {cx + 78, 110}, {cx + 92, 330}, {cx + 60, 350}, {cx - 60, 350}, {cx - 92, 330}},
                     shade(Rgb(k.hair), Rgb(k.hairShade), cx - 60, cx + 90));
    // Body: dress as a trapezoid with a round neckline, arms as capsules.
    PolygonShape(c, {{cx - 46, 200}, {cx + 46, 200}, {cx + 118, 560}, {cx - 118, 560}},
                 shade(Rgb(k.dress), Rgb(k.dressShade), cx - 40, cx + 110));
    // The arms are capsules of radius 17 ending at (cx ± 82, 400), where the hands drawn next
    // overlap them.
    c.Shape(cx - 100, 200, cx - 40, 420, [=](float x, float y) { return Segment(x, y, cx - 52, 214, cx - 82, 400, 17); },
            Solid(Rgb(k.dressShade)));
    c.Shape(cx + 40, 200, cx + 100, 420, [=](float x, float y) { return Segment(x, y, cx + 52, 214, cx + 82, 400, 17); },
            Solid(Rgb(k.dressShade)));
    // side mirrors every offset, so both hands, and below both eyes, are drawn by one body.
    for (float side : {-1.0f, 1.0f})
        c.Shape(cx + side * 82 - 16, 392, cx + side * 82 + 16, 428,
                [=](float x, float y) { return Circle(x, y, cx + side * 82, 410, 13); }, Solid(Rgb(0xF6D9C4)));
    // Neck and collar ribbon.
    c.Shape(cx - 20, 160, cx + 20, 215, [=](float x, float y) { return Box(x, y, cx, 190, 15, 26, 6); }, Solid(Rgb(0xEFCDB6)));
    // The two ribbon wings meet at (cx, 214), where the knot circle covers their tips.
    PolygonShape(c, {{cx, 214}, {cx - 30, 200}, {cx - 30, 232}}, Solid(Rgb(k.ribbon)));
    PolygonShape(c, {{cx, 214}, {cx + 30, 200}, {cx + 30, 232}}, Solid(Rgb(k.ribbon)));
    c.Shape(cx - 10, 204, cx + 10, 224, [=](float x, float y) { return Circle(x, y, cx, 214, 8); }, Solid(Rgb(k.ribbon)));
    // Face.
    c.Shape(cx - 70, 60, cx + 70, 200, [=](float x, float y) { return Ellipse(x, y, cx, 128, 62, 70); },
            [=](float x, float y) { return Mix(Rgb(0xFBE3D2), Rgb(0xF0C8B0), Smooth(100, 200, y + (x - cx) * 0.2f)); });
    // Eyes with highlights, brows, cheeks, mouth.
    for (float side : {-1.0f, 1.0f}) {
        // Eye centres sit 24 to each side of the face centre, 4 below the face's centre at 128.
        const float ex = cx + side * 24, ey = 132;
        c.Shape(ex - 12, ey - 15, ex + 12, ey + 15, [=](float x, float y) { return Ellipse(x, y, ex, ey, 9, 12); },
                [=](float, float y) { return Mix(Rgb(0x5A3A2A), Rgb(0x2A1A14), (ey + 12 - y) / 24); });
        c.Shape(ex - 5, ey - 10, ex + 2, ey - 2, [=](float x, float y) { return Circle(x, y, ex - 2.5f, ey - 5, 3); },
                Solid(Rgb(0xFFFFFF)));
        // The brow's outer end is lifted by side · 1.5, tilting the two brows in opposite
        // directions.
        c.Shape(ex - 16, ey - 28, ex + 16, ey - 16, [=](float x, float y) { return Segment(x, y, ex - 11, ey - 20, ex + 11, ey - 22 - side * 1.5f, 1.8f); },
                Solid(Rgb(k.hairShade)));
        c.Shape(ex - 14, ey + 14, ex + 14, ey + 28, [=](float x, float y) { return Ellipse(x, y, ex + side * 4, ey + 22, 11, 5); },
                Solid(Rgb(0xF08A8A, 0.35f)));
    }
    // The only difference between the smiling and the plain mouth.
    if (k.smile)
        c.Shape(cx - 14, 158, cx + 14, 176, [=](float x, float y) {
            // Removing a disc shifted 4 upward leaves the lower rim of the first disc, a thin
            // curve.
            return std::max(Circle(x, y, cx, 160, 10), -Circle(x, y, cx, 156, 10)); }, Solid(Rgb(0xB0504A)));
    else
        c.Shape(cx - 10, 164, cx + 10, 172, [=](float x, float y) { return Segment(x, y, cx - 6, 168, cx + 6, 168, 1.6f); },
                Solid(Rgb(0xB0504A)));
    // Front hair: a cap and bangs.
    c.Shape(cx - 80, 40, cx + 80, 130, [=](float x, float y) { return std::max(Ellipse(x, y, cx, 112, 74, 72), y - 108); },
            shade(Rgb(k.hair), Rgb(k.hairShade), cx - 70, cx + 80));
    // Five bang tips at cx - 56 to cx + 56 in steps of 28; i % 2 and i % 3 vary each tip's x
    // offset and length.
    for (int i = 0; i < 5; ++i) {
        const float bx = cx - 56 + float(i) * 28;
        // The same shade range as the hair cap, so bangs and cap join without a seam.
        PolygonShape(c, {{bx - 16, 96}, {bx + 16, 96}, {bx + 4 + float(i % 2) * 4, 124 + float(i % 3) * 6}},
                     shade(Rgb(k.hair), Rgb(k.hairShade), cx - 70, cx + 80));
    }
    // The side locks are drawn over the face and the dress, unlike the back hair.
    if (k.longHair)
        for (float side : {-1.0f, 1.0f})
            PolygonShape(c, {{cx + side * 60, 100}, {cx + side * 78, 110}, {cx + side * 70, 250}, {cx + side * 52, 230}},
                         Solid(Rgb(k.hair)));
    // A thin light rim at the top of the hair.
    c.Shape(cx - 60, 44, cx + 40, 80, [=](float x, float y) { return Segment(x, y, cx - 40, 60, cx + 10, 50, 3); },
            Solid(Rgb(0xFFFFFF, 0.35f)));
    return c;
}

// Mask of the mask fade: a spiral turning into the centre (blue = order).
Canvas MakeMask() {
    // An opaque grey 800 × 600 picture in which r, g and b are all equal.
    Canvas c(800, 600);
    c.Fill([](float x, float y) {
        const float dx = x - 400, dy = y - 300;
        // 500 is the centre-to-corner distance, hypot(400, 300), so r stays in 0..1 inside the
        // canvas.
        const float r = std::hypot(dx, dy) / 500.0f;
        // The angle maps to 0..1 around the centre.
        float a = std::atan2(dy, dx) / 6.2831853f + 0.5f;
        // The fractional part of (a + 1.5r) makes the spiral arms; the (1 - r) term lifts the
        // centre. At r = 0, v lies in 0.65..1.0; at a corner it lies in 0..0.35.
        const float v = std::fmod(a + r * 1.5f, 1.0f) * 0.35f + (1.0f - std::min(r, 1.0f)) * 0.65f;
        const float g = std::clamp(v, 0.0f, 1.0f);
        return Color {g, g, g, 1};
    });
    return c;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncation replaces any existing file entirely.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// Encodes the ARGB pixels as PNG, wraps them in an MGD file with the given elements, writes
// NAME.MGD into dir, and prints one size line. It returns false if either step fails.
bool WriteMgd(const std::string& dir, const std::string& name, int w, int h, const std::vector<uint32_t>& px,
              const std::vector<mgd::Element>& elements) {
    std::vector<uint8_t> data;
    // The encoded data is only produced here; BuildFile below takes it unchanged.
    if (!mgd::EncodePixels(mgd::kPng, px.data(), w, h, data)) return false;
    const auto file = mgd::BuildFile(w, h, mgd::kPng, data, elements, 4);
    if (!WriteFileBytes(dir + "/" + name + ".MGD", file)) return false;
    std::printf("%s %dx%d %zu bytes\n", name.c_str(), w, h, file.size());
    return true;
}

bool WriteCanvas(const std::string& dir, const std::string& name, const Canvas& c) {
    // One element covering the whole picture from the origin.
    const mgd::Element whole {0, 0, int16_t(c.W()), int16_t(c.H()), 0, 0};
    return WriteMgd(dir, name, c.W(), c.H(), c.Pixels(), {whole});
}

// One choice of choices.txt: its label, and whether its screen copies the
// parts instead of blending them (the select screen does).
struct Choice {
    // Everything before the first tab of a choices line.
    std::string label;
    // Set only when the text after the tab is exactly "copy".
    bool copied = false;
};

// The choice parts: per choice five buttons of 400 × 32 stacked downwards
// (normal, focused, pushed, disabled, checked), labels drawn in the game's font.
// A copied button has no transparent pixels: its rounded shape sits on an
// opaque dark plate, so no corner shows as a black notch.
constexpr int kButtonW = 400, kButtonH = 32;
constexpr uint32_t kPlateColor = 0x141A2A;
// Part i belongs to choice i / 5 and has state i % 5, so the element order must match the order in
// which the screen reads its parts.
bool WriteChoiceParts(const std::string& dir, const std::vector<Choice>& choices) {
    // Five parts per choice, each drawn in its own 32-pixel row.
    const int n = int(choices.size()) * 5;
    Canvas c(kButtonW, kButtonH * n);
    // Top and bottom gradient colours for each of the five states, indexed by i % 5.
    const uint32_t fills[5][2] = {{0x2A3550, 0x1A2238}, {0x4A68A8, 0x2E4478}, {0x6A88C8, 0x3A5898},
                                  {0x3A3A40, 0x2A2A30}, {0x8A6A38, 0x5A4420}};
    for (int i = 0; i < n; ++i) {
        const int state = i % 5;
        const float y0 = float(i * kButtonH);
        // Only copied choices get the opaque plate, under the 0.88-alpha button.
        if (choices[size_t(i / 5)].copied)
            c.Shape(0, y0, kButtonW, y0 + kButtonH,
                    [=](float x, float y) {
                        // The largest of four half-plane distances is the exact rectangle
                        // distance, so the plate fills the whole button cell with no rounding.
                        return std::max({-x, x - kButtonW, y0 - y, y - y0 - kButtonH});
                    },
                    Solid(Rgb(kPlateColor)));
        // The rounded box is inset by 1 pixel with radius 8, so its fringe stays inside the cell.
        c.Shape(0, y0, kButtonW, y0 + kButtonH,
                [=](float x, float y) { return Box(x, y, kButtonW / 2.0f, y0 + kButtonH / 2.0f, kButtonW / 2.0f - 1, kButtonH / 2.0f - 1, 8); },
                [=](float, float y) { return Mix(Rgb(fills[state][0], 0.88f), Rgb(fills[state][1], 0.88f), (y - y0) / kButtonH); });
        c.Shape(0, y0, kButtonW, y0 + kButtonH, [=](float x, float y) {
            // The rim follows a box inset by 1.5 with radius 7.5.
            const float d = Box(x, y, kButtonW / 2.0f, y0 + kButtonH / 2.0f, kButtonW / 2.0f - 1.5f, kButtonH / 2.0f - 1.5f, 7.5f);
            // |d| - 0.6 turns the box edge into a ring about 1.2 pixels wide; states 1 and 2 get
            // the second rim colour.
            return std::fabs(d) - 0.6f;
        }, Solid(Rgb(state == 1 || state == 2 ? 0xFFE9A8 : 0xAFC0E0, 0.9f)));
    }
    // The finished drawing is taken out as ARGB so the glyph drawing can work on a CDIBImage copy.
    std::vector<uint32_t> px = c.Pixels();
    // Labels through the engine's own glyph drawing, centred in each button.
    CDIBImage text;
    text.Create(kButtonW, kButtonH * n);
    // Copies all w × h pixels into the image's buffer, which Create sized to the same dimensions.
    std::copy(px.begin(), px.end(), text.GetBits());
    // If the font cannot be opened, the parts are still written, without labels.
    if (text.BeginDrawString("IPAGothic", 20, 400, false, false, false, 0)) {
        for (int i = 0; i < n; ++i) {
            const std::string sjis = plat::Sjis::FromUtf8(choices[size_t(i / 5)].label);
            int width = 0;
            // Sums the glyph advances for centring; a lead byte together with the next byte forms
            // one double-byte code.
            for (size_t k = 0; k < sjis.size(); ++k) {
                uint32_t code = uint8_t(sjis[k]);
                // A lead byte at the very end of the string is measured as a single byte.
                if (plat::Sjis::IsLeadByte(uint8_t(sjis[k])) && k + 1 < sjis.size()) code = code << 8 | uint8_t(sjis[++k]);
                width += text.GetCharAdvance(code);
            }
            // The disabled state, 3, gets the dimmer text colour.
            const uint32_t color = i % 5 == 3 ? 0xFF80808A : 0xFFFFFFFF;
            // A top offset of 6 centres text of size 20 in the 32-pixel row, drawn with a shadow
            // colour.
            text.DrawStringS((kButtonW - width) / 2, i * kButtonH + 6, 1, 1, color, 0xC0000000, sjis.c_str());
        }
        text.EndDrawString();
    } else {
        std::fprintf(stderr, "gen_pictures: no font for the choice labels\n");
    }
    // Element i is the cell at row i · 32, one per part.
    std::vector<mgd::Element> elements;
    for (int i = 0; i < n; ++i) elements.push_back({0, int16_t(i * kButtonH), kButtonW, kButtonH, 0, 0});
    // The labelled pixels are read back from the image rather than from px.
    std::vector<uint32_t> out(text.GetBits(), text.GetBits() + px.size());
    return WriteMgd(dir, "SEL_P", kButtonW, kButtonH * n, out, elements);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for wrong usage, 1 for a failed write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_pictures MGD_DIR CHOICES.txt\n");
        return 2;
    }
    const std::string mgdDir = argv[1];
    std::vector<Choice> labels;
    std::ifstream in(argv[2]);
    // A missing or unreadable choices file just leaves the list empty.
    for (std::string line; std::getline(in, line);) {
        // Strips the CR of CRLF lines so "copy" and the labels compare cleanly.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        Choice choice;
        const size_t tab = line.find('\t');
        choice.label = line.substr(0, tab);
        // When there is no tab, substr(0, npos) keeps the whole line as the label.
        choice.copied = tab != std::string::npos && line.substr(tab + 1) == "copy";
        labels.push_back(choice);
    }
    plat::Options options;
    options.headless = true;
    // Started before any picture is made and shut down after the last one, with no window.
    plat::Startup(options);
    // The && chain stops at the first failure, so later pictures are not written.
    bool ok = WriteCanvas(mgdDir, "BG_SEA", MakeSea()) && WriteCanvas(mgdDir, "BG_TOWER", MakeTower()) &&
              WriteCanvas(mgdDir, "BG_CLIFF", MakeCliff()) && WriteCanvas(mgdDir, "MASK01", MakeMask());
    // CH_AKARI and CH_AKARI_S differ only in the smile flag.
    ok = ok && WriteCanvas(mgdDir, "CH_AKARI",
                           MakeCharacter({0x3A2A4A, 0x1E1428, 0xF4F1EA, 0xC9C4D6, 0xD04050, true, false}));
    ok = ok && WriteCanvas(mgdDir, "CH_AKARI_S",
                           MakeCharacter({0x3A2A4A, 0x1E1428, 0xF4F1EA, 0xC9C4D6, 0xD04050, true, true}));
    ok = ok && WriteCanvas(mgdDir, "CH_MINATO",
                           MakeCharacter({0x6A4A2A, 0x3A2814, 0x2F4A6E, 0x1C2E48, 0xE0C060, false, false}));
    // The choice parts are written last, from the labels read above.
    ok = ok && WriteChoiceParts(mgdDir, labels);
    plat::Shutdown();
    // Shutdown has already run whether or not every write succeeded.
    if (!ok) {
        std::fprintf(stderr, "gen_pictures: failed\n");
        return 1;
    }
    return 0;
}
