// Deterministic generator of the option screen's pictures: the two page
// pictures "OPTION_B" and "OPTION2", the parts images "OPTION_P" (page 0) and
// "OPTION2_P" (page 1) and the hit maps "OPTION_C.BMP" and "OPTION2_C.BMP".
// The character names "NAME" are drawn by the game builder from
// games/demo/names/NAME.txt.
//
//   gen_option MGD_DIR DATA_DIR
//
// Control positions and part numbers are the option layout's defaults, with
// the overrides of games/demo/scenario/OPTION.txt (the page-1 parts image, the
// page-0 change button's parts and the name position). A choice button that is
// the current setting is disabled, so states 3 and 4 of choice buttons show
// the chosen look; volume bars and test buttons show a dimmed look instead.

#include <cstdio>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "platform/Platform.h"

namespace {

using gen::Argb;
using gen::Canvas;

constexpr uint32_t kWhite = 0xFFF0F4FF, kDim = 0xFF7C808C, kGold = 0xFFFFE9A8, kShadow = 0xC0000000;

// A control as the generator draws it: id, position, size, first part.
struct Ctrl {
    int id, x, y, w, h;
};

// Page 0 and page 1 controls (positions of the layout's defaults).
enum Kind { kChoice, kPlain, kBar, kCheck };
struct Button {
    int id, x, y, w, h, firstPart;
    Kind kind;
    const char* label;
};
const Button kPage0[] = {
    {0, 54, 182, 140, 36, 1, kChoice, "ウィンドウ"},
    {1, 205, 182, 140, 36, 6, kChoice, "フルスクリーン"},
    {2, 54, 305, 140, 36, 11, kChoice, "既読のみ"},
    {3, 205, 305, 140, 36, 16, kChoice, "すべて"},
    {6, 535, 145, 68, 30, 31, kChoice, "ON"},
    {7, 609, 145, 68, 30, 36, kChoice, "OFF"},
    {11, 683, 268, 68, 30, 41, kPlain, "TEST"},
    {17, 525, 530, 125, 40, 21, kPlain, "OK"},
    {18, 665, 530, 125, 40, 26, kPlain, "キャンセル"},
    {19, 385, 530, 125, 40, 110, kPlain, "次のページ"},
};
// Controls sharing parts with those above, for the hit map only.
const Ctrl kPage0More[] = {
    {4, 54, 425, 280, 28},  {5, 54, 522, 280, 28},  {8, 468, 181, 280, 28},
    {9, 535, 268, 68, 30},  {10, 609, 268, 68, 30}, {12, 468, 302, 280, 28},
    {13, 535, 391, 68, 30}, {14, 609, 391, 68, 30}, {15, 683, 391, 68, 30}, {16, 468, 425, 280, 28},
};
const Button kPage1[] = {
    {20, 165, 55, 180, 36, 60, kChoice, "する"},
    {21, 375, 55, 180, 36, 65, kChoice, "しない"},
    {22, 105, 140, 150, 36, 70, kChoice, "なし"},
    {23, 265, 140, 150, 36, 75, kChoice, "速い"},
    {24, 425, 140, 150, 36, 80, kChoice, "普通"},
    {25, 585, 140, 150, 36, 85, kChoice, "遅い"},
    {26, 375, 225, 180, 36, 95, kChoice, "する"},
    {27, 165, 225, 180, 36, 90, kChoice, "しない"},
    {28, 65, 310, 32, 32, 100, kPlain, "＜"},
    {29, 250, 310, 32, 32, 105, kPlain, "＞"},
    {33, 485, 310, 120, 32, 30, kCheck, "ボイス ON"},
    {34, 615, 310, 120, 32, 35, kCheck, "ボイス OFF"},
    {35, 525, 530, 125, 40, 20, kPlain, "OK"},
    {36, 665, 530, 125, 40, 25, kPlain, "キャンセル"},
    {37, 385, 530, 125, 40, 55, kPlain, "前のページ"},
};
// Page-1 regions of the layout's defaults, by control id − 20.
constexpr int kPage1Region[18] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 12, 13, 14, 10, 11, 15, 16, 17};
const Ctrl kPage1Bars[] = {{30, 215, 354, 280, 28}, {31, 215, 389, 280, 28}, {32, 215, 424, 280, 28}};

constexpr int kBarW = 280, kBarH = 16, kKnobW = 12, kKnobH = 26;

