// The engine's own code page 932 tables (platform/Cp932Table.h) against the
// system's iconv, which the desktop build used before them: every code both
// ways, and whole strings, well formed or not, convert as iconv converts
// them. The web build, whose C library has no code page 932, uses the same
// tables, so both builds read and draw every character alike.
//
// NOVEL_UPDATE_CP932=1 rewrites src/platform/Cp932Table.h from iconv.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "platform/Sjis.h"

namespace {

// One conversion with iconv, skipping a byte where it stops (as the engine's
// conversion did).
std::string Iconv(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, iconv_t(-1));
    std::string out;
    char buf[256];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, size_t(dst - buf));
        if (r == size_t(-1) && errno != E2BIG) {
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

// The code point of one code (1 or 2 bytes), 0 when iconv refuses it.
char32_t IconvCode(uint32_t code) {
    std::string in = code > 0xFF ? std::string {char(code >> 8), char(code & 0xFF)} : std::string(1, char(code));
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    char* src = in.data();
    size_t left = in.size();
    unsigned char out[8];
    char* dst = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    const bool ok = iconv(cd, &src, &left, &dst, &room) != size_t(-1) && left == 0 && room == 4;
    iconv_close(cd);
    return ok ? char32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24) : 0;
}

// The code iconv gives a code point: 1 or 2 bytes, -1 none.
int IconvFromCodePoint(char32_t u) {
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    unsigned char in[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    char* src = reinterpret_cast<char*>(in);
    size_t left = 4;
    unsigned char out[8];
    char* dst = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    const bool ok = iconv(cd, &src, &left, &dst, &room) != size_t(-1) && left == 0;
    iconv_close(cd);
    const size_t n = sizeof out - room;
    if (!ok || n == 0 || n > 2) return -1;
    return n == 1 ? out[0] : out[0] << 8 | out[1];
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Writes the table header from iconv.
void WriteTable(const std::string& path) {
    std::string s =
        "#pragma once\n"
        "// Code page 932 (Shift-JIS with its vendor extensions) as the desktop's iconv\n"
        "// converts it. Written by tests/platform/SjisTableTest.cpp\n"
        "// (NOVEL_UPDATE_CP932=1), which checks it against iconv: do not edit.\n\n"
        "#include <cstdint>\n\n"
        "namespace plat::cp932 {\n\n"
        "// Single bytes 0x80-0xFF: the code point, 0 when none.\n"
        "inline constexpr char16_t kSingle[128] = {";
    for (int b = 0x80; b < 0x100; ++b) s += std::string(b % 16 == 0 ? "\n    " : " ") + Hex(IconvCode(uint32_t(b))) + ",";
    s += "\n};\n\n"
         "// Double bytes: lead bytes 0x81-0x9F then 0xE0-0xFC (60 rows), trail bytes\n"
         "// 0x40-0xFC (189 columns); the code point, 0 when none.\n"
         "inline constexpr char16_t kDouble[60][189] = {";
    std::map<char32_t, int> last;
    for (int b = 0x80; b < 0x100; ++b)
        if (char32_t u = IconvCode(uint32_t(b))) last[u] = b;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) continue;
        s += "\n    {";
        for (int t = 0x40; t <= 0xFC; ++t) {
            const char32_t u = IconvCode(uint32_t(lead << 8 | t));
            if (u) last[u] = lead << 8 | t;
            s += std::string((t - 0x40) % 16 == 0 ? "\n     " : " ") + Hex(u) + ",";
        }
        s += "},";
    }
    s += "\n};\n\n"
         "// From Unicode: the code of the last entry above with the code point, except\n"
         "// these (0: the code point has no code).\n"
         "struct Exception {\n    char16_t codePoint;\n    uint16_t code;\n};\n"
         "inline constexpr Exception kFromUnicode[] = {";
    int n = 0;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        const int want = IconvFromCodePoint(u);
        const auto it = last.find(u);
        const int inverse = it == last.end() ? -1 : it->second;
        if (want == inverse) continue;
        s += std::string(n++ % 6 == 0 ? "\n    " : " ") + "{" + Hex(u) + ", " + Hex(uint32_t(want < 0 ? 0 : want)) + "},";
    }
    s += "\n};\n\n}  // namespace plat::cp932\n";
    std::ofstream(path, std::ios::binary) << s;
}

}  // namespace

TEST(SjisTableTest, EveryCodeConvertsAsIconvConvertsIt) {
    if (const char* update = std::getenv("NOVEL_UPDATE_CP932"); update && *update == '1')
        WriteTable(std::string(NOVEL_SOURCE_DIR) + "/src/platform/Cp932Table.h");
    for (uint32_t code = 0; code < 0x100; ++code)
        EXPECT_EQ(plat::Sjis::ToUnicode(code), IconvCode(code)) << Hex(code);
    for (uint32_t lead = 0x81; lead <= 0xFC; ++lead)
        for (uint32_t trail = 0; trail < 0x100 && IsLead(int(lead)); ++trail)
            EXPECT_EQ(plat::Sjis::ToUnicode(lead << 8 | trail), IconvCode(lead << 8 | trail)) << Hex(lead << 8 | trail);
    EXPECT_EQ(plat::Sjis::ToUnicode(0x10000), 0u);
}

TEST(SjisTableTest, EveryCodePointConvertsBackAsIconvConvertsIt) {
    for (char32_t u = 1; u < 0x30000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        std::string utf8;
        if (u < 0x80) utf8 = std::string(1, char(u));
        else if (u < 0x800) utf8 = {char(0xC0 | u >> 6), char(0x80 | (u & 0x3F))};
        else if (u < 0x10000) utf8 = {char(0xE0 | u >> 12), char(0x80 | (u >> 6 & 0x3F)), char(0x80 | (u & 0x3F))};
        else utf8 = {char(0xF0 | u >> 18), char(0x80 | (u >> 12 & 0x3F)), char(0x80 | (u >> 6 & 0x3F)), char(0x80 | (u & 0x3F))};
        ASSERT_EQ(plat::Sjis::FromUtf8(utf8), Iconv("CP932", "UTF-8", utf8)) << "U+" << Hex(u);
    }
}

// Strings with broken sequences (a lead byte without its trail, undefined
// codes, stray continuation bytes, overlong forms) lose what iconv drops.
TEST(SjisTableTest, BrokenStringsLoseWhatIconvDrops) {
    std::mt19937 random(932);
    for (int i = 0; i < 20000; ++i) {
        std::string s(size_t(random() % 12), '\0');
        for (char& c : s) c = char(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        ASSERT_EQ(plat::Sjis::ToUtf8(s), Iconv("UTF-8", "CP932", s)) << i;
        ASSERT_EQ(plat::Sjis::FromUtf8(s), Iconv("CP932", "UTF-8", s)) << i;
    }
    EXPECT_EQ(plat::Sjis::ToUtf8("\x8a\xbf\x8e\x9a"), "漢字");
    EXPECT_EQ(plat::Sjis::FromUtf8("ＭＳ ゴシック"), "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
}
