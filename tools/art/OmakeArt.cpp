// The extras screen from a theme: the gallery's and the scene mode's
// pictures (rows 10 and 20: a veil with panels around the characters, the
// items and the music room), the parts picture (rows 11 and 21: the return,
// music, mode, page and character buttons at the parts their rows give), the
// music titles (row 0: a part per piece of the list), the hit maps (rows 12
// and 22) and the item picture sets (rows 13 and 23): per character and page
// the locked look and each item's thumbnail (a gallery row's first picture,
// shrunk; a scene's picture of its own name, or a card with its caption).

#include <algorithm>

#include "art/ScreenArt.h"
#include "screens/OmakeLayout.h"

namespace art {

namespace {

// Control ids: 0 return, 1..4 music, 5 mode, 6..15 pages, 16..35 characters, and 36 onward items
// shown as 128 × 92 thumbnails.
constexpr int kThumbW = 128, kThumbH = 92;
constexpr int kReturn = 0, kMusic0 = 1, kMode = 5, kPage0 = 6, kChar0 = 16, kItem0 = 36;

struct Size {
    int w, h;
};
// Sizes go by id range; any id from kItem0 on gets the thumbnail size.
Size ControlSize(int id) {
    if (id == kReturn || id == kMode || (id >= kChar0 && id < kItem0)) return {140, 36};
    if (id >= kMusic0 && id < kMode) return {44, 30};
    if (id >= kPage0 && id < kChar0) return {36, 30};
    return {kThumbW, kThumbH};
}

// An area-averaged copy of `src` at w x h, drawn at (x, y) of `dst`.
void Shrink(const ArtPicture& src, Canvas& dst, int x, int y, int w, int h) {
    // Each target pixel averages the source block from x0 to x1 and from y0 to y1. For an 800-wide
    // source shrunk to 128, tx 0 reads columns 0..5 and tx 1 reads 6..11 (2 × 800 / 128 = 12).
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            // The max keeps at least one source pixel per target when enlarging, so n is never
            // zero.
            const int x0 = tx * src.width / w, x1 = std::max(x0 + 1, (tx + 1) * src.width / w);
            const int y0 = ty * src.height / h, y1 = std::max(y0 + 1, (ty + 1) * src.height / h);
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 4; ++k) sum[k] += (src.pixels[size_t(sy) * size_t(src.width) + size_t(sx)] >> (8 * k)) & 255;
            const uint64_t n = uint64_t((x1 - x0) * (y1 - y0));
            uint32_t p = 0;
            // Only the three colour channels are averaged; the thumbnail is made fully opaque.
            for (int k = 0; k < 3; ++k) p |= uint32_t(sum[k] / n) << (8 * k);
            // Thumbnail pixels are written directly rather than blended, replacing whatever the
            // atlas held.
            dst.At(x + tx, y + ty) = p | 0xFF000000u;
        }
}

// The caption key is "Character" plus the 1-based number, with the number itself as the fallback
// text.
std::string CharCaption(const Theme& theme, int c) {
    return theme.Caption("Character" + std::to_string(c + 1), std::to_string(c + 1));
}

