/*
 * Draws the message window's pictures into ArtPicture buffers. DrawGameParts lays out the window
 * panel, every button state and the wait icon in one 800 × 400 atlas, while DrawNamePlates and
 * DrawChoiceButtons stack one cell per name or per label state. Each first paints a plain pixel
 * vector with RoundBox, then copies it into a CDIBImage to draw centred Shift-JIS labels in the
 * theme's font, and hands pixels and element rectangles out through Take. ToMgd and ToPng turn a
 * finished picture into file bytes, and EnsureFonts starts the headless platform once.
 */
#include "art/MessageArt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "image/DIBImage.h"
#include "message/MesWndLayout.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "resource/Png.h"

namespace art {

namespace {

// The window part is 770 × 128, button cells are 48 × 17, the parts atlas is 800 × 400 and name
// plates are 120 × 34.
constexpr int kWndW = 770, kWndH = 128;
constexpr int kBtnW = 48, kBtnH = 17;
constexpr int kAtlasW = 800, kAtlasH = 400;
constexpr int kPlateW = 120, kPlateH = 34;

uint32_t Argb(int a, uint32_t rgb) { return uint32_t(a) << 24 | (rgb & 0xFFFFFF); }

// Straight-alpha "over" of one colour with coverage onto a pixel.
void Over(uint32_t& d, uint32_t s, float cover) {
    // Same straight-alpha blend as gen::Over: source alpha is scaled by clamped coverage, and
    // channels are weighted by alpha and divided by the result alpha.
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

// Rounded box with anti-aliased edge, optional outline.
void RoundBox(std::vector<uint32_t>& px, int stride, int x0, int y0, int w, int h, float r, uint32_t fill,
              uint32_t fill2, uint32_t line) {
    // The loops are not clipped, so the box must fit inside the buffer, whose row width is stride.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const float cx = float(x) + 0.5f - (float(x0) + float(w) / 2), cy = float(y) + 0.5f - (float(y0) + float(h) / 2);
            const float qx = std::fabs(cx) - (float(w) / 2 - r), qy = std::fabs(cy) - (float(h) / 2 - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            const float t = float(y - y0) / float(std::max(h - 1, 1));
            uint32_t c = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                const float a = float((fill >> sh) & 255), b = float((fill2 >> sh) & 255);
                // Unlike gen::Mix there is no clamp; with t in 0..1 every channel stays within
                // 0..255.
                c |= uint32_t(std::lround(a + (b - a) * t)) << sh;
            }
            uint32_t& p = px[size_t(y) * size_t(stride) + size_t(x)];
            Over(p, c, 0.5f - d);
            if (line) Over(p, line, 0.5f - (std::fabs(d + 1.0f) - 0.6f));
        }
}

// The string must already be Shift-JIS; two-byte characters are measured as one code, lead byte
// high.
int TextWidth(CDIBImage& img, const std::string& sjis) {
    int width = 0;
    for (size_t k = 0; k < sjis.size(); ++k) {
        uint32_t code = uint8_t(sjis[k]);
        if (plat::Sjis::IsLeadByte(uint8_t(sjis[k])) && k + 1 < sjis.size()) code = code << 8 | uint8_t(sjis[++k]);
        width += img.GetCharAdvance(code);
    }
    return width;
}

void Take(CDIBImage& img, const std::vector<mgd::Element>& el, ArtPicture& out) {
    out.width = img.GetWidth();
    out.height = img.GetHeight();
    // Copies width × height pixels out of the image; the elements vector is copied as well.
    out.pixels.assign(img.GetBits(), img.GetBits() + size_t(out.width) * size_t(out.height));
    out.elements = el;
}

}  // namespace

void EnsureFonts() {
    // A static local initialised by a lambda, so Startup runs on the first call only and later
    // calls do nothing.
    static const bool started = [] {
        plat::Options options;
        options.headless = true;
        return plat::Startup(options);
    }();
    (void)started;
}

// firstPart is the first part number in the classic numbering; check marks a button with ten
// states (five unchecked, five checked) instead of five.
struct Button {
    const char* label;
    int firstPart;
    bool check;
};
// Control ids 0..11 of the window, with their first part numbers.
const Button kButtons[12] = {
    {"VOICE", 2, false}, {"BACK", 7, false},  {"NEXT", 12, false},  {"Q.SAVE", 17, false},
    {"Q.LOAD", 22, false}, {"SAVE", 27, false}, {"LOAD", 68, false}, {"SKIP", 32, true},
    {"AUTO", 42, true},  {"CONFIG", 52, false}, {"TITLE", 57, false}, {"EXIT", 62, false},
};
// With the classic table, parts run VOICE 2..6 up to EXIT 62..66, with SKIP and AUTO taking ten
// each; then the wait icon is 67 and LOAD 68..72, which gives the count of 73.
constexpr int kWaitPart = 67;
constexpr int kPartCount = 73;

bool DrawGameParts(const Theme& theme, const MesWndLayout* layout, ArtPicture& out) {
    // Part numbers: the layout's, else the classic table.
    std::array<std::array<int32_t, 10>, 12> partNo {};
    // A layout supplies ten part numbers per button; otherwise they are consecutive from
    // firstPart, e.g. BACK gets 7..16, of which only 7..11 are used.
    for (int b = 0; b < 12; ++b)
        for (int s = 0; s < 10; ++s)
            partNo[size_t(b)][size_t(s)] = layout ? layout->parts[size_t(b)][size_t(s)] : kButtons[b].firstPart + s;
    const int waitPart = layout ? layout->waitIcon[0] : kWaitPart;
    // The count covers 73, the wait icon and every part number a used state names, so every index
    // below is in range.
    int partCount = std::max(kPartCount, waitPart + 1);
    for (int b = 0; b < 12; ++b)
        for (int st = 0; st < (kButtons[b].check ? 10 : 5); ++st) partCount = std::max(partCount, partNo[size_t(b)][size_t(st)] + 1);
    // More than 4096 parts is refused before anything is allocated.
    if (partCount > 4096) return false;
    std::vector<uint32_t> px(size_t(kAtlasW) * kAtlasH, 0);
    // Parts that nothing draws keep a 1 × 1 element at the origin.
    std::vector<mgd::Element> el(size_t(partCount), mgd::Element {0, 0, 1, 1, 0, 0});
    std::vector<bool> drawn(size_t(partCount), false);
    // Part 0: the window, a translucent panel with a light rim.
    const int opacity = theme.windowOpacity;
    RoundBox(px, kAtlasW, 0, 0, kWndW, kWndH, 10, Argb(opacity, theme.window.top),
             Argb(std::min(opacity + 15, 255), theme.window.bottom), Argb(230, theme.window.rim));
    el[0] = {0, 0, kWndW, kWndH, 0, 0};
    drawn[0] = true;
    // Buttons: states normal, focused, pushed, disabled, disabled+focused;
    // check boxes repeat them checked.
    int slot = 0;
    std::vector<std::pair<int, int>> labels;  // part, button
    for (int b = 0; b < 12; ++b) {
        const int states = kButtons[b].check ? 10 : 5;
        for (int s = 0; s < states; ++s) {
            const int part = partNo[size_t(b)][size_t(s)];
            // A negative number means the state has no part. A part number shared by several
            // states is drawn once, by the first button and state that names it.
            if (part < 0 || drawn[size_t(part)]) continue;
            // Buttons fill a grid of 15 per row below the window; slot 16 lands at x = 4 + 1 × 52
            // = 56 and y = 128 + 8 + 1 × 21 = 157.
            const int x = 4 + (slot % 15) * (kBtnW + 4), y = kWndH + 8 + (slot / 15) * (kBtnH + 4);
            ++slot;
            // States 5..9 are the checked copies and take theme.checked at index s % 5.
            const Look& look = s >= 5 ? theme.checked[size_t(s % 5)] : theme.looks[size_t(s % 5)];
            RoundBox(px, kAtlasW, x, y, kBtnW, kBtnH, 4, Argb(235, look.top), Argb(235, look.bottom),
                     Argb(220, look.rim));
            el[size_t(part)] = {int16_t(x), int16_t(y), kBtnW, kBtnH, 0, 0};
            drawn[size_t(part)] = true;
            // Button and state are packed as b × 10 + s so both can be recovered when drawing the
            // labels.
            labels.push_back({part, b * 10 + s});
        }
    }
    // The wait icon: a small downward triangle.
    if (waitPart >= 0 && !drawn[size_t(waitPart)]) {
        const int x0 = 4, y0 = kAtlasH - 24;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float fx = float(x) + 0.5f - 8, fy = float(y) + 0.5f;
                // The icon is a triangle pointing down: the flat top is widest (half width 6.875
                // at fy 0.5) and the sides meet at fy 13, with d outside either limit.
                const float d = std::max(fy - 13.0f, std::fabs(fx) - (13.0f - fy) * 0.55f);
                // The icon is drawn near the bottom-left corner of the atlas, at y 376.
                Over(px[size_t(y0 + y) * kAtlasW + size_t(x0 + x)], Argb(255, theme.wait), 0.5f - d);
            }
        el[size_t(waitPart)] = {int16_t(x0), int16_t(y0), 16, 16, 0, 0};
    }
    CDIBImage img;
    img.Create(kAtlasW, kAtlasH);
    std::copy(px.begin(), px.end(), img.GetBits());
    // Labels go on after every box is painted, in 11-pixel bold, since the font draws on the
    // CDIBImage rather than the pixel vector.
    if (img.BeginDrawString(theme.font.c_str(), 11, 700, false, false, false, 0)) {
        for (auto [part, bs] : labels) {
            const mgd::Element& e = el[size_t(part)];
            // The double modulo makes checked states use the text colour of their unchecked
            // counterpart; packed 87 gives button 8 (AUTO) and state 2.
            const int b = bs / 10, state = bs % 10 % 5;
            const std::string text = plat::Sjis::FromUtf8(theme.Caption(std::string("Window.") + kButtons[b].label, kButtons[b].label));
            const Look& look = theme.looks[size_t(state)];
            // Labels are centred horizontally, 3 pixels below the top of the cell.
            img.DrawString(e.x + (kBtnW - TextWidth(img, text)) / 2, e.y + 3, Argb(255, look.text), text.c_str());
        }
        img.EndDrawString();
    } else {
        // On font failure out is left unchanged.
        return false;  // no font for the button labels
    }
    Take(img, el, out);
    return true;
}

