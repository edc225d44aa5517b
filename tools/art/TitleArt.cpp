// The title screen from a theme: its two pictures and the menu picture
// (the layout's row 0), the parts picture (row 1: part 0 the logo, then each
// menu entry's five states at the parts its row gives) and the menu's hit map
// (row 2, each entry's region at its place).

#include <algorithm>
#include <string_view>

#include "art/ScreenArt.h"
#include "screens/TitleLayout.h"

namespace art {

namespace {

constexpr int kBtnW = 180, kBtnH = 38;
constexpr int kLogoW = 420, kLogoH = 150;

std::string EntryCaption(const Theme& theme, const std::string& name) {
    static const std::pair<const char*, const char*> kClassic[] = {
        {"START", "はじめから"}, {"LOAD", "つづきから"}, {"OPTION", "設定"}, {"OMAKE", "おまけ"}, {"END", "終了"}};
    std::string fallback = name;
    for (const auto& [key, text] : kClassic)
        if (name == key) fallback = text;
    return theme.Caption(name, fallback);
}

}  // namespace

bool DrawTitle(const Theme& theme, const ScreenSources& s, ArtSet& out, std::string& error) {
    const TitleLayout& L = *s.title;
    // The two title pictures and the menu picture.
    Canvas menu(800, 600);
    Backdrop(theme, menu, 3);
    for (int i = 0; i < 2; ++i) {
        Canvas c(800, 600);
        Backdrop(theme, c, i + 1);
        out.AddPicture(L.Picture(i), c);
    }
    // A darker band behind the buttons.
    int left = 800;
    for (int b = 0; b < L.menuCount; ++b)
        if (L.menu[size_t(b)].name[0]) left = std::min(left, int(L.pos[size_t(b)][0]));
    if (left < 800)
        for (int y = 0; y < 600; ++y)
            for (int x = std::max(left - 40, 0); x < 800; ++x)
                gen::Over(menu.At(x, y), Argb(255, Scale(theme.background, 0.5f)),
                          0.45f * std::clamp(float(x - (left - 40)) / 40.0f, 0.0f, 1.0f));
    out.AddPicture(L.Picture(2), menu);

    // Parts: the logo, then the buttons over the menu picture at their places
    // (so they are copied without blending).
    PartAtlas atlas(std::max(kLogoW + 4, 5 * (kBtnW + 2) + 4), 1 + 2048);
    int x = 0, y = 0;
    atlas.Place(kLogoW, kLogoH, x, y);
    atlas.canvas.Box(x, y, kLogoW, kLogoH, theme.radius * 2, Argb(140, Scale(theme.panel, 0.6f)),
                     Argb(140, Scale(theme.panel, 0.3f)), Argb(180, theme.accent));
    atlas.Set(0, x, y, kLogoW, kLogoH);
    const std::string title = theme.title.empty() ? s.gameName : theme.title;
    if (!WriteCentred(theme, atlas.canvas, 56, 700, x, kLogoW, y + 28, Blend(theme.accent, 0xFFFFFF, 0.6f), title)) {
        error = "the title's logo: the font " + theme.font + " is not installed";
        return false;
    }
    if (!theme.subtitle.empty())
        WriteCentred(theme, atlas.canvas, 20, 400, x, kLogoW, y + 106, theme.text, theme.subtitle, false);
    gen::HitMap hit;
    for (int b = 0; b < L.menuCount; ++b) {
        const std::string name = L.menu[size_t(b)].name.data();
        if (name.empty()) continue;
        const auto& parts = L.parts[size_t(b)];
        const int bx = L.pos[size_t(b)][0], by = L.pos[size_t(b)][1];
        for (int st = 0; st < 5; ++st) {
            const int32_t part = parts[size_t(st)];
            if (part < 0 || part >= 4096) {
                error = "TITLE: part number " + std::to_string(part) + " is out of reach";
                return false;
            }
            if (atlas.Has(part)) continue;
            int px = 0, py = 0;
            if (!atlas.Place(kBtnW, kBtnH, px, py)) {
                error = "TITLE: too many menu entries for one parts picture";
                return false;
            }
            for (int j = 0; j < kBtnH; ++j)
                for (int i = 0; i < kBtnW; ++i) {
                    const int mx = std::clamp(bx + i, 0, 799), my = std::clamp(by + j, 0, 599);
                    atlas.canvas.At(px + i, py + j) = menu.At(mx, my);
                }
            const Look& look = theme.looks[size_t(st)];
            atlas.canvas.Box(px + 2, py + 2, kBtnW - 4, kBtnH - 4, theme.radius + 1, Argb(217, look.top),
                             Argb(217, look.bottom), Argb(230, look.rim));
            atlas.Set(part, px, py, kBtnW, kBtnH);
            atlas.labels.push_back({px + (st == 2 ? 1 : 0), py + 9 + (st == 2 ? 1 : 0), kBtnW, kBtnH, 20,
                                    Argb(255, look.text), EntryCaption(theme, name)});
        }
        hit.Fill(bx + 2, by + 2, kBtnW - 4, kBtnH - 4, L.region[size_t(b)]);
    }
    if (!DrawLabels(theme, atlas)) {
        error = "the title's buttons: the font " + theme.font + " is not installed";
        return false;
    }
    out.AddPicture(L.partsName.data(), atlas.Take());
    out.AddHitMap(L.hitName.data(), std::move(hit));
    return true;
}

}  // namespace art