// The look of a button state: fill colours, outline and label colour.
struct Look {
    uint32_t f1, f2, line, text;
};
Look StateLook(Kind kind, int state) {
    switch (state) {
        case 1: return {0xFF4C6AA8, 0xFF30487C, 0xFFFFE9A8, kWhite};  // focused
        case 2: return {0xFF7090D0, 0xFF4060A0, 0xFFFFE9A8, kWhite};  // pressed
        case 3:
        case 4:
            // Disabled: a choice button that is the current setting looks chosen.
            if (kind == kChoice || kind == kCheck)
                return {0xFFC09040, 0xFF805818, state == 4 ? 0xFFFFFFFF : 0xFFFFE0A0, 0xFFFFF8E8};
            return {0xFF30323A, 0xFF24262C, state == 4 ? 0xFFB0B4C0 : 0xFF50545E, kDim};
        default: return {0xFF2C3A5C, 0xFF1C2640, 0xFF8A9CC0, kWhite};  // normal
    }
}

// Parts atlas: parts are laid out in rows; `el` gets each part's rectangle.
class Atlas {
public:
    Atlas(int w, int h) : canvas(w, h) {}
    // A free rectangle of w × h.
    std::pair<int, int> Place(int w, int h) {
        if (mX + w + 2 > canvas.W()) {
            mX = 2;
            mY += mRowH + 2;
            mRowH = 0;
        }
        const std::pair<int, int> at {mX, mY};
        mX += w + 2;
        mRowH = std::max(mRowH, h);
        return at;
    }
    void Set(int part, int x, int y, int w, int h) {
        if (int(el.size()) <= part) el.resize(size_t(part) + 1, mgd::Element {0, 0, 1, 1, 0, 0});
        el[size_t(part)] = {int16_t(x), int16_t(y), int16_t(w), int16_t(h), 0, 0};
    }
    Canvas canvas;
    std::vector<mgd::Element> el;
    struct Label {
        int x, y, w, h;
        uint32_t color;
        std::string text;
    };
    std::vector<Label> labels;

private:
    int mX = 2, mY = 2, mRowH = 0;
};

void DrawButtonParts(Atlas& a, const Button& b) {
    const int states = b.kind == kCheck ? 5 : 5;
    for (int s = 0; s < states; ++s) {
        const auto [x, y] = a.Place(b.w, b.h);
        const Look look = StateLook(b.kind, s);
        a.canvas.Box(x, y, b.w, b.h, std::min(b.h / 3.0f, 8.0f), Argb(235, look.f1), Argb(235, look.f2),
                     Argb(230, look.line));
        if (b.kind == kCheck) {
            // A tick box at the left of the label.
            a.canvas.Box(x + 8, y + (b.h - 16) / 2, 16, 16, 3, 0xFF101828, 0xFF101828, Argb(230, look.line));
            if (s >= 3) a.canvas.Box(x + 11, y + (b.h - 10) / 2, 10, 10, 2, kGold, 0xFFE0B060);
        }
        a.Set(b.firstPart + s, x, y, b.w, b.h);
        a.labels.push_back({x + (b.kind == kCheck ? 24 : 0), y, b.w - (b.kind == kCheck ? 24 : 0), b.h, look.text,
                            b.label});
    }
}

// Scroll bar parts 46..50 (bar) and 51..55 (knob).
void DrawBarParts(Atlas& a, bool knobState4) {
    for (int s = 0; s < 5; ++s) {
        const auto [x, y] = a.Place(kBarW, kBarH);
        const bool off = s >= 3;
        a.canvas.Box(x, y, kBarW, kBarH, 7, off ? 0xFF24262C : 0xFF101828, off ? 0xFF30323A : 0xFF22304C,
                     off ? 0xFF50545E : (s == 1 || s == 2 ? 0xFFFFE9A8 : 0xFF8A9CC0));
        // A faint scale along the track.
        for (int k = 0; k <= 8; ++k) {
            const int tx = x + 4 + k * (kBarW - 7) / 8;
            for (int ty = y + 4; ty < y + kBarH - 4; ++ty) gen::Over(a.canvas.At(tx, ty), 0x60FFFFFF, 1);
        }
        a.Set(46 + s, x, y, kBarW, kBarH);
    }
    for (int s = 0; s < (knobState4 ? 5 : 4); ++s) {
        const auto [x, y] = a.Place(kKnobW, kKnobH);
        const bool off = s >= 3;
        const uint32_t c1 = off ? 0xFF70747E : (s == 0 ? 0xFFE8ECF8 : 0xFFFFF0C0);
        a.canvas.Box(x, y, kKnobW, kKnobH, 4, c1, off ? 0xFF50545E : 0xFFA0A8C0, 0xFF202838);
        a.Set(51 + s, x, y, kKnobW, kKnobH);
    }
}

void DrawLabels(Atlas& a) {
    if (!a.canvas.BeginText(15, 700)) {
        std::fprintf(stderr, "gen_option: no font for the labels\n");
        return;
    }
    for (const Atlas::Label& l : a.labels) a.canvas.TextCentre(l.x, l.y + (l.h - 15) / 2, l.w, l.color, l.text);
    a.canvas.EndText();
}

