// Line breaking of the message text buffer on Japanese sentences: kinsoku,
// bracket indent, page-top indent, page breaks, widths, function codes and
// the bounds on bad input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/MesTextBuffer.h"
#include "platform/Sjis.h"

namespace {

std::string S(const std::string& utf8) { return plat::Sjis::FromUtf8(utf8); }

MesItem Text(const std::string& sjis) {
    MesItem m;
    m.isText = 1;
    std::copy_n(sjis.data(), std::min(sjis.size(), m.text.size() - 1), m.text.data());
    return m;
}
MesItem Func(int32_t code) {
    MesItem m;
    m.code = code;
    return m;
}

// The default window area: 8..645 across, 8..116 down, size 24, spacing 1,
// lines 4 apart: 25 full-width characters a line, three lines a page.
struct Fixture {
    CMesTextBuffer tb;
    std::vector<GlyphRecord> out = std::vector<GlyphRecord>(512);
    int n = 0;
    explicit Fixture(bool kinsoku = true, bool down = false) {
        tb.kinsoku = kinsoku;
        tb.down = down;
        tb.ChangePage(nullptr);
    }
    void Run(std::vector<MesItem> items) { tb.Convert(items, out, &n); }
    // The text as lines: "|" marks a page-full record, "#" a clear, "@" a
    // click wait; each line is prefixed with its left x when not 8.
    std::string Lines() const {
        std::string r;
        int y = -1;
        for (int i = 0; i < n; ++i) {
            const GlyphRecord& g = out[size_t(i)];
            if (g.kind == GlyphRecord::kChar) {
                if (g.y != y) {
                    if (!r.empty() && r.back() != '|' && r.back() != '#') r += "/";
                    if (g.x != 8) r += "[" + std::to_string(g.x) + "]";
                    y = g.y;
                }
                std::string c(1, char(g.ch[0]));
                if (g.ch[1]) c += char(g.ch[1]);
                r += plat::Sjis::ToUtf8(c);
            } else if (g.kind == GlyphRecord::kPage) {
                r += "|";
                y = -1;
            } else if (g.kind == GlyphRecord::kClear) {
                r += "#";
                y = -1;
            } else if (g.kind == GlyphRecord::kClick) {
                r += "@";
            }
        }
        return r;
    }
};

// 24 full-width characters: one short of a full line.
const std::string k24 = "あいうえおかきくけこさしすせそたちつてとなにぬね";

}  // namespace

TEST(MesTextBuffer, LineBreaksOnJapaneseSentences) {
    struct Case {
        const char* name;
        bool kinsoku, down;
        std::string text;
        std::string lines;
    };
    const Case cases[] = {
        // The 26th character "。" overflows: with kinsoku the character before
        // it goes to the next line with it.
        {"kinsoku at 。", true, false, k24 + "の。", k24 + "/の。"},
        {"kinsoku off", false, false, k24 + "の。", k24 + "の/。"},
        // A run of small kana at the break moves back over all of them.
        {"small kana run", true, false, k24.substr(0, 69) + "ちょっと", k24.substr(0, 69) + "/ちょっと"},
        {"closing bracket", true, false, k24 + "ね」", k24 + "/ね」"},
        {"long dash and ellipsis", true, false, k24 + "あ……", k24 + "/あ……"},
        // Bracket indent: lines continuing inside 「」 start one character in.
        {"bracket indent", true, true,
         "「" + k24 + "まだ続く」",
         "「" + k24 + "/[33]まだ続く」"},
        // Page-top indent: an ordinary first character gets "　" in front.
        {"page-top indent", true, true, "潮の匂いがする。", "　潮の匂いがする。"},
        {"no indent before space", true, true, "　潮の匂い。", "　潮の匂い。"},
        {"no indent when down off", true, false, "潮の匂い。", "潮の匂い。"},
        // Three lines a page: the fourth begins a new page.
        {"page break", true, false, k24 + "の" + k24 + "の" + k24 + "の" + k24 + "の",
         k24 + "の/" + k24 + "の/" + k24 + "の|" + k24 + "の"},
    };
    for (const Case& c : cases) {
        Fixture f(c.kinsoku, c.down);
        f.Run({Text(S(c.text.c_str()))});
        EXPECT_EQ(f.Lines(), c.lines) << c.name;
        EXPECT_EQ(f.out[size_t(f.n)].kind, GlyphRecord::kEnd) << c.name;
    }
}

