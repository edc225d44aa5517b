// The save/load screen from a theme: the save and load pictures (rows 0 and
// 1: a veil with the heading), the parts picture (row 2: the return button,
// the page buttons and the slot button at the parts rows 100.. give) and the
// hit map (row 3: each control's region at its place). A slot is as tall as
// the slots' spacing allows (at most 120), with a frame where the thumbnail
// goes (row 242).

#include <algorithm>
#include <climits>
#include <cstdio>

#include "art/ScreenArt.h"
#include "screens/SaveLoadLayout.h"

namespace art {

namespace {

constexpr int kReturnW = 104, kReturnH = 32, kPageW = 40, kPageH = 28;

// The slots' size from their places: as wide and as tall as their spacing
// allows, at most 380 x 120.
void SlotSize(const SaveLoadLayout& L, int& w, int& h) {
    int dx = INT_MAX, dy = INT_MAX;
    const int first = 1 + SaveLoadLayout::kMaxPages, count = L.SlotsPerPage();
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) {
            const auto& p = L.pos[size_t(first + a)];
            const auto& q = L.pos[size_t(first + b)];
            if (p[0] == q[0] && q[1] > p[1]) dy = std::min(dy, int(q[1] - p[1]));
            if (q[0] > p[0] && std::abs(q[1] - p[1]) < 8) dx = std::min(dx, int(q[0] - p[0]));
        }
    w = std::clamp(dx == INT_MAX ? 380 : dx - 12, 80, 380);
    h = std::clamp(dy == INT_MAX ? 70 : dy - 6, 24, 120);
}

bool Background(const Theme& theme, const std::string& name, const std::string& heading, uint32_t tint, int ruleY,
                ArtSet& out) {
    Canvas c(800, 600);
    for (int i = 0; i < c.W() * c.H(); ++i) c.Bits()[i] = Argb(200, Scale(theme.background, 0.7f));
    c.Box(8, 8, 220, 42, theme.radius + 2, Argb(230, tint), Argb(235, Scale(theme.background, 1.4f)),
          Argb(230, Blend(theme.panel, theme.text, 0.7f)));
    if (!WriteCentred(theme, c, 24, 700, 8, 220, 17, 0xFFFFFF, heading)) return false;
    if (ruleY > 0 && ruleY < 600)
        for (int x = 14; x < 786; ++x) gen::Over(c.At(x, ruleY), Argb(192, Blend(theme.panel, theme.text, 0.5f)), 1.0f);
    out.AddPicture(name, c);
    return true;
}

}  // namespace

bool DrawSaveLoad(const Theme& theme, const SaveLoadLayout& L, ArtSet& out, std::string& error) {
    const int first = 1 + SaveLoadLayout::kMaxPages, slots = L.SlotsPerPage();
    int slotW = 0, slotH = 0;
    SlotSize(L, slotW, slotH);
    int top = 600;
    for (int k = 0; k < slots; ++k) top = std::min(top, int(L.pos[size_t(first + k)][1]));
    const std::string fontError = "the save/load screen: the font " + theme.font + " is not installed";
    if (!Background(theme, L.saveImage.data(), theme.Caption("Save", "セーブ"), Blend(theme.button, theme.panel, 0.3f),
                    top - 7, out) ||
        !Background(theme, L.loadImage.data(), theme.Caption("Load", "ロード"), Blend(theme.button, theme.accent, 0.2f),
                    top - 7, out)) {
        error = fontError;
        return false;
    }
    PartAtlas atlas(800, 2048);
    gen::HitMap hit;
    if (!ButtonParts(theme, atlas, L.parts[0].data(), kReturnW, kReturnH, ButtonKind::kPlain,
                     theme.Caption("Back", "戻る"), 18, error))
        return error = "SAVELOAD: " + error, false;
    hit.Fill(L.pos[0][0], L.pos[0][1], kReturnW, kReturnH, L.region[0]);
    // The page shown is the disabled page button: it looks chosen.
    for (int p = 0; p < L.PageCount(); ++p) {
        if (!ButtonParts(theme, atlas, L.parts[size_t(1 + p)].data(), kPageW, kPageH, ButtonKind::kChoice,
                         std::to_string(p + 1), 18, error))
            return error = "SAVELOAD: " + error, false;
        hit.Fill(L.pos[size_t(1 + p)][0], L.pos[size_t(1 + p)][1], kPageW, kPageH, L.region[size_t(1 + p)]);
    }
    for (int k = 0; k < slots; ++k) {
        const auto& parts = L.parts[size_t(first + k)];
        const bool fresh = std::none_of(parts.begin(), parts.end(), [&](int32_t part) { return atlas.Has(part); });
        if (!ButtonParts(theme, atlas, parts.data(), slotW, slotH, ButtonKind::kPlain, "", 0, error))
            return error = "SAVELOAD: " + error, false;
        // The thumbnail's frame inside each state of a slot drawn just now.
        if (fresh)
            for (int32_t part : parts) {
                const mgd::Element& e = atlas.elements[size_t(part)];
                const int tx = e.x + L.thumb[0] - 2, ty = e.y + L.thumb[1] - 2, tw = L.thumb[2] + 4, th = L.thumb[3] + 4;
                if (L.thumb[0] >= 2 && L.thumb[1] >= 2 && L.thumb[0] + L.thumb[2] + 2 <= e.w && L.thumb[1] + L.thumb[3] + 2 <= e.h)
                    atlas.canvas.Box(tx, ty, tw, th, 3, Argb(255, Scale(theme.background, 0.6f)),
                                     Argb(255, Scale(theme.background, 0.9f)), Argb(200, Blend(theme.panel, theme.text, 0.4f)));
            }
        hit.Fill(L.pos[size_t(first + k)][0], L.pos[size_t(first + k)][1], slotW, slotH, L.region[size_t(first + k)]);
    }
    if (!DrawLabels(theme, atlas)) {
        error = fontError;
        return false;
    }
    out.AddPicture(L.partsName.data(), atlas.Take());
    out.AddHitMap(L.hitName.data(), std::move(hit));
    return true;
}

std::string SaveLoadThemeRows(const Theme& theme) {
    // The slots' captions in the theme's text colour by state, and its font.
    const auto argb = [](int a, uint32_t rgb) {
        char row[64];
        std::snprintf(row, sizeof row, "%d, %u, %u, %u", a, rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255);
        return std::string(row);
    };
    std::string rows = "; drawn from theme.ini: the slots' captions\n";
    for (int s = 0; s < 5; ++s)
        rows += "LAYOUT 4, " + std::to_string(220 + s) + ", " + argb(255, theme.looks[size_t(s)].text) + "\n";
    rows += "LAYOUT 4, 240, 12, 8, 1, 1, \"" + theme.font + "\", 18, 700\n";
    rows += "LAYOUT 4, 241, 12, 38, 1, 1, \"" + theme.font + "\", 20, 400\n";
    rows += "LAYOUT 4, 243, 100, 11, 1, 1, \"" + theme.font + "\", 14, 400\n";
    return rows;
}

}  // namespace art