bool DrawNamePlates(const Theme& theme, const std::vector<std::string>& names, ArtPicture& out) {
    // Even with no names, one blank plate is drawn so the picture is never empty.
    const int n = std::max<int>(1, int(names.size()));
    std::vector<uint32_t> px(size_t(kPlateW) * size_t(kPlateH) * size_t(n), 0);
    std::vector<mgd::Element> el;
    for (int i = 0; i < n; ++i) {
        RoundBox(px, kPlateW, 0, i * kPlateH, kPlateW, kPlateH, 8, Argb(225, theme.plate.top),
                 Argb(235, theme.plate.bottom), Argb(240, theme.plate.rim));
        el.push_back({0, int16_t(i * kPlateH), kPlateW, kPlateH, 0, 0});
    }
    CDIBImage img;
    img.Create(kPlateW, kPlateH * n);
    std::copy(px.begin(), px.end(), img.GetBits());
    if (img.BeginDrawString(theme.font.c_str(), 20, 400, false, false, false, 0)) {
        for (int i = 0; i < int(names.size()); ++i) {
            const std::string sjis = plat::Sjis::FromUtf8(names[size_t(i)]);
            // Each name is centred and drawn 7 pixels into its plate, with a translucent black
            // shadow one pixel down and right.
            img.DrawStringS((kPlateW - TextWidth(img, sjis)) / 2, i * kPlateH + 7, 1, 1, Argb(255, theme.plate.text), 0xC0000000,
                            sjis.c_str());
        }
        img.EndDrawString();
    } else {
        return false;  // no font for the names
    }
    Take(img, el, out);
    return true;
}