bool WriteParts(const std::string& dir, const std::string& name, const Button* buttons, size_t count,
                bool knobState4) {
    Atlas a(800, 1000);  // room for every state of every button
    for (size_t i = 0; i < count; ++i) DrawButtonParts(a, buttons[i]);
    DrawBarParts(a, knobState4);
    DrawLabels(a);
    return gen::WriteMgd(dir, name, a.canvas, a.el);
}

// The page pictures: a veil over the screen below, panels and headings.
void Veil(Canvas& c) {
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) c.At(x, y) = gen::Mix(Argb(190, 0x0A1020), Argb(215, 0x141C34), float(y) / 599);
}
void Panel(Canvas& c, int x, int y, int w, int h) {
    c.Box(x, y, w, h, 12, Argb(170, 0x1C2848), Argb(190, 0x0E1428), Argb(200, 0x90A4C8));
}
void Heading(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, kGold, text, kShadow); }

bool WritePage0(const std::string& dir) {
    Canvas c(800, 600);
    Veil(c);
    Panel(c, 36, 128, 326, 440);
    Panel(c, 450, 128, 314, 340);
    if (c.BeginText(28, 700)) {
        c.Text(40, 40, kWhite, "システム設定", kShadow);
        c.EndText();
    }
    if (c.BeginText(17, 700)) {
        Heading(c, 54, 156, "画面モード");
        Heading(c, 54, 279, "スキップするテキスト");
        Heading(c, 54, 402, "文字の速さ");
        Heading(c, 54, 499, "オートモードの速さ");
        Heading(c, 468, 151, "BGM");
        Heading(c, 468, 274, "効果音");
        Heading(c, 468, 397, "音声");
        c.EndText();
    }
    if (c.BeginText(12)) {
        for (int y : {452, 549}) {
            c.Text(54, y, kDim, "遅い");
            c.Text(334 - c.TextWidth("速い"), y, kDim, "速い");
        }
        for (int y : {208, 329, 452}) {
            c.Text(468, y, kDim, "小");
            c.Text(748 - c.TextWidth("大"), y, kDim, "大");
        }
        c.EndText();
    }
    return gen::WriteMgd(dir, "OPTION_B", c);
}

bool WritePage1(const std::string& dir) {
    Canvas c(800, 600);
    Veil(c);
    Panel(c, 24, 20, 752, 256);
    Panel(c, 24, 282, 752, 234);
    // The sample text lies on an opaque strip: the screen copies the page
    // picture's pixels under it.
    c.Box(244, 474, 400, 36, 8, 0xFF0E1428, 0xFF0A1020, 0xFF90A4C8);
    if (c.BeginText(17, 700)) {
        Heading(c, 165, 33, "ウィンドウが後ろにあるときも動かす");
        Heading(c, 105, 118, "画面効果の速さ");
        Heading(c, 165, 203, "ボイスの間は BGM を小さくする");
        Heading(c, 65, 289, "キャラクター別の設定");
        c.EndText();
    }
    if (c.BeginText(15, 700)) {
        const char* names[3] = {"赤", "緑", "青"};
        for (int k = 0; k < 3; ++k) c.Text(190, 360 + 35 * k, kWhite, names[k], kShadow);
        c.Text(190, 484, kWhite, "見本", kShadow);
        c.Text(520, 372, kDim, "文字は見本の色で表示されます。");
        c.EndText();
    }
    return gen::WriteMgd(dir, "OPTION2", c);
}

bool WriteHitMaps(const std::string& dir) {
    gen::HitMap h0, h1;
    for (const Button& b : kPage0) h0.Fill(b.x, b.y, b.w, b.h, b.id);
    for (const Ctrl& b : kPage0More) h0.Fill(b.x, b.y, b.w, b.h, b.id);
    for (const Button& b : kPage1) h1.Fill(b.x, b.y, b.w, b.h, kPage1Region[b.id - 20]);
    for (const Ctrl& b : kPage1Bars) h1.Fill(b.x, b.y, b.w, b.h, kPage1Region[b.id - 20]);
    return h0.Write(dir + "/OPTION_C.BMP") && h1.Write(dir + "/OPTION2_C.BMP");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_option MGD_DIR DATA_DIR\n");
        return 2;
    }
    plat::Options options;
    options.headless = true;
    plat::Startup(options);
    const std::string mgd = argv[1];
    const bool ok = WritePage0(mgd) && WritePage1(mgd) &&
                    WriteParts(mgd, "OPTION_P", kPage0, std::size(kPage0), true) &&
                    WriteParts(mgd, "OPTION2_P", kPage1, std::size(kPage1), false) && WriteHitMaps(argv[2]);
    plat::Shutdown();
    if (!ok) {
        std::fprintf(stderr, "gen_option: failed\n");
        return 1;
    }
    return 0;
}
