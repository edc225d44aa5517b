// Deterministic generator of the extras screen's pictures: the gallery
// pictures (composed from the story's backgrounds and characters), the mode
// backgrounds "CG_B" and "SCENE_B", the parts "OMAKE_P", the music titles
// "MUSIC_P", the item picture sets (thumbnails) "CGC01P01_P" … and
// "SCENEC01P01_P" …, and the hit map "OMAKE_C.BMP".
//
//   gen_omake MGD_DIR DATA_DIR STORY_MGD_DIR
//
// STORY_MGD_DIR holds the story's pictures (the pictures step). Positions and
// part numbers are the extras layout's defaults; games/demo/scenario/OMAKE.txt
// names the music list and the number of characters, and CGLIST.txt and
// SCENELIST.txt name the pictures and scenes drawn here.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"

namespace {

using gen::Argb;
using gen::Canvas;

constexpr uint32_t kWhite = 0xFFF0F4FF, kDim = 0xFF7C808C, kGold = 0xFFFFE9A8, kShadow = 0xC0000000;
constexpr int kThumbW = 128, kThumbH = 92;

std::string gStory;  // the story's picture folder

// Reads the whole story picture into memory. A missing or unreadable file gives an empty byte
// vector, so it takes the same error path as a decode failure: a message naming the picture, then
// nullptr.
std::unique_ptr<CDIBSprite> ReadStory(const std::string& name) {
    std::ifstream f(gStory + "/" + name + ".MGD", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto s = std::make_unique<CDIBSprite>();
    if (bytes.empty() || !s->Decode(bytes)) {
        std::fprintf(stderr, "gen_omake: cannot read %s\n", name.c_str());
        return nullptr;
    }
    return s;
}

// A background with a character over it, optionally tinted (multiplied).
struct Scene {
    const char* bg;
    const char* chara;  // "" none
    int x, y;
    uint32_t tint;      // 0xRRGGBB multiplied in, 0xFFFFFF none
};

// Builds the scene in place on `c`. The background is copied to the origin and clipped to 800 ×
// 600, and the character is blended over it at (x, y). Either picture failing to load returns
// false with the canvas partly drawn.
bool Compose(Canvas& c, const Scene& s) {
    auto bg = ReadStory(s.bg);
    if (!bg) return false;
    bg->Copy(&c.Image(), 0, 0, 0, 0, std::min(bg->GetWidth(), 800), std::min(bg->GetHeight(), 600));
    if (s.chara[0]) {
        auto ch = ReadStory(s.chara);
        if (!ch) return false;
        ch->BltBlend(&c.Image(), s.x, s.y, 0, 0, ch->GetWidth(), ch->GetHeight(), 0xFFFFFFFF);
    }
    // Each colour channel is scaled by the tint's channel over 255, and alpha is kept. For
    // example, in CG_CAPE_B a red value of 200 meets the tint red of 0x80 (128): 200 × 128 / 255
    // gives 100.
    if ((s.tint & 0xFFFFFF) != 0xFFFFFF)
        for (int i = 0; i < c.W() * c.H(); ++i) {
            uint32_t& p = c.Bits()[i];
            uint32_t out = p & 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8) out |= (((p >> sh) & 255) * ((s.tint >> sh) & 255) / 255) << sh;
            p = out;
        }
    return true;
}

// An area-averaged copy of `src` at w × h, drawn at (x, y) of `dst`.
void Shrink(Canvas& src, Canvas& dst, int x, int y, int w, int h) {
    // Each target pixel averages the source box [x0, x1) × [y0, y1). The boxes tile the source
    // without gaps or overlap. For an 800 → 128 shrink, tx 0 covers 0..5 and tx 1 covers 6..11
    // (800 / 128 is 6.25 per pixel), so boxes are 6 or 7 pixels wide.
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            const int x0 = tx * src.W() / w, x1 = (tx + 1) * src.W() / w;
            const int y0 = ty * src.H() / h, y1 = (ty + 1) * src.H() / h;
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 4; ++k) sum[k] += (src.At(sx, sy) >> (8 * k)) & 255;
            const uint64_t n = uint64_t((x1 - x0) * (y1 - y0));
            uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= uint32_t(sum[k] / n) << (8 * k);
            // Alpha is averaged with the rest, but ORing in 0xFF000000 makes every thumbnail pixel
            // opaque.
            dst.At(x + tx, y + ty) = p | 0xFF000000u;
        }
}

