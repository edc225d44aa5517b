// Deterministic generator of the confirmation screen's and the save/load
// screen's pictures and hit maps:
//
//   CONF01_B .. CONF05_B  the five questions: a veil over the whole screen and
//                         a panel with the question (element 0, 800 × 600)
//   CONF_P                the yes and no buttons, parts 1..5 and 6..10
//   CONF_C.BMP            their hit map (regions 0 and 1)
//   SL_SAVE, SL_LOAD      the save and load screens' backgrounds (800 × 600)
//   SL_P                  return button (parts 10..14), page buttons 1..5
//                         (15..39) and the slot button (40..44)
//   SL_C.BMP              the hit map of all of them (region = control id)
//
//   gen_saveload MGD_DIR DATA_DIR
//
// Positions match games/demo/scenario/CONF.txt and SAVELOAD.txt. Labels are
// drawn in the game's font through the engine's own glyph drawing.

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

constexpr int kScreenW = 800, kScreenH = 600;
constexpr const char* kFace = "IPAGothic";

// ---- the confirmation screen ----
constexpr int kPanelX = 190, kPanelY = 185, kPanelW = 420, kPanelH = 170;
constexpr int kConfBtnW = 140, kConfBtnH = 40;
constexpr int kYesX = 240, kNoX = 420, kConfBtnY = 280;

// ---- the save/load screen (SAVELOAD.txt) ----
constexpr int kReturnX = 676, kReturnY = 14, kReturnW = 104, kReturnH = 32;
constexpr int kPageX = 250, kPageY = 16, kPageStep = 46, kPageW = 40, kPageH = 28;
constexpr int kSlotW = 380, kSlotH = 70;
constexpr int kSlotX[2] = {14, 406};
constexpr int kSlotY = 60, kSlotStep = 76, kSlotRows = 7;

uint32_t Argb(int a, uint32_t rgb) { return uint32_t(a) << 24 | (rgb & 0xFFFFFF); }

// Straight-alpha "over" of one colour with coverage onto a pixel.
void Over(uint32_t& d, uint32_t s, float cover) {
    const float sa = float(s >> 24) / 255.0f * std::clamp(cover, 0.0f, 1.0f);
    if (sa <= 0) return;
    const float da = float(d >> 24) / 255.0f;
    const float oa = sa + da * (1 - sa);
    uint32_t out = uint32_t(std::lround(oa * 255)) << 24;
    for (int sh = 0; sh < 24; sh += 8) {
        const float sc = float((s >> sh) & 255), dc = float((d >> sh) & 255);
        const float oc = oa > 0 ? (sc * sa + dc * da * (1 - sa)) / oa : 0;
        out |= uint32_t(std::clamp(std::lround(oc), 0L, 255L)) << sh;
    }
    d = out;
}

// Rounded box with an anti-aliased edge, a vertical gradient and an optional rim.
void RoundBox(CDIBImage& img, int x0, int y0, int w, int h, float r, uint32_t fill, uint32_t fill2, uint32_t line) {
    uint32_t* px = img.GetBits();
    const int stride = img.GetWidth();
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float cx = float(x) + 0.5f - (float(x0) + float(w) / 2), cy = float(y) + 0.5f - (float(y0) + float(h) / 2);
            const float qx = std::fabs(cx) - (float(w) / 2 - r), qy = std::fabs(cy) - (float(h) / 2 - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            const float t = float(y - y0) / float(std::max(h - 1, 1));
            uint32_t c = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                const float a = float((fill >> sh) & 255), b = float((fill2 >> sh) & 255);
                c |= uint32_t(std::lround(a + (b - a) * t)) << sh;
            }
            uint32_t& p = px[size_t(y) * size_t(stride) + size_t(x)];
            Over(p, c, 0.5f - d);
            if (line) Over(p, line, 0.5f - (std::fabs(d + 1.0f) - 0.6f));
        }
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