bool Background(const Theme& theme, const OmakeLayout& L, int m, const std::string& title, ArtSet& out) {
    const OmakeLayout::Mode& md = L.mode[size_t(m)];
    Canvas c(800, 600);
    Veil(theme, c, 200, 225);
    struct Box {
        // A box starts inverted, so a group with no controls keeps x1 < x0 and gets no panel.
        int x0 = 800, y0 = 600, x1 = 0, y1 = 0;
        void Add(int x, int y, int w, int h) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + w), y1 = std::max(y1, y + h);
        }
    } chars, items, music;
    const auto add = [&](Box& b, int id) {
        const Size s = ControlSize(id);
        b.Add(md.pos[size_t(id)][0], md.pos[size_t(id)][1], s.w, s.h);
    };
    for (int k = 0; k < md.charCount; ++k) add(chars, kChar0 + k);
    add(chars, kMode);
    add(chars, kReturn);
    // An item at (0, 0) counts as placed nowhere and does not widen the items panel.
    for (int k = 0; k < md.itemsPerPage && kItem0 + k < OmakeLayout::kCtrls; ++k)
        if (md.pos[size_t(kItem0 + k)][0] || md.pos[size_t(kItem0 + k)][1]) add(items, kItem0 + k);
    for (int k = 0; k < 4; ++k) add(music, kMusic0 + k);
    // The music panel also encloses the 280 × 30 strip where the current title shows.
    music.Add(md.titlePos[0], md.titlePos[1], 280, 30);
    if (chars.x1 > chars.x0) Panel(theme, c, chars.x0 - 14, chars.y0 - 19, chars.x1 - chars.x0 + 28, chars.y1 - chars.y0 + 29);
    if (items.x1 > items.x0) Panel(theme, c, items.x0 - 20, items.y0 - 16, items.x1 - items.x0 + 36, items.y1 - items.y0 + 28);
    Panel(theme, c, music.x0 - 10, music.y0 - 6, music.x1 - music.x0 + 14, music.y1 - music.y0 + 15);
    // The && chain stops at the first text that fails to draw; the characters heading is skipped
    // when the mode has none.
    const bool ok = Write(theme, c, 30, 700, 30, 40, theme.text, title) &&
                    (md.charCount == 0 ||
                     Write(theme, c, 15, 700, chars.x0, chars.y0 - 25, theme.accent, theme.Caption("Characters", "キャラクター"))) &&
                    Write(theme, c, 15, 700, md.pos[kPage0][0] - 60, md.pos[kPage0][1] + 6, theme.accent, theme.Caption("Pages", "ページ")) &&
                    Write(theme, c, 15, 700, md.pos[kMusic0][0], md.titlePos[1] + 2, theme.accent, theme.Caption("MusicRoom", "音楽"));
    if (!ok) return false;
    out.AddPicture(md.back.data(), c);
    return true;
}

bool Parts(const Theme& theme, const OmakeLayout& L, int m, ArtSet& out, std::string& error) {
    const std::string name = L.mode[size_t(m)].parts.data();
    // A mode without a parts picture, or one whose picture an earlier mode already drew, succeeds
    // without drawing.
    if (name.empty() || out.HasPicture(name)) return true;
    PartAtlas atlas(800, 2048);
    static const char* kMusicLabels[4] = {"≪", "♪", "■", "≫"};
    static const char* kModeKey[2][2] = {{"ToScenes", "回想モードへ"}, {"ToGallery", "CGモードへ"}};
    // Every mode drawing into this picture.
    for (int k = 0; k < OmakeLayout::kModes; ++k) {
        const OmakeLayout::Mode& md = L.mode[size_t(k)];
        // Every mode whose parts name has the same PictureName adds its buttons, so a shared atlas
        // holds the parts of all of them.
        if (PictureName(md.parts.data()) != PictureName(name)) continue;
        const auto button = [&](int id, ButtonKind kind, const std::string& label) {
            const Size s = ControlSize(id);
            return ButtonParts(theme, atlas, md.parts5[size_t(id)].data(), s.w, s.h, kind, label, 15, error);
        };
        bool ok = button(kReturn, ButtonKind::kPlain, theme.Caption("Back", "戻る"));
        for (int i = 0; i < 4; ++i) ok = ok && button(kMusic0 + i, ButtonKind::kChoice, kMusicLabels[i]);
        // Mode k's button is labelled with the other screen: the gallery's says scenes and the
        // scenes' says gallery.
        ok = ok && button(kMode, ButtonKind::kPlain, theme.Caption(kModeKey[k][0], kModeKey[k][1]));
        // A disabled page or character button is the one shown: it looks chosen.
        for (int p = 0; p < OmakeLayout::kPages; ++p) ok = ok && button(kPage0 + p, ButtonKind::kChoice, std::to_string(p + 1));
        for (int c = 0; c < md.charCount; ++c) ok = ok && button(kChar0 + c, ButtonKind::kChoice, CharCaption(theme, c));
        // The comma expression prefixes the error and returns false.
        if (!ok) return error = "OMAKE: " + error, false;
    }
    if (!DrawLabels(theme, atlas)) return error = "the extras: the font " + theme.font + " is not installed", false;
    out.AddPicture(name, atlas.Take());
    return true;
}