TEST(MesTextBuffer, BracketDepthAndPageTopRules) {
    // A message starting below the top line gets no leading space.
    Fixture f(true, true);
    f.Run({Text(S("一行目。")), Func(1), Text(S("二行目。"))});
    EXPECT_EQ(f.Lines(), "　一行目。/二行目。");
    // The bracket depth starts again with each message; the pen goes on.
    Fixture g(true, true);
    g.Run({Text(S("「" + k24 + "あいう"))});
    g.Run({Func(1), Text(S("次の行"))});
    EXPECT_EQ(g.Lines(), "次の行");
    EXPECT_EQ(g.out[0].x, 8);
    // Inside brackets a new line (code 1) is indented too.
    Fixture h(true, true);
    h.Run({Text(S("「はい")), Func(1), Text(S("そうです」"))});
    EXPECT_EQ(h.Lines(), "「はい/[33]そうです」");
}

TEST(MesTextBuffer, WidthsAndRecordFields) {
    Fixture f;
    f.tb.textColor = 0xFFFF8000;
    f.tb.shadow = true;
    f.Run({Text(S("ab漢"))});
    ASSERT_EQ(f.n, 3);
    // One-byte characters advance half the size plus the spacing.
    EXPECT_EQ(f.out[0].x, 8);
    EXPECT_EQ(f.out[1].x, 21);
    EXPECT_EQ(f.out[2].x, 34);
    EXPECT_EQ(f.tb.penX, 59);
    EXPECT_EQ(f.out[2].color, 0xFFFF8000u);
    EXPECT_EQ(f.out[2].shadowColor, 0xFF010101u);
    EXPECT_EQ(f.out[2].shadow, 1);
    EXPECT_EQ(f.out[2].size, 24);
    EXPECT_EQ(f.tb.nextLineY, 8 + 24 + 4);
}

TEST(MesTextBuffer, FunctionCodes) {
    struct Case {
        const char* name;
        std::vector<MesItem> items;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {"clear", {Func(0)}, {3}},
        {"page on an empty page", {Func(2)}, {1}},
        {"click", {Func(3)}, {4}},
        {"pass-through", {Func(5), Func(10), Func(11), Func(-3)}, {5, 10, 11, -3}},
        {"new line fits", {Func(1)}, {}},
        {"new line on the last line", {Func(1), Func(1), Func(1)}, {1}},
        {"special glyph 1", {Func(100)}, {2}},
        {"special glyph above 354 refused", {Func(355), Func(1000)}, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Run(c.items);
        std::vector<int32_t> kinds;
        for (int i = 0; i < f.n; ++i) kinds.push_back(f.out[size_t(i)].kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
    Fixture f;
    f.Run({Func(100), Func(354)});
    ASSERT_EQ(f.n, 2);
    EXPECT_EQ(f.out[0].ch[0], 1);
    EXPECT_EQ(f.out[0].ch[1], 1);
    EXPECT_EQ(f.out[1].ch[1], 0xFF);
    EXPECT_EQ(f.out[1].x, 8 + 25);  // special glyphs are full width
    // Code 1 on the last line puts the pen back at the top.
    Fixture g;
    g.Run({Func(1), Func(1), Func(1)});
    EXPECT_EQ(g.tb.penY, 8);
}

TEST(MesTextBuffer, BadInputEndsAndStaysInBounds) {
    // A broken lead byte at the end is skipped.
    Fixture a;
    a.Run({Text(S("あい") + "\x82")});
    EXPECT_EQ(a.Lines(), "あい");
    // A run of prohibited characters longer than a line still ends.
    Fixture b;
    std::string dots;
    for (int i = 0; i < 60; ++i) dots += "。";
    b.Run({Text(S(dots.c_str()))});
    EXPECT_EQ(b.n, 60);  // lines of 25, 25 and 10
    // A character wider than the area stands alone on its line.
    Fixture c;
    c.tb.areaRight = 20;
    c.Run({Text(S("あい"))});
    EXPECT_EQ(c.n, 2);
    // More output than room: cut, with the end record in the last slot.
    Fixture d;
    std::vector<MesItem> many(40, Text(S((k24 + k24 + k24 + k24 + k24).c_str())));
    std::vector<GlyphRecord> small(100);
    int n = 0;
    d.tb.Convert(many, small, &n);
    EXPECT_EQ(n, 99);
    EXPECT_EQ(small[99].kind, GlyphRecord::kEnd);
}