// UTF-8 text centred in the box (x, w) at y, with a soft shadow.
void Label(CDIBImage& img, int size, int weight, int x, int w, int y, uint32_t color, const char* utf8) {
    if (!img.BeginDrawString(kFace, size, weight, false, false, false, 0)) {
        std::fprintf(stderr, "gen_saveload: no font for the labels\n");
        return;
    }
    const std::string sjis = plat::Sjis::FromUtf8(utf8);
    img.DrawStringS(x + (w - TextWidth(img, sjis)) / 2, y, 1, 1, color, 0xC0000000, sjis.c_str());
    img.EndDrawString();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

bool WriteMgd(const std::string& dir, const std::string& name, CDIBImage& img,
              const std::vector<mgd::Element>& elements) {
    std::vector<uint8_t> data;
    const int w = img.GetWidth(), h = img.GetHeight();
    if (!mgd::EncodePixels(mgd::kPng, img.GetBits(), w, h, data)) return false;
    const auto file = mgd::BuildFile(w, h, mgd::kPng, data, elements, 4);
    if (!WriteFileBytes(dir + "/" + name + ".MGD", file)) return false;
    std::printf("%s %dx%d %zu bytes\n", name.c_str(), w, h, file.size());
    return true;
}

// An 8-bit bottom-up 800 × 600 bitmap: the region of each rectangle, 255
// elsewhere.
struct Region {
    int x, y, w, h;
    uint8_t value;
};
bool WriteHitMap(const std::string& path, const std::vector<Region>& regions) {
    constexpr uint32_t kPixels = 14 + 40 + 256 * 4;
    std::vector<uint8_t> f(kPixels + size_t(kScreenW) * kScreenH, 0);
    f[0] = 'B';
    f[1] = 'M';
    byteio::Put32(&f[2], uint32_t(f.size()));
    byteio::Put32(&f[10], kPixels);
    byteio::Put32(&f[14], 40);
    byteio::Put32(&f[18], kScreenW);
    byteio::Put32(&f[22], kScreenH);
    byteio::Put16(&f[26], 1);
    byteio::Put16(&f[28], 8);
    byteio::Put32(&f[34], kScreenW * kScreenH);
    byteio::Put32(&f[46], 256);
    for (int i = 0; i < 256; ++i) byteio::Put32(&f[54 + 4 * i], uint32_t(i * 0x010101));
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            uint8_t v = 255;
            for (const Region& r : regions)
                if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) v = r.value;
            f[kPixels + size_t(kScreenH - 1 - y) * kScreenW + size_t(x)] = v;
        }
    return WriteFileBytes(path, f);
}

// Button looks by state: normal, focused, pressed, disabled, disabled and
// focused. `current` draws the disabled states as "this one is chosen"
// (the page button of the page shown is the disabled one).
struct Look {
    uint32_t top, bottom, rim, text;
};
Look ButtonLook(int state, bool current) {
    static const Look kLooks[5] = {
        {0x2C3A5C, 0x1C2640, 0x8A9CC0, 0xF0F4FF}, {0x4C6AA8, 0x30487C, 0xFFE9A8, 0xFFF4D0},
        {0x7090D0, 0x4060A0, 0xFFE9A8, 0xFFFFFF}, {0x30323A, 0x24262C, 0x5A5E6A, 0x7C808C},
        {0x3A3C46, 0x2C2E36, 0x8A8E9A, 0x9498A4},
    };
    if (current && state >= 3) return {0xA07830, 0x6A4A18, 0xFFE9A8, 0xFFFFFF};
    return kLooks[state];
}

// A strip of five state parts of w × h starting at (x, y), labelled.
void StateParts(CDIBImage& img, std::vector<mgd::Element>& el, int firstPart, int x, int y, int w, int h,
                float radius, const char* label, int labelSize, bool current) {
    for (int s = 0; s < 5; ++s) {
        const Look look = ButtonLook(s, current);
        const int py = y + s * (h + 4);
        RoundBox(img, x, py, w, h, radius, Argb(235, look.top), Argb(235, look.bottom), Argb(230, look.rim));
        el[size_t(firstPart + s)] = {int16_t(x), int16_t(py), int16_t(w), int16_t(h), 0, 0};
        if (label) Label(img, labelSize, 700, x, w, py + (h - labelSize) / 2, Argb(255, look.text), label);
    }
}

// ---- the confirmation screen ----

bool WriteQuestions(const std::string& dir) {
    static const char* kQuestions[5] = {
        "ゲームを終了しますか？", "タイトル画面に戻りますか？", "このスロットにセーブしますか？",
        "このデータをロードしますか？", "回想を終わりますか？",
    };
    for (int q = 0; q < 5; ++q) {
        CDIBImage img;
        img.Create(kScreenW, kScreenH);
        img.FillFull(Argb(110, 0x05080F));  // the story dims behind the question
        RoundBox(img, kPanelX, kPanelY, kPanelW, kPanelH, 12, Argb(230, 0x1E2C4E), Argb(240, 0x0E1628),
                 Argb(240, 0xB8C8E8));
        Label(img, 22, 400, kPanelX, kPanelW, kPanelY + 38, 0xFFFFFFFF, kQuestions[q]);
        char name[16];
        std::snprintf(name, sizeof name, "CONF%02d_B", q + 1);
        if (!WriteMgd(dir, name, img, {{0, 0, kScreenW, kScreenH, 0, 0}})) return false;
    }
    return true;
}