// The gallery's pictures: name and how it is composed.
struct Picture {
    const char* name;
    Scene scene;
};
// kSets refers to entries here by index (0, 3 and 5), so reordering this table changes which
// scenes those thumbnails show.
const Picture kPictures[] = {
    {"CG_TOWER", {"BG_TOWER", "CH_AKARI", 240, 40, 0xFFFFFF}},
    {"CG_TOWER_B", {"BG_TOWER", "CH_AKARI_S", 240, 40, 0xFFFFFF}},
    {"CG_TOWER_C", {"BG_TOWER", "CH_AKARI_S", 240, 40, 0xFFC890}},
    {"CG_CAPE", {"BG_CLIFF", "CH_AKARI", 360, 40, 0xFFFFFF}},
    {"CG_CAPE_B", {"BG_CLIFF", "CH_AKARI", 360, 40, 0x8090D0}},
    {"CG_SEA", {"BG_SEA", "CH_MINATO", 120, 40, 0xFFFFFF}},
    {"CG_SEA_B", {"BG_SEA", "CH_MINATO", 120, 40, 0xFFB080}},
};
// Item picture sets: per set its items (the thumbnail of a picture or scene).
struct Item {
    Scene scene;
    const char* caption;  // scenes only
};
struct ItemSet {
    const char* name;
    std::vector<Item> items;
};
// Items either reuse a gallery picture's scene or give their own scene inline. An empty caption
// means none.
const ItemSet kSets[] = {
    {"CGC01P01_P", {{kPictures[0].scene, ""}, {kPictures[3].scene, ""}}},
    {"CGC02P01_P", {{kPictures[5].scene, ""}}},
    {"SCENEC01P01_P",
     {{{"BG_TOWER", "CH_AKARI_S", 240, 40, 0xFFFFFF}, "灯台の上で"}, {{"BG_SEA", "CH_AKARI", 240, 40, 0xA0B0E0}, "夜の浜辺"}}},
    {"SCENEC02P01_P", {{{"BG_CLIFF", "CH_MINATO", 240, 40, 0xFFD0A0}, "岬の夕暮れ"}}},
};

// Stops at the first picture that cannot be composed or written.
bool WritePictures(const std::string& dir) {
    for (const Picture& p : kPictures) {
        Canvas c(800, 600);
        if (!Compose(c, p.scene) || !gen::WriteMgd(dir, p.name, c)) return false;
    }
    return true;
}

