#include "message/MesTextBuffer.h"

#include <algorithm>

#include "base/Trace.h"

namespace {

// Characters that may not begin a line: four ASCII ones, then Shift-JIS
// 、。）」』！？ー―…゛・． small kana ぁぃぅぇぉっゃゅょァィゥェォッャュョ and "　".
constexpr uint16_t kKinsoku[] = {
    ',',    '.',    ')',    ']',    0x8141, 0x8142, 0x816A, 0x8176, 0x8178, 0x8149, 0x8148, 0x815B,
    0x815C, 0x8163, 0x814A, 0x8145, 0x8144, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1,
    0x82E3, 0x82E5, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x8140,
};
static_assert(sizeof(kKinsoku) / sizeof(kKinsoku[0]) == 36);

// Bracket pairs （） 「」 『』: openers, closers.
constexpr uint16_t kOpeners[] = {0x8169, 0x8175, 0x8177};
constexpr uint16_t kClosers[] = {0x816A, 0x8176, 0x8178};

constexpr uint16_t kIdeographicSpace = 0x8140;

// Output with a fixed capacity; writes beyond it are dropped.
struct Out {
    std::span<GlyphRecord> out;
    int n = 0;
    bool Put(const GlyphRecord& r) {
        if (size_t(n) >= out.size()) return false;
        out[size_t(n++)] = r;
        return true;
    }
    bool Kind(int32_t kind) {
        GlyphRecord r;
        r.kind = kind;
        return Put(r);
    }
};

}  // namespace

CMesTextBuffer::CMesTextBuffer() { Trace("CMesTextBuffer::CMesTextBuffer"); }
CMesTextBuffer::~CMesTextBuffer() { Trace("CMesTextBuffer::~CMesTextBuffer"); }

bool CMesTextBuffer::IsKinsoku(uint16_t ch) const {
    Trace("CMesTextBuffer::IsKinsoku");
    if (!kinsoku) return false;
    return std::find(std::begin(kKinsoku), std::end(kKinsoku), ch) != std::end(kKinsoku);
}

bool CMesTextBuffer::IsDownStr(uint16_t ch, int which) const {
    Trace("CMesTextBuffer::IsDownStr");
    if (!down) return false;
    const auto& list = which == 0 ? kOpeners : kClosers;
    return std::find(std::begin(list), std::end(list), ch) != std::end(list);
}

void CMesTextBuffer::ChangeLine() {
    Trace("CMesTextBuffer::ChangeLine");
    penY = nextLineY;
    penX = areaLeft + (bracketDepth > 0 ? fontSize + charSpacing : 0);
    nextLineY = penY + fontSize + lineSpacing;
}

int CMesTextBuffer::ChangePage(GlyphRecord* out) {
    Trace("CMesTextBuffer::ChangePage");
    penX = areaLeft;
    penY = areaTop;
    nextLineY = areaTop + fontSize + lineSpacing;
    if (!out) return 0;
    *out = GlyphRecord {};
    out->kind = GlyphRecord::kPage;
    return 1;
}

GlyphRecord CMesTextBuffer::MakeGlyph(const Cell& c) const {
    Trace("CMesTextBuffer::MakeGlyph");
    GlyphRecord r;
    r.kind = GlyphRecord::kChar;
    r.ch = {c.bytes[0], c.length == 2 ? c.bytes[1] : uint8_t(0)};
    r.x = penX;
    r.y = penY;
    r.color = textColor;
    r.shadowColor = shadowColor;
    r.size = fontSize;
    r.fontNo = fontNo;
    r.bold = bold ? 1 : 0;
    r.shadow = shadow ? 1 : 0;
    return r;
}

