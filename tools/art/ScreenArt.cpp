/*
 * Shared drawing helpers for the screen builders, plus DrawScreens, which runs each screen present
 * in the sources in a fixed order and stops at the first failure. ArtSet collects named pictures
 * and hit maps and drops any later entry whose name matches an earlier one case-insensitively;
 * picture names also lose a trailing ".MGD". PartAtlas packs parts into rows on one tall canvas.
 * ButtonParts places the five states of a control there and queues their captions. DrawLabels must
 * then run before Take, which crops the canvas. Veil, Panel, Write and Backdrop paint full-screen
 * pictures.
 */
#include "art/ScreenArt.h"

#include <algorithm>
#include <cmath>

#include "message/MesWndLayout.h"
#include "screens/ConfLayout.h"
#include "screens/OmakeLayout.h"
#include "screens/OptionLayout.h"
#include "screens/SaveLoadLayout.h"
#include "screens/TitleLayout.h"

namespace art {

namespace {

// Part numbers must be below this value, and ButtonParts rejects all others.
constexpr int kMaxPart = 4096;

std::string Upper(std::string s) {
    // The cast to unsigned char keeps std::toupper defined for bytes above 127. Only ASCII letters
    // change case.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ScreenSources::ScreenSources() = default;
ScreenSources::~ScreenSources() = default;

std::string PictureName(const std::string& layoutName) {
    const std::string upper = Upper(layoutName);
    // For example, "Option.mgd" becomes "Option". A name that is only ".MGD" is kept as it is,
    // because the size must exceed 4.
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".MGD") == 0) return layoutName.substr(0, layoutName.size() - 4);
    return layoutName;
}

bool ArtSet::HasPicture(const std::string& name) const {
    // Stored names are already stripped, so comparing the stripped, upper-cased keys finds "A.MGD"
    // and "a" as the same picture.
    const std::string key = Upper(PictureName(name));
    return std::any_of(pictures.begin(), pictures.end(), [&](const Picture& p) { return Upper(p.name) == key; });
}

void ArtSet::AddPicture(const std::string& name, ArtPicture picture) {
    // The first picture under a name wins, and later ones are dropped without an error.
    if (name.empty() || HasPicture(name)) return;
    pictures.push_back({PictureName(name), std::move(picture)});
}

void ArtSet::AddPicture(const std::string& name, Canvas& c, std::vector<mgd::Element> elements) {
    // With no elements given, one element covers the whole canvas.
    if (elements.empty()) elements.push_back({0, 0, int16_t(c.W()), int16_t(c.H()), 0, 0});
    ArtPicture p;
    p.width = c.W();
    p.height = c.H();
    p.pixels.assign(c.Bits(), c.Bits() + size_t(c.W()) * size_t(c.H()));
    p.elements = std::move(elements);
    AddPicture(name, std::move(p));
}

void ArtSet::AddHitMap(const std::string& name, gen::HitMap map) {
    if (name.empty()) return;
    const std::string key = Upper(name);
    // Hit map names keep any suffix, but duplicates are still dropped case-insensitively.
    if (std::any_of(hitMaps.begin(), hitMaps.end(), [&](const Map& m) { return Upper(m.name) == key; })) return;
    hitMaps.push_back({name, std::move(map)});
}

// Shelf packing: parts go left to right with 2-pixel gaps, and a new row begins below the tallest
// part of the current row. For example, with mX = 566 and w = 280 on an 800-wide canvas, 566 + 282
// > 800, so the part starts a new row at x = 2.
bool PartAtlas::Place(int w, int h, int& x, int& y) {
    // A part wider than the canvas minus a 2-pixel margin on each side can never fit.
    if (w + 4 > canvas.W()) return false;
    if (mX + w + 2 > canvas.W()) {
        mX = 2;
        mY += mRowH + 2;
        mRowH = 0;
    }
    if (mY + h + 2 > canvas.H()) return false;
    x = mX;
    y = mY;
    mX += w + 2;
    mRowH = std::max(mRowH, h);
    // mBottom records the lowest row used, plus its gap, for Take's crop.
    mBottom = std::max(mBottom, mY + h + 2);
    return true;
}

void PartAtlas::Set(int part, int x, int y, int w, int h) {
    // Growing the table fills skipped part numbers with 1 x 1 elements at 0,0 that are marked
    // unused. Coordinates are stored as int16_t.
    if (elements.size() <= size_t(part)) {
        elements.resize(size_t(part) + 1, mgd::Element {0, 0, 1, 1, 0, 0});
        used.resize(size_t(part) + 1, false);
    }
    elements[size_t(part)] = {int16_t(x), int16_t(y), int16_t(w), int16_t(h), 0, 0};
    used[size_t(part)] = true;
}

ArtPicture PartAtlas::Take() {
    ArtPicture p;
    p.width = canvas.W();
    // The height is cropped to mBottom but kept at least 1, and only those top rows are copied.
    p.height = std::max(mBottom, 1);
    p.pixels.assign(canvas.Bits(), canvas.Bits() + size_t(p.width) * size_t(p.height));
    p.elements = elements;
    if (p.elements.empty()) p.elements.push_back({0, 0, 1, 1, 0, 0});
    return p;
}

bool ButtonParts(const Theme& theme, PartAtlas& atlas, const int32_t* parts, int w, int h, ButtonKind kind,
                 const std::string& label, int labelSize, std::string& error) {
    // States 0..4 come from parts[0..4]. A part already in the atlas is skipped, so neither it nor
    // its label is drawn again.
    for (int s = 0; s < 5; ++s) {
        const int32_t part = parts[s];
        if (part < 0 || part >= kMaxPart) {
            error = "part number " + std::to_string(part) + " is out of reach (0 to " + std::to_string(kMaxPart - 1) + ")";
            return false;
        }
        if (atlas.Has(part)) continue;
        int x = 0, y = 0;
        if (!atlas.Place(w, h, x, y)) {
            error = "too many parts for one parts picture";
            return false;
        }
        // A choice or check box that is the current setting is disabled: its
        // disabled states show the chosen look.
        const bool chosen = kind != ButtonKind::kPlain && s >= 3;
        Look look = chosen ? theme.chosen : theme.looks[size_t(s)];
        if (chosen && s == 4) look.rim = Blend(look.rim, 0xFFFFFF, 0.6f);
        // The corner radius is capped at a third of the height. For example, h = 30 allows at most
        // 10.
        const float r = std::min(float(h) / 3.0f, theme.radius);
        atlas.canvas.Box(x, y, w, h, r, Argb(235, look.top), Argb(235, look.bottom), Argb(230, look.rim));
        int textX = x, textW = w;
        if (kind == ButtonKind::kCheck) {
            const uint32_t box = Scale(theme.background, 1.2f);
            // The check box is 16 x 16, placed 8 from the left and centred vertically. In states 3
            // and 4 a 10 x 10 mark is drawn 3 inside it, and the caption moves 24 to the right.
            atlas.canvas.Box(x + 8, y + (h - 16) / 2, 16, 16, 3, Argb(255, box), Argb(255, box), Argb(230, look.rim));
            if (s >= 3) atlas.canvas.Box(x + 11, y + (h - 10) / 2, 10, 10, 2, Argb(255, theme.accent), Argb(255, Scale(theme.accent, 0.85f)));
            textX += 24;
            textW -= 24;
        }
        atlas.Set(part, x, y, w, h);
        if (!label.empty())
            atlas.labels.push_back({textX + (s == 2 ? 1 : 0), y + (h - labelSize) / 2 + (s == 2 ? 1 : 0), textW, h,
                                    labelSize, Argb(255, look.text), label});
    }
    return true;
}

bool DrawLabels(const Theme& theme, PartAtlas& atlas) {
    // Collects each distinct label size in first-seen order, so the font is opened once per size
    // instead of once per label.
    std::vector<int> sizes;
    for (const auto& l : atlas.labels)
        if (std::find(sizes.begin(), sizes.end(), l.size) == sizes.end()) sizes.push_back(l.size);
    for (int size : sizes) {
        // Returns false as soon as a size cannot be opened, leaving later sizes undrawn.
        if (!atlas.canvas.BeginText(size, 700, theme.font.c_str())) return false;
        for (const auto& l : atlas.labels)
            if (l.size == size) atlas.canvas.TextCentre(l.x, l.y, l.w, l.color, l.text, 0xA0000000);
        atlas.canvas.EndText();
    }
    return true;
}

void Veil(const Theme& theme, Canvas& c, int alphaTop, int alphaBottom) {
    const uint32_t top = Argb(alphaTop, theme.background), bottom = Argb(alphaBottom, Blend(theme.background, theme.panel, 0.5f));
    for (int y = 0; y < c.H(); ++y) {
        // Each row is one colour, with t = y/(H−1). The max guards against a division by zero on a
        // canvas one pixel tall.
        const uint32_t row = gen::Mix(top, bottom, float(y) / float(std::max(c.H() - 1, 1)));
        for (int x = 0; x < c.W(); ++x) c.At(x, y) = row;
    }
}

void Panel(const Theme& theme, Canvas& c, int x, int y, int w, int h) {
    c.Box(x, y, w, h, theme.radius + 4, Argb(170, theme.panel), Argb(190, Scale(theme.panel, 0.5f)),
          Argb(200, Blend(theme.panel, theme.text, 0.55f)));
}

bool Write(const Theme& theme, Canvas& c, int size, int weight, int x, int y, uint32_t rgb, const std::string& text,
           bool shadow) {
    if (!c.BeginText(size, weight, theme.font.c_str())) return false;
    c.Text(x, y, Argb(255, rgb), text, shadow ? 0xC0000000 : 0);
    c.EndText();
    return true;
}

bool WriteCentred(const Theme& theme, Canvas& c, int size, int weight, int x, int w, int y, uint32_t rgb,
                  const std::string& text, bool shadow) {
    if (!c.BeginText(size, weight, theme.font.c_str())) return false;
    c.TextCentre(x, y, w, Argb(255, rgb), text, shadow ? 0xC0000000 : 0);
    c.EndText();
    return true;
}

void Backdrop(const Theme& theme, Canvas& c, int seed) {
    const uint32_t top = Scale(theme.background, 0.8f);
    const uint32_t bottom = Blend(theme.background, theme.button, 0.55f);
    // The seed moves the glow's centre. For example, seed 1 gives gx = 160 + 211 = 371 and gy =
    // 140 + 97 = 237.
    const float gx = float(160 + (seed * 211) % 480), gy = float(140 + (seed * 97) % 200);
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            uint32_t p = 0xFF000000u | gen::Mix(top, bottom, std::pow(float(y) / float(c.H() - 1), 1.4f));
            // A soft glow of the accent and gentle bands of light.
            const float d = std::hypot(float(x) - gx, float(y) - gy) / 360.0f;
            if (d < 1) gen::Over(p, Argb(255, Blend(theme.accent, theme.button, 0.3f)), 0.28f * (1 - d) * (1 - d));
            const float band = std::sin(float(x) * 0.011f + float(y) * 0.019f + float(seed));
            // Only where the sine exceeds 0.96 does a faint band of text colour appear.
            if (band > 0.96f) gen::Over(p, Argb(255, theme.text), 0.05f);
            c.At(x, y) = p;
        }
    // Soft circles of light, placed by a small fixed generator.
    uint32_t state = 0x9E3779B9u * uint32_t(seed + 1);
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 8..23 of the state and scales them to 0..1.
        return float(state >> 8 & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 28; ++i) {
        // Each circle consumes five values in a fixed order, so reordering these calls moves every
        // circle. Centres use 800 x 600 while the loops clip to the canvas.
        const float cx = next() * 800, cy = next() * 600, r = 12 + next() * 70, a = 0.05f + next() * 0.09f;
        const uint32_t colour = Argb(255, next() < 0.5f ? theme.accent : theme.text);
        for (int y = std::max(int(cy - r) - 1, 0); y <= std::min(int(cy + r) + 1, c.H() - 1); ++y)
            for (int x = std::max(int(cx - r) - 1, 0); x <= std::min(int(cx + r) + 1, c.W() - 1); ++x) {
                const float dd = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                if (dd > r + 1) continue;
                // edge fades the outermost pixel of a circle to give a one-pixel soft rim.
                const float edge = std::clamp(r + 0.5f - dd, 0.0f, 1.0f);
                // Opacity grows from 0.6·a at the centre to a at the rim.
                gen::Over(c.At(x, y), colour, a * edge * (0.6f + 0.4f * dd / r));
            }
    }
}

bool DrawScreens(const Theme& theme, const ScreenSources& s, ArtSet& out, std::string& error) {
    // Fonts are prepared before any screen draws text. Pictures added before a failure stay in
    // out.
    EnsureFonts();
    if (s.mesWnd) {
        ArtPicture parts;
        if (!DrawGameParts(theme, s.mesWnd.get(), parts)) {
            error = "the message window's parts: no font " + theme.font + " or part numbers out of reach";
            return false;
        }
        out.AddPicture(s.mesWnd->partsName.data(), std::move(parts));
    }
    if (s.title && !DrawTitle(theme, s, out, error)) return false;
    if (s.conf && !DrawConf(theme, *s.conf, out, error)) return false;
    if (s.saveLoad && !DrawSaveLoad(theme, *s.saveLoad, out, error)) return false;
    if (s.option && !DrawOption(theme, *s.option, out, error)) return false;
    if (s.omake && !DrawOmake(theme, s, out, error)) return false;
    return true;
}

}  // namespace art