// A set: parts 0 and 1 the locked look (normal, focused), then per item k
// the parts 2 + 3k (normal), 3 + 3k (focused), 4 + 3k (pressed).
bool WriteItemSet(const std::string& dir, const ItemSet& set) {
    const int n = int(set.items.size());
    const int cols = 3;
    const int slots = 2 + 3 * n;
    // Parts fill cells of 130 × 94 (the thumbnail plus a 2-pixel gap), three per row. For two
    // items there are 8 slots, 3 rows, and the image is 390 × 282.
    const int W = cols * (kThumbW + 2), H = ((slots + cols - 1) / cols) * (kThumbH + 2);
    Canvas c(W, H);
    std::vector<mgd::Element> el;
    // Maps a slot number to its cell. For example, slot 4 is column 1, row 1, at (130, 94).
    // Elements are pushed in slot order, so each element's index equals its part number.
    auto at = [&](int slot) { return std::pair<int, int> {(slot % cols) * (kThumbW + 2), (slot / cols) * (kThumbH + 2)}; };
    for (int s = 0; s < 2; ++s) {
        const auto [x, y] = at(s);
        c.Box(x, y, kThumbW, kThumbH, 6, 0xFF1A2234, 0xFF0C1220, s == 1 ? 0xFFFFE9A8 : 0xFF50586C);
        el.push_back({int16_t(x), int16_t(y), kThumbW, kThumbH, 0, 0});
    }
    std::vector<std::pair<int, std::string>> captions;
    for (int k = 0; k < n; ++k) {
        // Each item is recomposed at full size from the story pictures and then shrunk into its
        // three state slots.
        Canvas big(800, 600);
        if (!Compose(big, set.items[size_t(k)].scene)) return false;
        for (int s = 0; s < 3; ++s) {
            const auto [x, y] = at(2 + 3 * k + s);
            Shrink(big, c, x, y, kThumbW, kThumbH);
            // Frame: light when focused, the picture darkened when pressed.
            const uint32_t frame = s == 0 ? 0xFF90A4C8 : 0xFFFFE9A8;
            for (int i = 0; i < kThumbW; ++i)
                for (int t = 0; t < (s == 0 ? 1 : 3); ++t) {
                    c.At(x + i, y + t) = frame;
                    c.At(x + i, y + kThumbH - 1 - t) = frame;
                }
            for (int j = 0; j < kThumbH; ++j)
                for (int t = 0; t < (s == 0 ? 1 : 3); ++t) {
                    c.At(x + t, y + j) = frame;
                    c.At(x + kThumbW - 1 - t, y + j) = frame;
                }
            // The darkening stays inside the 3-pixel frame, so the pressed frame keeps its full
            // colour.
            if (s == 2)
                for (int j = 3; j < kThumbH - 3; ++j)
                    for (int i = 3; i < kThumbW - 3; ++i) gen::Over(c.At(x + i, y + j), 0x60000000, 1);
            el.push_back({int16_t(x), int16_t(y), kThumbW, kThumbH, 0, 0});
            // The caption is recorded for all three state slots of the item. It is drawn later in
            // its own 13-point text pass.
            if (set.items[size_t(k)].caption[0]) captions.push_back({2 + 3 * k + s, set.items[size_t(k)].caption});
        }
    }
    // If the font cannot be started, the text is left out but the picture is still written. The
    // "？" is centred vertically at y + (92 − 24) / 2 = y + 34.
    if (c.BeginText(24, 700)) {
        for (int s = 0; s < 2; ++s) {
            const auto [x, y] = at(s);
            c.TextCentre(x, y + (kThumbH - 24) / 2, kThumbW, s == 1 ? kGold : kDim, "？");
        }
        c.EndText();
    }
    if (c.BeginText(13, 700)) {
        for (const auto& [slot, text] : captions) {
            const auto [x, y] = at(slot);
            c.Box(x + 4, y + kThumbH - 22, kThumbW - 8, 18, 4, 0xB0000000, 0xB0000000);
            c.TextCentre(x, y + kThumbH - 20, kThumbW, kWhite, text);
        }
        c.EndText();
    }
    return gen::WriteMgd(dir, set.name, c, el);
}

// The extras controls as drawn: id, position, size, first part, label.
struct Button {
    int id, x, y, w, h, firstPart;
    const char* label;
};
// Each entry owns five parts starting at firstPart, and the first parts are the multiples of 5
// from 0 to 55. Both id-5 entries share one position; they are the two mode buttons with different
// parts.
const Button kButtons[] = {
    {0, 30, 540, 140, 36, 25, "戻る"},
    {1, 300, 75, 44, 30, 30, "≪"},
    {2, 350, 75, 44, 30, 35, "♪"},
    {3, 400, 75, 44, 30, 40, "■"},
    {4, 450, 75, 44, 30, 45, "≫"},
    {5, 30, 490, 140, 36, 15, "回想モードへ"},
    {5, 30, 490, 140, 36, 20, "CGモードへ"},
    {6, 650, 130, 36, 30, 0, "1"},
    {7, 690, 130, 36, 30, 5, "2"},
    {8, 740, 130, 36, 30, 10, "3"},
    {16, 30, 155, 140, 36, 50, "灯"},
    {17, 30, 200, 140, 36, 55, "湊"},
};

