#pragma once
// Scalable fonts for glyph drawing: a face chosen by name through the system's
// font configuration, rendered as 65-level coverage bitmaps (0 to 64). The
// Windows-era face names the game asks for ("ＭＳ ゴシック" and its relatives)
// stand for the installed Japanese gothic (IPAGothic). When none of a game
// face's families is installed, another installed Japanese face stands in,
// else any face that has kana and kanji, so that text never goes invisible.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct Glyph {
    int32_t width = 0, height = 0;   // black box; 0 × 0 for a blank glyph
    int32_t originX = 0, originY = 0;  // black box top-left from the pen on the baseline (y up)
    int32_t advance = 0;             // cell advance in pixels
    std::vector<uint8_t> coverage;   // width × height values 0..64, rows top-down
};

class Font {
public:
    // The font for a face name (UTF-8) and a height in pixels (> 0: cell
    // height, ascent plus descent; < 0: character height, the em size;
    // 0: a default size). Weight 600 and above is drawn bold (emboldened when
    // the face has no bold of its own). Null when no installed face answers
    // to the name. Fonts of equal settings are shared and stay open for the run.
    static std::shared_ptr<Font> Open(const std::string& faceName, int height, int weight, bool italic);
    // The family that stands in for a face name opened before, when the
    // name's own families are not installed; empty otherwise.
    static std::string StandIn(const std::string& faceName);
    // Treats these families as not installed (tests of the stand-in search);
    // an empty list restores the real set.
    static void HideFamiliesForTest(const std::vector<std::string>& families);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int Ascent() const;
    int Descent() const;
    int Height() const { return Ascent() + Descent(); }
    // Underline and strike-out lines: top row below (underline) or above
    // (strike-out) the baseline, and thickness, in pixels.
    int UnderlinePosition() const;
    int StrikeOutPosition() const;
    int LineThickness() const;
    // The file the face was loaded from (diagnostics and tests).
    const std::string& FilePath() const;

    // The glyph of a code point, rendered once and kept for the font's life.
    // A code point the face lacks gives its missing-glyph box.
    const Glyph& GetGlyph(char32_t codePoint);

    // Made by Open only (Impl is private to Font.cpp).
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace plat