constexpr int kChoiceW = 400, kChoiceH = 32;

bool DrawChoiceButtons(const Theme& theme, const std::vector<std::string>& labels, ArtPicture& out) {
    // Five cells per label, and at least five: 3 labels give 15 cells and a 400 × 480 picture.
    const int n = std::max<int>(1, int(labels.size())) * 5;
    std::vector<uint32_t> px(size_t(kChoiceW) * size_t(kChoiceH) * size_t(n), 0);
    std::vector<mgd::Element> el;
    for (int i = 0; i < n; ++i) {
        // The cell's state is i % 5 and its label is i / 5, so label i has cells 5i to 5i + 4.
        const Look& look = theme.choice[size_t(i % 5)];
        RoundBox(px, kChoiceW, 0, i * kChoiceH, kChoiceW, kChoiceH, 8, Argb(225, look.top), Argb(225, look.bottom),
                 Argb(230, look.rim));
        el.push_back({0, int16_t(i * kChoiceH), kChoiceW, kChoiceH, 0, 0});
    }
    CDIBImage img;
    img.Create(kChoiceW, kChoiceH * n);
    std::copy(px.begin(), px.end(), img.GetBits());
    // On font failure out is left unchanged.
    if (!img.BeginDrawString(theme.font.c_str(), 20, 400, false, false, false, 0)) return false;
    for (int i = 0; i < int(labels.size()) * 5; ++i) {
        const std::string sjis = plat::Sjis::FromUtf8(labels[size_t(i / 5)]);
        const uint32_t color = Argb(255, theme.choice[size_t(i % 5)].text);
        img.DrawStringS((kChoiceW - TextWidth(img, sjis)) / 2, i * kChoiceH + 6, 1, 1, color, 0xC0000000, sjis.c_str());
    }
    img.EndDrawString();
    Take(img, el, out);
    return true;
}

bool ToMgd(const ArtPicture& picture, std::vector<uint8_t>& out) {
    std::vector<uint8_t> data;
    // The pixels are PNG-encoded first, and that data is wrapped into the MGD file with the
    // element list.
    if (!mgd::EncodePixels(mgd::kPng, picture.pixels.data(), picture.width, picture.height, data)) return false;
    out = mgd::BuildFile(picture.width, picture.height, mgd::kPng, data, picture.elements, 4);
    return true;
}

bool ToPng(const ArtPicture& picture, std::vector<uint8_t>& png, std::string& elements) {
    // Each 0xAARRGGBB pixel becomes the bytes R, G, B, A in that order.
    std::vector<uint8_t> rgba(picture.pixels.size() * 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i];
        rgba[i * 4] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    elements.clear();
    // Each element becomes an "x y w h" line; its last two fields are not written.
    for (const mgd::Element& e : picture.elements)
        elements += std::to_string(e.x) + " " + std::to_string(e.y) + " " + std::to_string(e.w) + " " +
                    std::to_string(e.h) + "\n";
    return pngio::EncodeRGBA(rgba.data(), picture.width, picture.height, png);
}

}  // namespace art