bool WriteConfParts(const std::string& mgdDir, const std::string& dataDir) {
    CDIBImage img;
    img.Create(2 * (kConfBtnW + 4), 5 * (kConfBtnH + 4));
    img.FillFull(0);
    std::vector<mgd::Element> el(11, mgd::Element {0, 0, 1, 1, 0, 0});
    StateParts(img, el, 1, 0, 0, kConfBtnW, kConfBtnH, 8, "はい", 20, false);
    StateParts(img, el, 6, kConfBtnW + 4, 0, kConfBtnW, kConfBtnH, 8, "いいえ", 20, false);
    return WriteMgd(mgdDir, "CONF_P", img, el) &&
           WriteHitMap(dataDir + "/CONF_C.BMP", {{kYesX, kConfBtnY, kConfBtnW, kConfBtnH, 0},
                                                 {kNoX, kConfBtnY, kConfBtnW, kConfBtnH, 1}});
}

// ---- the save/load screen ----

bool WriteSaveLoadBackground(const std::string& dir, const char* name, const char* heading, uint32_t accent) {
    CDIBImage img;
    img.Create(kScreenW, kScreenH);
    img.FillFull(Argb(200, 0x070B16));  // the story shows faintly through
    RoundBox(img, 8, 8, 220, 42, 10, Argb(230, accent), Argb(235, 0x101830), Argb(230, 0xB8C8E8));
    Label(img, 24, 700, 8, 220, 17, 0xFFFFFFFF, heading);
    // A thin rule under the heading row.
    for (int x = 14; x < kScreenW - 14; ++x) Over(img.GetBits()[size_t(53) * kScreenW + size_t(x)], 0xC08A9CC0, 1.0f);
    return WriteMgd(dir, name, img, {{0, 0, kScreenW, kScreenH, 0, 0}});
}

bool WriteSaveLoadParts(const std::string& mgdDir, const std::string& dataDir) {
    CDIBImage img;
    img.Create(kSlotW + 4 + kReturnW + 4 + 5 * (kPageW + 4), 5 * (kSlotH + 4));
    img.FillFull(0);
    std::vector<mgd::Element> el(45, mgd::Element {0, 0, 1, 1, 0, 0});
    StateParts(img, el, 40, 0, 0, kSlotW, kSlotH, 8, nullptr, 0, false);
    StateParts(img, el, 10, kSlotW + 4, 0, kReturnW, kReturnH, 8, "戻る", 18, false);
    static const char* kPages[5] = {"1", "2", "3", "4", "5"};
    for (int p = 0; p < 5; ++p)
        StateParts(img, el, 15 + 5 * p, kSlotW + 4 + kReturnW + 4 + p * (kPageW + 4), 0, kPageW, kPageH, 6,
                   kPages[p], 18, true);
    std::vector<Region> regions;
    regions.push_back({kReturnX, kReturnY, kReturnW, kReturnH, 0});
    for (int p = 0; p < 5; ++p) regions.push_back({kPageX + p * kPageStep, kPageY, kPageW, kPageH, uint8_t(1 + p)});
    for (int s = 0; s < 2 * kSlotRows; ++s)
        regions.push_back({kSlotX[s / kSlotRows], kSlotY + (s % kSlotRows) * kSlotStep, kSlotW, kSlotH, uint8_t(6 + s)});
    return WriteMgd(mgdDir, "SL_P", img, el) && WriteHitMap(dataDir + "/SL_C.BMP", regions);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_saveload MGD_DIR DATA_DIR\n");
        return 2;
    }
    const std::string mgdDir = argv[1], dataDir = argv[2];
    plat::Options options;
    options.headless = true;
    plat::Startup(options);
    const bool ok = WriteQuestions(mgdDir) && WriteConfParts(mgdDir, dataDir) &&
                    WriteSaveLoadBackground(mgdDir, "SL_SAVE", "セーブ", 0x2A3E6C) &&
                    WriteSaveLoadBackground(mgdDir, "SL_LOAD", "ロード", 0x2A5A4C) &&
                    WriteSaveLoadParts(mgdDir, dataDir);
    plat::Shutdown();
    if (!ok) {
        std::fprintf(stderr, "gen_saveload: failed\n");
        return 1;
    }
    return 0;
}