bool MusicTitles(const Theme& theme, const OmakeLayout& L, ArtSet& out) {
    int pieces = 0;
    while (pieces < OmakeLayout::kMusic && L.musicList[size_t(pieces)][0]) ++pieces;
    constexpr int W = 280, H = 30;
    Canvas c(W, H * std::max(pieces, 1));
    std::vector<mgd::Element> el;
    for (int i = 0; i < std::max(pieces, 1); ++i) {
        c.Box(0, i * H, W, H, theme.radius, Argb(200, Scale(theme.background, 1.5f)), Argb(220, theme.background),
              Argb(200, Blend(theme.panel, theme.text, 0.55f)));
        el.push_back({0, int16_t(i * H), W, H, 0, 0});
    }
    if (!c.BeginText(16, 700, theme.font.c_str())) return false;
    for (int i = 0; i < pieces; ++i) {
        const std::string file = L.musicList[size_t(i)].data();
        char no[16];
        // Pieces are numbered with two digits from 01.
        std::snprintf(no, sizeof no, "%02d", i + 1);
        c.Text(12, i * H + 7, Argb(255, theme.accent), no);
        // The caption key is "Music." plus the file name, with the file name as fallback.
        c.Text(48, i * H + 7, Argb(255, theme.text), "♪ " + theme.Caption("Music." + file, file), 0xC0000000);
    }
    c.EndText();
    out.AddPicture(L.musicTitle.data(), c, el);
    return true;
}

// One item page: the locked looks (parts 3 and 4 of the item rows), then each
// item's three states with its thumbnail.
bool ItemSet(const Theme& theme, const ScreenSources& s, int m, int ch, int page, const std::vector<std::string>& list,
             ArtSet& out) {
    const OmakeLayout& L = *s.omake;
    const OmakeLayout::Mode& md = L.mode[size_t(m)];
    const std::string name = L.itemParts[size_t(m)][size_t(ch)][size_t(page)].data();
    // A set without a name, or one already built for another mode or page, succeeds without
    // drawing.
    if (name.empty() || out.HasPicture(name)) return true;
    // The atlas is three thumbnails wide and grows down to 4096 rows.
    PartAtlas atlas(3 * (kThumbW + 2) + 4, 4096);
    std::vector<std::pair<int, std::string>> cards;  // part, caption
    for (int j = 0; j < md.itemsPerPage && kItem0 + j < OmakeLayout::kCtrls; ++j) {
        const int index = page * md.itemsPerPage + j;
        // The last page stops where the list ends.
        if (index >= int(list.size())) break;
        const auto& parts = md.parts5[size_t(kItem0 + j)];
        ArtPicture picture;
        // With no reader, a failed read or an empty picture, the item is drawn as a card instead.
        const bool hasPicture = s.readPicture && s.readPicture(list[size_t(index)], picture) && picture.width > 0;
        for (int st = 0; st < 5; ++st) {
            const int32_t part = parts[size_t(st)];
            // Part numbers out of range or already placed are skipped, so a part shared between
            // states or items is drawn once.
            if (part < 0 || part >= 4096 || atlas.Has(part)) continue;
            int x = 0, y = 0;
            if (!atlas.Place(kThumbW, kThumbH, x, y)) return false;
            atlas.Set(part, x, y, kThumbW, kThumbH);
            // States 3 and 4 are the locked looks; state 4 uses the accent colour for its rim and
            // mark.
            if (st >= 3) {  // locked: a card with a question mark
                atlas.canvas.Box(x, y, kThumbW, kThumbH, 6, Argb(255, Scale(theme.background, 1.6f)), Argb(255, theme.background),
                                 Argb(255, st == 4 ? theme.accent : Blend(theme.background, theme.text, 0.35f)));
                atlas.labels.push_back({x, y + (kThumbH - 24) / 2, kThumbW, kThumbH, 24,
                                        Argb(255, st == 4 ? theme.accent : Blend(theme.background, theme.text, 0.45f)), "？"});
                continue;
            }
            if (hasPicture) {
                Shrink(picture, atlas.canvas, x, y, kThumbW, kThumbH);
            } else {
                atlas.canvas.Box(x, y, kThumbW, kThumbH, 6, Argb(255, theme.panel), Argb(255, Scale(theme.panel, 0.5f)));
            }
            // The scene mode always captions its thumbnails; the gallery captions only the cards
            // that have no picture.
            if (!hasPicture || m == 1) {
                const std::string caption = theme.Caption("Scene." + list[size_t(index)], list[size_t(index)]);
                atlas.canvas.Box(x + 4, y + kThumbH - 22, kThumbW - 8, 18, 4, 0xB0000000, 0xB0000000);
                atlas.labels.push_back({x, y + kThumbH - 20, kThumbW, 18, 13, Argb(255, theme.text), caption});
            }
            // The frame: light when focused, the picture darkened when pushed.
            const uint32_t frame = Argb(255, st == 0 ? Blend(theme.panel, theme.text, 0.55f) : theme.accent);
            // The frame is 1 pixel for the normal state and 3 pixels for focused and pushed.
            const int t = st == 0 ? 1 : 3;
            for (int i = 0; i < kThumbW; ++i)
                for (int k = 0; k < t; ++k) atlas.canvas.At(x + i, y + k) = atlas.canvas.At(x + i, y + kThumbH - 1 - k) = frame;
            for (int j2 = 0; j2 < kThumbH; ++j2)
                for (int k = 0; k < t; ++k) atlas.canvas.At(x + k, y + j2) = atlas.canvas.At(x + kThumbW - 1 - k, y + j2) = frame;
            // The pushed state lays a translucent black over everything inside a 3-pixel frame.
            if (st == 2)
                for (int j2 = 3; j2 < kThumbH - 3; ++j2)
                    for (int i = 3; i < kThumbW - 3; ++i) gen::Over(atlas.canvas.At(x + i, y + j2), 0x60000000, 1);
        }
    }
    if (!DrawLabels(theme, atlas)) return false;
    out.AddPicture(name, atlas.Take());
    return true;
}