bool WriteParts(const std::string& dir) {
    Canvas c(800, 400);
    // Starts with 60 placeholder 1 × 1 elements. The twelve buttons' five-part runs cover parts
    // 0..59, so each of the 60 is overwritten.
    std::vector<mgd::Element> el(60, mgd::Element {0, 0, 1, 1, 0, 0});
    int x = 2, y = 2, rowH = 0;
    struct Label {
        int x, y, w, h;
        uint32_t color;
        std::string text;
    };
    std::vector<Label> labels;
    for (const Button& b : kButtons)
        for (int s = 0; s < 5; ++s) {
            // Wraps to a new row below the tallest part so far when the next part plus its 2-pixel
            // gap would pass 800. For 140-wide parts, x runs 2, 144, 286, 428, 570, then 712 + 142
            // > 800 wraps, giving five per row.
            if (x + b.w + 2 > c.W()) x = 2, y += rowH + 2, rowH = 0;
            // Rows are the states 0..4 as fill top, fill bottom and outline. States 3 and 4 share
            // fills and differ only in outline.
            static const uint32_t kFill[5][3] = {{0xFF2C3A5C, 0xFF1C2640, 0xFF8A9CC0}, {0xFF4C6AA8, 0xFF30487C, 0xFFFFE9A8},
                                                 {0xFF7090D0, 0xFF4060A0, 0xFFFFE9A8}, {0xFFC09040, 0xFF805818, 0xFFFFE0A0},
                                                 {0xFFC09040, 0xFF805818, 0xFFFFFFFF}};
            // A disabled button here is the current page, character or
            // music state: it shows the chosen look.
            c.Box(x, y, b.w, b.h, std::min(b.h / 3.0f, 8.0f), Argb(235, kFill[s][0]), Argb(235, kFill[s][1]),
                  Argb(230, kFill[s][2]));
            el[size_t(b.firstPart + s)] = {int16_t(x), int16_t(y), int16_t(b.w), int16_t(b.h), 0, 0};
            labels.push_back({x, y, b.w, b.h, s >= 3 ? 0xFFFFF8E8 : kWhite, b.label});
            x += b.w + 2;
            rowH = std::max(rowH, b.h);
        }
    // All labels are drawn in one text pass after every box. (h − 15) / 2 centres the 15-point
    // text, e.g. an offset of 10 for a 36-high button.
    if (c.BeginText(15, 700)) {
        for (const Label& l : labels) c.TextCentre(l.x, l.y + (l.h - 15) / 2, l.w, l.color, l.text);
        c.EndText();
    }
    return gen::WriteMgd(dir, "OMAKE_P", c, el);
}

bool WriteMusicTitles(const std::string& dir) {
    // Piece 0 is the title music, then the story's pieces in OMAKE.txt's order.
    const char* titles[] = {"夜のワルツ", "灯台の灯", "昼の岬", "夜の海"};
    // One 280 × 30 strip per title; element i is strip i, and its number is i + 1 printed with two
    // digits.
    constexpr int W = 280, H = 30;
    Canvas c(W, H * int(std::size(titles)));
    std::vector<mgd::Element> el;
    for (int i = 0; i < int(std::size(titles)); ++i) {
        c.Box(0, i * H, W, H, 8, Argb(200, 0x101828), Argb(220, 0x0A1020), Argb(200, 0x90A4C8));
        el.push_back({0, int16_t(i * H), W, H, 0, 0});
    }
    if (c.BeginText(16, 700)) {
        for (int i = 0; i < int(std::size(titles)); ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "%02d", i + 1);
            c.Text(12, i * H + 7, kGold, no);
            c.Text(48, i * H + 7, kWhite, std::string("♪ ") + titles[i], kShadow);
        }
        c.EndText();
    }
    return gen::WriteMgd(dir, "MUSIC_P", c, el);
}

