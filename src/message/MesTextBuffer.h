#pragma once
// Lays out one message (a list of Shift-JIS texts and numbered functions) as
// positioned glyph records for the message window: the pen inside the text
// area, the text attributes, and the Japanese line-breaking rules (characters
// that may not begin a line, a one-character indent of lines continuing inside
// brackets, an ideographic-space indent at the top of a page, automatic page
// breaks). The pen and the attributes persist from message to message; only
// the bracket depth starts again with each message.

#include <array>
#include <cstdint>
#include <span>

// One item of a message: a text (Shift-JIS, at most 511 bytes) or a function.
struct MesItem {
    static constexpr size_t kTextSize = 512;
    uint8_t isText = 0;
    std::array<char, kTextSize> text {};
    int32_t code = 0;
};

// One laid-out character or text event.
struct GlyphRecord {
    enum : int32_t {
        kEnd = 0,     // end of the list
        kPage = 1,    // page full: wait for a click, then a new page
        kChar = 2,    // a character
        kClear = 3,   // clear the page
        kClick = 4,   // wait for a click
        kRecordOn = 10,
        kRecordOff = 11,
    };
    int32_t kind = 0;
    std::array<uint8_t, 2> ch {};  // first byte 0x01: special glyph number ch[1]
    int32_t x = 0;
    int32_t y = 0;
    uint32_t color = 0;
    uint32_t shadowColor = 0;
    int32_t size = 0;
    int32_t fontNo = 0;
    uint8_t bold = 0;
    uint8_t shadow = 0;
};

class CMesTextBuffer {
public:
    static constexpr int kCellCount = 512;
    static constexpr int kMaxSpecialCode = 354;  // special glyphs 1..255
    static constexpr const char* kFaceNames[1] = {"ＭＳ ゴシック"};

    CMesTextBuffer();
    ~CMesTextBuffer();

    // Lays out a whole message into `out`, ending it with a kind 0 record.
    // Output that does not fit is cut (the last slot always takes the end
    // record); `written` receives the number of records before the end record.
    bool Convert(std::span<const MesItem> items, std::span<GlyphRecord> out, int* written = nullptr);
    // Lays out one string; the number of records written (at most out.size()).
    int Convert(const char* text, std::span<GlyphRecord> out, bool indent);
    void ChangeLine();
    // Pen to the top of the area; with an output slot, a kind 1 record there.
    // Returns the records written (0 or 1).
    int ChangePage(GlyphRecord* out);
    // Two-byte characters are compared as (first << 8 | second), one-byte ones as their byte.
    bool IsKinsoku(uint16_t ch) const;
    bool IsDownStr(uint16_t ch, int which) const;

    // Attributes and switches, written directly by the scenario screen.
    bool kinsoku = false;
    bool down = false;
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t nextLineY = 0;
    int32_t areaLeft = 8;
    int32_t areaTop = 8;
    int32_t areaRight = 645;
    int32_t areaBottom = 116;
    int32_t lineSpacing = 4;
    int32_t charSpacing = 1;
    int32_t fontNo = 0;
    int32_t fontSize = 24;
    uint32_t textColor = 0xFFFFFFFF;
    uint32_t shadowColor = 0xFF010101;
    bool bold = false;
    bool shadow = false;
    int32_t bracketDepth = 0;

private:
    struct Cell {
        std::array<uint8_t, 4> bytes {};  // one or two bytes, then zero
        int length = 0;
        uint16_t Code() const { return length == 2 ? uint16_t(bytes[0] << 8 | bytes[1]) : bytes[0]; }
    };
    int CellWidth(const Cell& c) const { return c.length * fontSize / 2; }
    GlyphRecord MakeGlyph(const Cell& c) const;

    std::array<Cell, kCellCount> cells {};
};
