#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/FontLookup.h"

namespace plat {
namespace {

std::mutex gLibraryLock;  // guards the library, the registry and face creation
FT_Library gLibrary = nullptr;

// Windows-era names the game uses, and the installed families that stand for them.
struct Alias {
    const char* name;
    std::vector<const char*> families;
};
const Alias kAliases[] = {
    {"ＭＳ ゴシック", {"IPAGothic"}},   {"MS Gothic", {"IPAGothic"}},
    {"ＭＳゴシック", {"IPAGothic"}},    {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPAGothic"}},
    {"MS PGothic", {"IPAPGothic", "IPAGothic"}},
    {"ＭＳ 明朝", {"IPAMincho", "IPAGothic"}}, {"MS Mincho", {"IPAMincho", "IPAGothic"}},
};

}  // namespace

bool SameFamilyName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x < 0x80) x = (unsigned char)std::tolower(x);
        if (y < 0x80) y = (unsigned char)std::tolower(y);
        if (x != y) return false;
    }
    return true;
}

namespace {

// Families treated as not installed (tests of the stand-in search).
std::vector<std::string>& HiddenFamilies() {
    static std::vector<std::string> hidden;
    return hidden;
}

bool IsHidden(const char* family) {
    for (const std::string& h : HiddenFamilies())
        if (SameFamilyName(h, family)) return true;
    return false;
}

// The game's own face names fall back to a stand-in; any other name is found
// as it is or not at all.
bool Resolve(const std::string& faceName, std::string& file, int& index, std::string& standIn) {
    standIn.clear();
    for (const Alias& a : kAliases) {
        if (!SameFamilyName(faceName, a.name)) continue;
        for (const char* family : a.families)
            if (FindFamily(family, IsHidden, file, index)) return true;
        return FindStandIn(IsHidden, file, index, standIn);
    }
    if (FindFamily(faceName, IsHidden, file, index)) return true;
    for (const Alias& a : kAliases)
        for (const char* family : a.families)
            if (SameFamilyName(faceName, family)) return FindStandIn(IsHidden, file, index, standIn);
    return false;
}

// Face name -> file and index (empty file: not installed). Looked up once per
// name: a fontconfig match is slow next to drawing a line of text.
struct Location {
    std::string file;
    int index = 0;
    std::string standIn;  // the family used in place of the name's own
};
std::map<std::string, Location>& Locations() {
    static std::map<std::string, Location> m;
    return m;
}

// Fonts stay open for the whole run, one per face and settings, so that the
// glyphs a screen renders are kept when it ends its font and a later one
// begins the same.
using Key = std::tuple<std::string, int, int, bool, bool>;  // file, index, height, bold, italic
std::map<Key, std::shared_ptr<Font>>& Registry() {
    static std::map<Key, std::shared_ptr<Font>> r;
    return r;
}

}  // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    std::string file;
    int ppem = 0;
    bool emboldenSynth = false;
    bool italicSynth = false;
    int ascent = 0, descent = 0;
    int underlinePos = 0, strikePos = 0, thickness = 1;
    std::mutex lock;  // the face is not safe to share between threads
    std::unordered_map<char32_t, Glyph> cache;

    ~Impl() {
        std::lock_guard<std::mutex> guard(gLibraryLock);
        if (face) FT_Done_Face(face);
    }

    void Render(char32_t cp, Glyph& g) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
            return;
        FT_GlyphSlot slot = face->glyph;
        int extra = 0;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (italicSynth) FT_GlyphSlot_Oblique(slot);
            if (emboldenSynth) {
                // About a pixel wider strokes, and a pixel more advance, as
                // synthesised bold faces usually get.
                const FT_Pos strength = std::max<FT_Pos>(64, FT_Pos(ppem) * 64 / 24);
                FT_Outline_EmboldenXY(&slot->outline, strength, 0);
                extra = int((strength + 32) >> 6);
            }
        }
        g.advance = int((slot->advance.x + 32) >> 6) + extra;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.originX = slot->bitmap_left;
        g.originY = slot->bitmap_top;
        g.coverage.resize(size_t(g.width) * size_t(g.height));
        const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x)
                g.coverage[size_t(y) * g.width + x] = uint8_t((row[x] * 64 + levels / 2) / levels);
        }
    }
};

Font::Font(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::string& faceName, int height, int weight, bool italic) {
    std::lock_guard<std::mutex> guard(gLibraryLock);
    auto located = Locations().find(faceName);
    if (located == Locations().end()) {
        Location where;
        if (!Resolve(faceName, where.file, where.index, where.standIn)) where.file.clear();
        located = Locations().emplace(faceName, where).first;
    }
    const std::string file = located->second.file;
    const int index = located->second.index;
    if (file.empty()) return nullptr;
    height = std::clamp(height, -1024, 1024);
    const bool bold = weight >= 600;
    const Key key{file, index, height, bold, italic};
    if (auto it = Registry().find(key); it != Registry().end()) return it->second;
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
        gLibrary = nullptr;
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, file.c_str(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    double asc = face->ascender, desc = -face->descender;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    if (asc + desc <= 0) {
        asc = upem * 0.88;
        desc = upem * 0.12;
    }
    int ppem;
    if (height > 0)
        ppem = int(std::lround(height * upem / (asc + desc)));
    else if (height < 0)
        ppem = -height;
    else
        ppem = 16;
    ppem = std::clamp(ppem, 1, 1024);
    const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->face = face;
    impl->file = file;
    impl->ppem = ppem;
    impl->emboldenSynth = bold && !faceBold;
    impl->italicSynth = italic && !faceItalic;
    // A positive height is the cell height itself; otherwise the cell follows the em.
    const int cell = height > 0 ? height : int(std::lround((asc + desc) * ppem / upem));
    impl->ascent = int(std::lround(asc * cell / (asc + desc)));
    impl->descent = cell - impl->ascent;
    impl->thickness = std::max(1, int(std::lround(face->underline_thickness * double(ppem) / upem)));
    impl->underlinePos = std::max(1, int(std::lround(-face->underline_position * double(ppem) / upem)));
    impl->strikePos = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0
                          ? int(std::lround(os2->yStrikeoutPosition * double(ppem) / upem))
                          : impl->ascent / 3;
    auto font = std::make_shared<Font>(std::move(impl));
    Registry()[key] = font;  // kept: see Registry
    return font;
}

std::string Font::StandIn(const std::string& faceName) {
    std::lock_guard<std::mutex> guard(gLibraryLock);
    auto it = Locations().find(faceName);
    return it == Locations().end() || it->second.file.empty() ? std::string() : it->second.standIn;
}

void Font::HideFamiliesForTest(const std::vector<std::string>& families) {
    std::lock_guard<std::mutex> guard(gLibraryLock);
    HiddenFamilies() = families;
    Locations().clear();
}

int Font::Ascent() const { return mImpl->ascent; }
int Font::Descent() const { return mImpl->descent; }
int Font::UnderlinePosition() const { return mImpl->underlinePos; }
int Font::StrikeOutPosition() const { return mImpl->strikePos; }
int Font::LineThickness() const { return mImpl->thickness; }
const std::string& Font::FilePath() const { return mImpl->file; }

const Glyph& Font::GetGlyph(char32_t codePoint) {
    std::lock_guard<std::mutex> guard(mImpl->lock);
    auto it = mImpl->cache.find(codePoint);
    if (it != mImpl->cache.end()) return it->second;
    Glyph& g = mImpl->cache[codePoint];
    mImpl->Render(codePoint, g);
    return g;
}

}  // namespace plat