bool WriteBackground(const std::string& dir, const std::string& name, const std::string& title) {
    Canvas c(800, 600);
    // The gradient factor y / 599 is 0 on the top row and exactly 1 on the bottom row.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.At(x, y) = gen::Mix(Argb(200, 0x0A1020), Argb(225, 0x141C34), float(y) / 599);
    c.Box(16, 136, 170, 450, 12, Argb(150, 0x1C2848), Argb(170, 0x0E1428), Argb(200, 0x90A4C8));
    c.Box(200, 164, 584, 420, 12, Argb(150, 0x1C2848), Argb(170, 0x0E1428), Argb(200, 0x90A4C8));
    c.Box(290, 44, 500, 70, 12, Argb(150, 0x1C2848), Argb(170, 0x0E1428), Argb(200, 0x90A4C8));
    if (c.BeginText(30, 700)) {
        c.Text(30, 40, kWhite, title, kShadow);
        c.EndText();
    }
    if (c.BeginText(15, 700)) {
        c.Text(30, 130, kGold, "キャラクター", kShadow);
        c.Text(590, 136, kGold, "ページ", kShadow);
        c.Text(300, 52, kGold, "音楽", kShadow);
        c.EndText();
    }
    return gen::WriteMgd(dir, name, c);
}

bool WriteHitMap(const std::string& dir) {
    gen::HitMap h;
    // Indexed in parallel with kButtons, so the two tables must stay the same length and order.
    // Both mode-button entries map to region 3.
    const int regions[] = {4, 5, 6, 7, 8, 3, 3, 0, 1, 2, 25, 26};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const Button& b = kButtons[i];
        h.Fill(b.x, b.y, b.w, b.h, regions[i]);
    }
    // Seven character rows, 45 pixels apart, take regions 25..31. The first two rows repeat the
    // rectangles and regions of the two character buttons above.
    for (int k = 16; k < 7 + 16; ++k) h.Fill(30, 155 + 45 * (k - 16), 140, 36, 25 + k - 16);
    // The 16 thumbnail cells form a 4 × 4 grid stepping 140 × 100 from (220, 180), with regions
    // 9..24. For example, k = 5 lies at (360, 280) with region 14.
    for (int k = 0; k < 16; ++k) h.Fill(220 + 140 * (k % 4), 180 + 100 * (k / 4), kThumbW, kThumbH, 9 + k);
    return h.Write(dir + "/OMAKE_C.BMP");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_omake MGD_DIR DATA_DIR STORY_MGD_DIR\n");
        return 2;
    }
    // ReadStory uses this path, so it must be set before anything is composed.
    gStory = argv[3];
    plat::Options options;
    options.headless = true;
    plat::Startup(options);
    const std::string mgd = argv[1];
    // The && chain stops at the first failing step, leaving the later pictures unwritten.
    bool ok = WritePictures(mgd) && WriteParts(mgd) && WriteMusicTitles(mgd) &&
              WriteBackground(mgd, "CG_B", "CG モード") && WriteBackground(mgd, "SCENE_B", "回想モード") &&
              WriteHitMap(argv[2]);
    // Item sets run only while everything before has succeeded, and the first failing set stops
    // the rest. plat::Shutdown runs either way.
    for (const ItemSet& set : kSets) ok = ok && WriteItemSet(mgd, set);
    plat::Shutdown();
    if (!ok) {
        std::fprintf(stderr, "gen_omake: failed\n");
        return 1;
    }
    return 0;
}
