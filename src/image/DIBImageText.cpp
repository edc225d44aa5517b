// Glyph drawing: Shift-JIS text drawn a character at a time from 65-level
// coverage bitmaps, with a boosted coverage curve that keeps thin strokes
// legible at small sizes.
#include <algorithm>
#include <vector>

#include "image/DIBImage.h"
#include "platform/Font.h"
#include "platform/Sjis.h"
#include "base/Trace.h"

namespace {

// Accepts text whose bytes form well-shaped UTF-8 sequences: ASCII, or a lead in C2–DF, E0–EF or
// F0–F4 followed by the right number of 10xxxxxx bytes. A NUL inside a sequence fails the
// continuation test, so reading stops at the terminator. An empty or pure-ASCII string counts as
// UTF-8.
bool IsUtf8(const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        int extra = 0;
        if (*p < 0x80) extra = 0;
        else if ((*p & 0xE0) == 0xC0 && *p >= 0xC2) extra = 1;
        else if ((*p & 0xF0) == 0xE0) extra = 2;
        else if ((*p & 0xF8) == 0xF0 && *p <= 0xF4) extra = 3;
        else return false;
        ++p;
        for (int i = 0; i < extra; ++i, ++p)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

// Takes the next character code of a Shift-JIS string (lead × 256 + trail for
// double bytes); 0 at the end, also when a lead byte has no trail byte.
uint32_t NextCode(const unsigned char*& p) {
    // A lead byte L followed by a trail byte T yields L * 256 + T, so the double-byte space 0x81
    // 0x40 yields 0x8140. A single byte comes back as its own value.
    uint32_t code = *p;
    if (code == 0) return 0;
    ++p;
    if (plat::Sjis::IsLeadByte(uint8_t(code))) {
        // A lead byte just before the terminator is dropped and p stays on the NUL, so the
        // callers' loops end there.
        if (*p == 0) return 0;
        code = code << 8 | *p++;
    }
    return code;
}

// Blank codes are never drawn, but both drawing paths still move the pen by their advance.
bool IsBlank(uint32_t code) { return code == 0x20 || code == 0x8140; }

// Coverage 1..64 to opacity: 1 -> 67, 47 -> 251, 48 and above -> 255.
inline uint32_t CoverageAlpha(uint32_t w) { return w < 48 ? w * 4 + 63 : 255; }

}  // namespace

// Closes any open font first, so repeated calls need no EndDrawString between them. A null face
// counts as empty, and a name that is not UTF-8 is taken as Shift-JIS and converted. When no font
// opens it returns false with mFont empty, and the draws and measures then do nothing or return 0.
bool CDIBImage::BeginDrawString(const char* faceName, int height, int weight, bool italic, bool underline,
                                bool strikeOut, int escapement) {
    Trace("CDIBImage::BeginDrawString");
    EndDrawString();
    const char* name = faceName ? faceName : "";
    mFaceName = IsUtf8(name) ? std::string(name) : plat::Sjis::ToUtf8(name);
    if (mFaceName.size() > 255) mFaceName.resize(255);
    mFontHeight = height;
    mFontWeight = weight;
    mItalic = italic;
    mUnderline = underline;
    mStrikeOut = strikeOut;
    mEscapement = escapement;
    mFont = plat::Font::Open(mFaceName, height, weight, italic);
    if (!mFont) {
        const std::string note = "CDIBImage::BeginDrawString: no font for \"" + mFaceName + "\"";
        Trace(note.c_str());
        return false;
    }
    // One trace line names a stand-in face the first time it is used.
    static std::string lastStandIn;
    const std::string standIn = plat::Font::StandIn(mFaceName);
    // lastStandIn is a function static shared by every image, so the note repeats only when the
    // reported face differs from the last one noted.
    if (!standIn.empty() && standIn != lastStandIn) {
        lastStandIn = standIn;
        const std::string note = "CDIBImage::BeginDrawString: \"" + mFaceName + "\" drawn with \"" + standIn + "\"";
        Trace(note.c_str());
    }
    return true;
}

void CDIBImage::EndDrawString() {
    Trace("CDIBImage::EndDrawString");
    mFont.reset();
}

int CDIBImage::GetFontAscent() const {
    Trace("CDIBImage::GetFontAscent");
    return mFont ? mFont->Ascent() : 0;
}

// Takes a code in the form NextCode builds and converts it to Unicode for the glyph lookup.
int CDIBImage::GetCharAdvance(uint32_t code) const {
    Trace("CDIBImage::GetCharAdvance");
    if (!mFont) return 0;
    return mFont->GetGlyph(plat::Sjis::ToUnicode(code)).advance;
}

// y is the top of the line, so each glyph's top is y + ascent - originY. The colour's top byte is
// ignored, and every touched pixel becomes opaque. Coverage 1 gives opacity 67, so blue 255 over
// blue 0 stores (67 * 255) / 255 = 67. Coverage 48 or more replaces the pixel with the colour.
void CDIBImage::DrawText(int x, int y, uint32_t color, const char* text) {
    Trace("CDIBImage::DrawText");
    Limits lim;
    if (!mFont || !text || !DestLimits(this, lim)) return;
    const int ascent = mFont->Ascent();
    const uint32_t cb = color & 255, cg = (color >> 8) & 255, cr = (color >> 16) & 255;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int64_t penX = x;
    for (uint32_t code; (code = NextCode(p)) != 0;) {
        const plat::Glyph& g = mFont->GetGlyph(plat::Sjis::ToUnicode(code));
        if (!IsBlank(code)) {
            const int64_t left = penX + g.originX, top = int64_t(y) + ascent - g.originY;
            // The glyph box is clipped to the inclusive limits. A box wholly outside leaves x0 >
            // x1 or y0 > y1, and no pixel is visited.
            const int64_t x0 = std::max<int64_t>(left, lim.L), x1 = std::min<int64_t>(left + g.width - 1, lim.R);
            const int64_t y0 = std::max<int64_t>(top, lim.T), y1 = std::min<int64_t>(top + g.height - 1, lim.B);
            for (int64_t py = y0; py <= y1; ++py) {
                // Coverage rows are indexed from the glyph's own top, so clipping at the top skips
                // its first rows.
                const uint8_t* cov = g.coverage.data() + (py - top) * g.width;
                uint32_t* d = mpBits + py * mWidth;
                for (int64_t px = x0; px <= x1; ++px) {
                    const uint32_t w = cov[px - left];
                    // Zero coverage leaves the pixel untouched, alpha byte included.
                    if (w == 0) continue;
                    const uint32_t A = CoverageAlpha(w), keep = 255 - A;
                    const uint32_t o = d[px];
                    const uint32_t b = (A * cb + (o & 255) * keep) / 255;
                    const uint32_t gg = (A * cg + ((o >> 8) & 255) * keep) / 255;
                    const uint32_t r = (A * cr + ((o >> 16) & 255) * keep) / 255;
                    d[px] = 0xFF000000u | r << 16 | gg << 8 | b;
                }
            }
        }
        penX += g.advance;
    }
}

void CDIBImage::DrawString(int x, int y, uint32_t color, const char* text, int, int) {
    Trace("CDIBImage::DrawString");
    DrawText(x, y, color, text);
}

// The shadow at (x + dx, y + dy) is drawn first, so the main text lands on top of it.
void CDIBImage::DrawStringS(int x, int y, int dx, int dy, uint32_t color, uint32_t shadowColor,
                            const char* text, int, int) {
    Trace("CDIBImage::DrawStringS");
    DrawText(x + dx, y + dy, shadowColor, text);
    DrawText(x, y, color, text);
}

// Lines break at "\r\n", "\n" and "\r". The text is measured first (the
// widest line by cell advances, the line height times the lines), drawn as a
// mask in which every pixel a glyph touches is set, and the mask is then
// blended with the colour's alpha, without weighting by coverage.
void CDIBImage::DrawString2(int x, int y, uint32_t color, const char* text) {
    Trace("CDIBImage::DrawString2");
    Limits lim;
    if (!mFont || !text || !*text || !DestLimits(this, lim)) return;
    struct Line {
        std::vector<uint32_t> codes;
        int width = 0;
    };
    std::vector<Line> lines(1);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (uint32_t code; (code = NextCode(p)) != 0;) {
        if (code == '\r' || code == '\n') {
            // A \r directly followed by \n is one break. A trailing break adds an empty line that
            // still counts in the height.
            if (code == '\r' && *p == '\n') ++p;
            lines.emplace_back();
            continue;
        }
        lines.back().codes.push_back(code);
        lines.back().width += mFont->GetGlyph(plat::Sjis::ToUnicode(code)).advance;
    }
    const int lineHeight = mFont->Height(), ascent = mFont->Ascent();
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    // Adds one column and one row of margin: a widest line of 100 and three lines of height 20
    // give a 101 x 61 mask.
    const int mw = widest + 1, mh = int(lines.size()) * lineHeight + 1;
    // Masks above 2^26 cells draw nothing at all.
    if (int64_t(mw) * mh > (int64_t(1) << 26)) return;
    std::vector<uint8_t> mask(size_t(mw) * size_t(mh), 0);
    // Marks outside the mask, such as those from a negative originX at the left edge, are dropped.
    auto mark = [&](int px, int py) {
        if (px >= 0 && px < mw && py >= 0 && py < mh) mask[size_t(py) * mw + px] = 1;
    };
    for (size_t li = 0; li < lines.size(); ++li) {
        const int base = int(li) * lineHeight + ascent;
        int pen = 0;
        for (uint32_t code : lines[li].codes) {
            const plat::Glyph& g = mFont->GetGlyph(plat::Sjis::ToUnicode(code));
            if (!IsBlank(code)) {
                for (int gy = 0; gy < g.height; ++gy)
                    for (int gx = 0; gx < g.width; ++gx)
                        if (g.coverage[size_t(gy) * g.width + gx]) mark(pen + g.originX + gx, base - g.originY + gy);
            }
            pen += g.advance;
        }
        // Underline and strike-out are LineThickness rows deep and span the line's summed
        // advances. The underline offset is added to the baseline, and the strike-out offset is
        // subtracted from it.
        const int t = mFont->LineThickness();
        for (int k = 0; k < t; ++k) {
            for (int px = 0; px < lines[li].width; ++px) {
                if (mUnderline) mark(px, base + mFont->UnderlinePosition() + k);
                if (mStrikeOut) mark(px, base - mFont->StrikeOutPosition() + k);
            }
        }
    }
    // The blend divides by 256: at alpha 128, channel 255 over 0 gives (255 * 128) >> 8 = 127.
    const uint32_t a = color >> 24, keep = 255 - a;
    for (int my = 0; my < mh; ++my) {
        const int64_t py = int64_t(y) + my;
        if (py < lim.T || py > lim.B) continue;
        uint32_t* d = mpBits + py * mWidth;
        for (int mx = 0; mx < mw; ++mx) {
            const int64_t px = int64_t(x) + mx;
            if (!mask[size_t(my) * mw + mx] || px < lim.L || px > lim.R) continue;
            const uint32_t o = d[px];
            uint32_t out = 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                out |= ((((color >> (8 * c)) & 255) * a + ((o >> (8 * c)) & 255) * keep) >> 8) << (8 * c);
            d[px] = out;
        }
    }
}