void HitMap(const OmakeLayout& L, int m, ArtSet& out) {
    const OmakeLayout::Mode& md = L.mode[size_t(m)];
    gen::HitMap h;
    const auto fill = [&](int id) {
        const auto& p = md.pos[size_t(id)];
        if (p[0] == 0 && p[1] == 0) return;  // a control the layout places nowhere
        const Size s = ControlSize(id);
        h.Fill(p[0], p[1], s.w, s.h, md.region[size_t(id)]);
    };
    // Ids 0..5 cover the return button, the four music buttons and the mode button.
    for (int id = kReturn; id <= kMode; ++id) fill(id);
    for (int p = 0; p < OmakeLayout::kPages; ++p) fill(kPage0 + p);
    for (int c = 0; c < md.charCount; ++c) fill(kChar0 + c);
    for (int k = 0; k < md.itemsPerPage && kItem0 + k < OmakeLayout::kCtrls; ++k) fill(kItem0 + k);
    out.AddHitMap(md.hit.data(), std::move(h));
}

}  // namespace

bool DrawOmake(const Theme& theme, const ScreenSources& s, ArtSet& out, std::string& error) {
    const OmakeLayout& L = *s.omake;
    const std::string fontError = "the extras: the font " + theme.font + " is not installed";
    // Backgrounds and music titles fail only when their text cannot be drawn, so both report the
    // font error.
    if (!Background(theme, L, 0, theme.Caption("GalleryTitle", "CG モード"), out) ||
        !Background(theme, L, 1, theme.Caption("ScenesTitle", "回想モード"), out) || !MusicTitles(theme, L, out))
        return error = fontError, false;
    for (int m = 0; m < OmakeLayout::kModes; ++m) {
        if (!Parts(theme, L, m, out, error)) return false;
        HitMap(L, m, out);
        const OmakeLayout::Mode& md = L.mode[size_t(m)];
        // Mode 0 (gallery) lists its items from cgRows, mode 1 from scenes.
        const auto& lists = m == 0 ? s.cgRows : s.scenes;
        for (int c = 0; c < md.charCount; ++c) {
            const int items = c < int(lists.size()) ? int(lists[size_t(c)].size()) : 0;
            // Pages are items / itemsPerPage rounded up and clamped to 1..kPages: 13 items at 6
            // per page give 3 pages.
            const int pages = std::clamp((items + md.itemsPerPage - 1) / md.itemsPerPage, 1, OmakeLayout::kPages);
            // A character without items still has its first page's set.
            static const std::vector<std::string> kNone;
            // Characters beyond the lists use a static empty list and so get only locked looks.
            const std::vector<std::string>& list = c < int(lists.size()) ? lists[size_t(c)] : kNone;
            for (int p = 0; p < pages; ++p)
                if (!ItemSet(theme, s, m, c, p, list, out)) return error = fontError, false;
        }
    }
    return true;
}

}  // namespace art