int CMesTextBuffer::Convert(const char* text, std::span<GlyphRecord> outSpan, bool indent) {
    Trace("CMesTextBuffer::Convert");
    Out out {outSpan};
    // 1. Cells: a lead byte (0x80 and above, or 0x01 for special glyphs) and
    // the byte after it, or one byte. A lead byte without a second byte (the
    // text ends after it) is a broken character and is skipped.
    int n = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text ? text : "");
    while (*p && n < kCellCount) {
        Cell c;
        if (*p >= 0x80 || *p == 0x01) {
            if (!p[1]) break;
            c.bytes = {p[0], p[1], 0, 0};
            c.length = 2;
            p += 2;
        } else {
            c.bytes = {p[0], 0, 0, 0};
            c.length = 1;
            p += 1;
        }
        // 2. The page-top indent goes in front of the first character.
        if (n == 0 && penY == areaTop && indent && down && !IsDownStr(c.Code(), 0) &&
            c.Code() != kIdeographicSpace) {
            cells[0] = Cell {{0x81, 0x40, 0, 0}, 2};
            n = 1;
            if (n >= kCellCount) break;
        }
        cells[size_t(n++)] = c;
    }

    // 3. Lines.
    int b = 0;
    for (;;) {
        if (penY + fontSize > areaBottom - 1) {
            out.Kind(GlyphRecord::kPage);
            penY = areaTop;
        }
        if (b < n) {
            if (IsDownStr(cells[size_t(b)].Code(), 0))
                ++bracketDepth;
            else if (IsDownStr(cells[size_t(b)].Code(), 1))
                --bracketDepth;
        }
        if (b > 0 && bracketDepth > 0) penX += fontSize + charSpacing;
        if (b >= n) break;

        int x = penX;
        int j = b;
        while (j < n) {
            x += CellWidth(cells[size_t(j)]) + charSpacing;
            if (x > areaRight) break;
            ++j;
        }
        const int measured = j;
        if (j < n)
            while (j > b && IsKinsoku(cells[size_t(j)].Code())) --j;
        // Nothing may be left on a line: a run of prohibited characters
        // longer than the line breaks where it was measured, and a character
        // wider than the whole line stands alone on it.
        if (j <= b) j = measured > b ? measured : b + 1;

        for (int k = b; k < j; ++k) {
            out.Put(MakeGlyph(cells[size_t(k)]));
            penX += CellWidth(cells[size_t(k)]) + charSpacing;
        }
        if (j >= n) break;
        penX = areaLeft;
        penY += lineSpacing + fontSize;
        b = j;
    }
    nextLineY = penY + fontSize + lineSpacing;
    return out.n;
}

bool CMesTextBuffer::Convert(std::span<const MesItem> items, std::span<GlyphRecord> outSpan, int* written) {
    Trace("CMesTextBuffer::Convert");
    if (outSpan.empty()) {
        if (written) *written = 0;
        return true;
    }
    // The last slot is kept for the end record.
    Out out {outSpan.first(outSpan.size() - 1)};
    bracketDepth = 0;
    bool indent = true;
    for (const MesItem& item : items) {
        const auto room = out.out.subspan(size_t(out.n));
        if (item.isText) {
            std::array<char, MesItem::kTextSize> text = item.text;
            text.back() = 0;
            out.n += Convert(text.data(), room, indent);
            indent = false;
            continue;
        }
        const int32_t code = item.code;
        if (code == 0) {
            ChangePage(nullptr);
            out.Kind(GlyphRecord::kClear);
        } else if (code == 1) {
            ChangeLine();
            if (penY + fontSize > areaBottom - 1) out.n += ChangePage(room.empty() ? nullptr : &room[0]);
        } else if (code == 2) {
            out.n += ChangePage(room.empty() ? nullptr : &room[0]);
            indent = true;
        } else if (code == 3) {
            out.Kind(GlyphRecord::kClick);
        } else if (code < 100) {
            out.Kind(code);
        } else if (code <= kMaxSpecialCode) {
            const char glyph[3] = {0x01, char(uint8_t(code - 99)), 0};
            out.n += Convert(glyph, room, indent);
            indent = false;
        }
        // Codes above 354 name no glyph and are left out.
    }
    outSpan[size_t(out.n)] = GlyphRecord {};
    if (written) *written = out.n;
    return true;
}
