// Deterministic generator of the demo's title screen: the two title pictures
// "TITLE01" and "TITLE02", the menu background "TITLE", the parts image
// "TITLE_P" (part 0 the logo, parts 1..25 the five buttons in their five
// states) and the buttons' hit map "TITLE_C.BMP".
//
//   gen_title MGD_DIR DATA_DIR
//
// The buttons are drawn over the menu background at their places, so they
// can be copied without blending. Places and part numbers match
// games/demo/scenario/TITLE.txt.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/ByteIO.h"
#include "image/DIBImage.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "resource/MgdFormat.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int kBtnX = 600, kBtnY0 = 370, kBtnStep = 45, kBtnW = 180, kBtnH = 38;
constexpr int kLogoW = 420, kLogoH = 150;
constexpr int kButtons = 5, kStates = 5;

using Pixels = std::vector<uint32_t>;

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
uint32_t Pack(Rgb c, int a = 255) {
    auto q = [](float v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    return uint32_t(a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}
Rgb Unpack(uint32_t p) { return {float(p >> 16 & 255), float(p >> 8 & 255), float(p & 255)}; }

// Straight-alpha "over" of one colour with coverage onto a pixel.
void Over(uint32_t& d, Rgb c, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha <= 0) return;
    const float da = float(d >> 24) / 255.0f;
    const float oa = alpha + da * (1 - alpha);
    const Rgb dc = Unpack(d);
    const Rgb o = {(c.r * alpha + dc.r * da * (1 - alpha)) / oa, (c.g * alpha + dc.g * da * (1 - alpha)) / oa,
                   (c.b * alpha + dc.b * da * (1 - alpha)) / oa};
    d = Pack(o, int(std::lround(oa * 255)));
}

// A small deterministic generator for the stars.
uint32_t gSeed = 20261216;
float Rand() {
    gSeed = gSeed * 1103515245u + 12345u;
    return float(gSeed >> 8 & 0xFFFF) / 65535.0f;
}

// Night sky over the sea: gradient, stars, the horizon, moon light on the water.
Pixels Sky(Rgb top, Rgb horizon, Rgb sea, int horizonY, int stars) {
    Pixels px(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb c;
            if (y < horizonY) {
                c = Mix(top, horizon, std::pow(float(y) / float(horizonY), 1.6f));
            } else {
                const float t = float(y - horizonY) / float(H - horizonY);
                c = Mix(sea, Mix(sea, {0, 0, 0}, 0.6f), t);
                // Gentle waves: brighter ripples that thin out towards the horizon.
                const float wave = std::sin(float(x) * 0.045f + float(y) * 0.9f + std::sin(float(y) * 0.13f) * 3);
                if (wave > 0.93f) c = Mix(c, horizon, 0.35f * (1 - t));
            }
            px[size_t(y) * W + size_t(x)] = Pack(c);
        }
    for (int i = 0; i < stars; ++i) {
        const int x = int(Rand() * (W - 1)), y = int(Rand() * float(horizonY - 20));
        const float b = 0.4f + 0.6f * Rand();
        Over(px[size_t(y) * W + size_t(x)], {255, 250, 230}, b);
        if (b > 0.9f) {
            for (auto [dx, dy] : {std::pair {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (x + dx >= 0 && x + dx < W && y + dy >= 0) Over(px[size_t(y + dy) * W + size_t(x + dx)], {255, 250, 230}, 0.35f);
        }
    }
    return px;
}

void Disc(Pixels& px, float cx, float cy, float r, Rgb c, float alpha) {
    for (int y = std::max(0, int(cy - r - 2)); y < std::min(H, int(cy + r + 2)); ++y)
        for (int x = std::max(0, int(cx - r - 2)); x < std::min(W, int(cx + r + 2)); ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - r;
            Over(px[size_t(y) * W + size_t(x)], c, alpha * std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Glow(Pixels& px, float cx, float cy, float r, Rgb c, float alpha) {
    for (int y = std::max(0, int(cy - r)); y < std::min(H, int(cy + r)); ++y)
        for (int x = std::max(0, int(cx - r)); x < std::min(W, int(cx + r)); ++x) {
            const float d = std::hypot(float(x) - cx, float(y) - cy) / r;
            if (d < 1) Over(px[size_t(y) * W + size_t(x)], c, alpha * (1 - d) * (1 - d));
        }
}

// The cape and the lighthouse as a silhouette, with its lamp and a beam
// sweeping towards `beamDir` (radians, 0 to the right).
void Lighthouse(Pixels& px, int baseX, int baseY, float scale, float beamDir, Rgb land) {
    // The cape: a low hill falling to the sea on both sides.
    for (int x = 0; x < W; ++x) {
        const float dx = float(x - baseX) / (260.0f * scale);
        const float top = float(baseY) + 40.0f * scale * dx * dx - 10 * scale;
        for (int y = std::max(0, int(top)); y < H; ++y)
            Over(px[size_t(y) * W + size_t(x)], land, std::clamp(float(y) - top, 0.0f, 1.0f));
    }
    // The tower: a tapering column with a gallery and the lantern room.
    const float towerH = 190 * scale, bottomW = 26 * scale, topW = 16 * scale;
    const float topY = float(baseY) - 10 * scale - towerH;
    for (int y = int(topY); y < baseY; ++y) {
        const float t = (float(y) - topY) / towerH;
        const float half = topW + (bottomW - topW) * t;
        for (int x = int(float(baseX) - half - 1); x <= int(float(baseX) + half + 1); ++x) {
            const float cover = std::clamp(half - std::fabs(float(x) + 0.5f - float(baseX)) + 0.5f, 0.0f, 1.0f);
            // White and dark bands, shaded from the left.
            const bool band = int(t * 5) % 2 == 1;
            const float shade = 0.55f + 0.45f * (float(x) - float(baseX) + half) / (2 * half);
            const Rgb c = band ? Rgb {90, 40, 48} : Rgb {200, 205, 215};
            Over(px[size_t(y) * W + size_t(x)], Mix({10, 12, 24}, c, shade * 0.6f), cover);
        }
    }
    const float lampY = topY - 14 * scale;
    for (int y = int(lampY - 18 * scale); y < int(topY); ++y)
        for (int x = int(float(baseX) - 20 * scale); x <= int(float(baseX) + 20 * scale); ++x) {
            const bool roof = float(y) < lampY - 6 * scale;
            const float half = roof ? (float(y) - (lampY - 18 * scale)) * 1.6f : 12 * scale;
            if (std::fabs(float(x) - float(baseX)) <= half) Over(px[size_t(y) * W + size_t(x)], roof ? Rgb {20, 22, 34} : Rgb {255, 236, 170}, 1);
        }
    // The beam: a cone of warm light fading with distance.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float vx = float(x) - float(baseX), vy = float(y) - lampY;
            const float dist = std::hypot(vx, vy);
            if (dist < 4) continue;
            float da = std::atan2(vy, vx) - beamDir;
            while (da > 3.14159f) da -= 6.28318f;
            while (da < -3.14159f) da += 6.28318f;
            const float spread = 0.09f;
            if (std::fabs(da) < spread) {
                const float a = (1 - std::fabs(da) / spread) * std::clamp(1 - dist / 900.0f, 0.0f, 1.0f) * 0.45f;
                Over(px[size_t(y) * W + size_t(x)], {255, 240, 190}, a);
            }
        }
    Glow(px, float(baseX), lampY, 60 * scale, {255, 240, 190}, 0.8f);
}


int TextWidth(CDIBImage& img, const std::string& sjis) {
    int width = 0;
    for (size_t k = 0; k < sjis.size(); ++k) {
        uint32_t code = uint8_t(sjis[k]);
        if (plat::Sjis::IsLeadByte(uint8_t(sjis[k])) && k + 1 < sjis.size()) code = code << 8 | uint8_t(sjis[++k]);
        width += img.GetCharAdvance(code);
    }
    return width;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

bool WriteMgd(const std::string& dir, const std::string& name, int w, int h, const uint32_t* px,
              const std::vector<mgd::Element>& elements) {
    std::vector<uint8_t> data;
    if (!mgd::EncodePixels(mgd::kPng, px, w, h, data)) return false;
    const auto file = mgd::BuildFile(w, h, mgd::kPng, data, elements, 4);
    if (!WriteFileBytes(dir + "/" + name + ".MGD", file)) return false;
    std::printf("%s %dx%d %zu bytes\n", name.c_str(), w, h, file.size());
    return true;
}

bool WritePicture(const std::string& dir, const std::string& name, const Pixels& px) {
    return WriteMgd(dir, name, W, H, px.data(), {mgd::Element {0, 0, W, H, 0, 0}});
}

// The menu background: the lighthouse at night with a darker band on the
// right where the buttons stand.
Pixels MenuPicture() {
    Pixels px = Sky({6, 10, 34}, {58, 70, 120}, {14, 24, 52}, 400, 260);
    Disc(px, 520, 110, 26, {250, 244, 220}, 1);
    Glow(px, 520, 110, 90, {200, 210, 255}, 0.3f);
    Lighthouse(px, 300, 470, 1.1f, -0.35f, {8, 10, 20});
    for (int y = 0; y < H; ++y)
        for (int x = kBtnX - 40; x < W; ++x)
            Over(px[size_t(y) * W + size_t(x)], {4, 6, 18}, 0.45f * std::clamp(float(x - (kBtnX - 40)) / 40.0f, 0.0f, 1.0f));
    return px;
}

// Rounded box with an anti-aliased edge and a vertical gradient.
void RoundBox(Pixels& px, int stride, int x0, int y0, int w, int h, float r, Rgb top, Rgb bottom, float alpha,
              Rgb line, float lineAlpha) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float cx = float(x) + 0.5f - (float(x0) + float(w) / 2), cy = float(y) + 0.5f - (float(y0) + float(h) / 2);
            const float qx = std::fabs(cx) - (float(w) / 2 - r), qy = std::fabs(cy) - (float(h) / 2 - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            uint32_t& p = px[size_t(y) * size_t(stride) + size_t(x)];
            Over(p, Mix(top, bottom, float(y - y0) / float(h)), alpha * std::clamp(0.5f - d, 0.0f, 1.0f));
            Over(p, line, lineAlpha * std::clamp(0.5f - (std::fabs(d + 1.0f) - 0.6f), 0.0f, 1.0f));
        }
}

const char* const kLabels[kButtons] = {"はじめから", "つづきから", "設定", "おまけ", "終了"};

// Parts: 0 the logo, then button b's states at 1 + 5 b .. 5 + 5 b (normal,
// focused, pushed, disabled, disabled and focused).
bool WriteParts(const std::string& dir, const Pixels& menu) {
    const int atlasW = std::max(kLogoW, kBtnW * kStates), atlasH = kLogoH + kBtnH * kButtons;
    Pixels px(size_t(atlasW) * size_t(atlasH), 0);
    std::vector<mgd::Element> el(1 + kButtons * kStates);
    // The logo: a soft dark plate; the letters follow below.
    RoundBox(px, atlasW, 0, 0, kLogoW, kLogoH, 18, {10, 16, 40}, {4, 8, 24}, 0.55f, {230, 210, 150}, 0.7f);
    el[0] = {0, 0, kLogoW, kLogoH, 0, 0};
    static const Rgb kTop[kStates] = {{28, 40, 78}, {70, 96, 160}, {120, 140, 200}, {34, 36, 44}, {50, 52, 64}};
    static const Rgb kBottom[kStates] = {{14, 22, 48}, {40, 58, 110}, {70, 90, 150}, {24, 26, 32}, {36, 38, 48}};
    for (int b = 0; b < kButtons; ++b)
        for (int s = 0; s < kStates; ++s) {
            const int x = s * kBtnW, y = kLogoH + b * kBtnH;
            // The menu picture under the button's place, so the part can be copied.
            for (int j = 0; j < kBtnH; ++j)
                for (int i = 0; i < kBtnW; ++i)
                    px[size_t(y + j) * size_t(atlasW) + size_t(x + i)] =
                        menu[size_t(kBtnY0 + b * kBtnStep + j) * W + size_t(kBtnX + i)];
            const bool lit = s == 1 || s == 2 || s == 4;
            RoundBox(px, atlasW, x + 2, y + 2, kBtnW - 4, kBtnH - 4, 9, kTop[s], kBottom[s], 0.85f,
                     lit ? Rgb {255, 226, 150} : Rgb {140, 156, 196}, 0.9f);
            el[size_t(1 + b * kStates + s)] = {int16_t(x), int16_t(y), kBtnW, kBtnH, 0, 0};
        }
    CDIBImage img;
    img.Create(atlasW, atlasH);
    std::copy(px.begin(), px.end(), img.GetBits());
    if (!img.BeginDrawString("IPAGothic", 64, 700, false, false, false, 0)) {
        std::fprintf(stderr, "gen_title: no font\n");
        return false;
    }
    const std::string title = plat::Sjis::FromUtf8("灯台の灯");
    img.DrawStringS((kLogoW - TextWidth(img, title)) / 2, 22, 3, 3, 0xFFFFF0C8u, 0xC0000000u, title.c_str());
    img.EndDrawString();
    if (img.BeginDrawString("IPAGothic", 20, 400, false, false, false, 0)) {
        const std::string sub = plat::Sjis::FromUtf8("ミルカサ  ―  灯台守の娘と、岬の夜");
        img.DrawString((kLogoW - TextWidth(img, sub)) / 2, 108, 0xFFC8D4F0u, sub.c_str());
        img.EndDrawString();
    }
    if (img.BeginDrawString("IPAGothic", 20, 700, false, false, false, 0)) {
        for (int b = 0; b < kButtons; ++b)
            for (int s = 0; s < kStates; ++s) {
                const std::string text = plat::Sjis::FromUtf8(kLabels[b]);
                const uint32_t color = s >= 3 ? 0xFF80848Cu : (s == 1 || s == 2) ? 0xFFFFF0C0u : 0xFFE8ECF8u;
                const int push = s == 2 ? 1 : 0;
                img.DrawStringS(s * kBtnW + (kBtnW - TextWidth(img, text)) / 2 + push, kLogoH + b * kBtnH + 8 + push, 1, 1,
                                color, 0xA0000000u, text.c_str());
            }
        img.EndDrawString();
    }
    return WriteMgd(dir, "TITLE_P", atlasW, atlasH, img.GetBits(), el);
}

// The buttons' hit map: an 8-bit bottom-up bitmap of 800 × 600 holding the
// button number inside each button and 255 elsewhere.
bool WriteHitMap(const std::string& dir) {
    constexpr uint32_t kPixels = 14 + 40 + 256 * 4;
    std::vector<uint8_t> f(kPixels + W * H, 0);
    f[0] = 'B';
    f[1] = 'M';
    byteio::Put32(&f[2], uint32_t(f.size()));
    byteio::Put32(&f[10], kPixels);
    byteio::Put32(&f[14], 40);
    byteio::Put32(&f[18], W);
    byteio::Put32(&f[22], H);
    byteio::Put16(&f[26], 1);
    byteio::Put16(&f[28], 8);
    byteio::Put32(&f[34], W * H);
    byteio::Put32(&f[46], 256);
    for (int i = 0; i < 256; ++i) byteio::Put32(&f[54 + 4 * i], uint32_t(i * 0x010101));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t v = 255;
            for (int b = 0; b < kButtons; ++b)
                if (x >= kBtnX + 2 && x < kBtnX + kBtnW - 2 && y >= kBtnY0 + b * kBtnStep + 2 &&
                    y < kBtnY0 + b * kBtnStep + kBtnH - 2)
                    v = uint8_t(b);
            f[kPixels + size_t(H - 1 - y) * W + size_t(x)] = v;
        }
    return WriteFileBytes(dir + "/TITLE_C.BMP", f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_title MGD_DIR DATA_DIR\n");
        return 2;
    }
    plat::Options options;
    options.headless = true;
    plat::Startup(options);
    const std::string mgdDir = argv[1], dataDir = argv[2];
    // First picture: the sea under the stars and the moon.
    Pixels first = Sky({2, 4, 20}, {40, 52, 104}, {10, 18, 44}, 380, 420);
    Disc(first, 400, 180, 34, {250, 246, 228}, 1);
    Glow(first, 400, 180, 130, {190, 200, 255}, 0.35f);
    for (int y = 390; y < H; ++y)
        for (int x = 360; x < 440; ++x)
            if (std::sin(float(y) * 0.7f + float(x) * 0.05f) > 0.6f)
                Over(first[size_t(y) * W + size_t(x)], {240, 240, 220}, 0.5f * (1 - std::fabs(float(x) - 400) / 40));
    // Second picture: the lighthouse on the cape, its beam over the sea.
    Pixels second = Sky({10, 8, 30}, {96, 64, 100}, {24, 20, 50}, 420, 160);
    Lighthouse(second, 560, 500, 1.4f, 3.14159f + 0.25f, {6, 6, 14});
    const Pixels menu = MenuPicture();
    const bool ok = WritePicture(mgdDir, "TITLE01", first) && WritePicture(mgdDir, "TITLE02", second) &&
                    WritePicture(mgdDir, "TITLE", menu) && WriteParts(mgdDir, menu) && WriteHitMap(dataDir);
    plat::Shutdown();
    if (!ok) {
        std::fprintf(stderr, "gen_title: failed\n");
        return 1;
    }
    return 0;
}
