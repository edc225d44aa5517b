#include "platform/Sjis.h"

#include <array>
#include <mutex>

#include "platform/Cp932Table.h"

namespace plat {
namespace {

// The table's code point of a code (one byte, or lead × 256 + trail).
char32_t Lookup(uint32_t code) {
    if (code < 0x80) return code;
    if (code < 0x100) return cp932::kSingle[code - 0x80];
    const uint32_t lead = code >> 8, trail = code & 0xFF;
    if (code > 0xFFFF || !Sjis::IsLeadByte(uint8_t(lead)) || trail < 0x40 || trail > 0xFC) return 0;
    const uint32_t row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return cp932::kDouble[row][trail - 0x40];
}

// Code point (BMP) -> code, 0 when none: the last code of each code point,
// then the table's exceptions.
const std::array<uint16_t, 0x10000>& FromUnicode() {
    static std::array<uint16_t, 0x10000> table {};
    static std::once_flag made;
    std::call_once(made, [] {
        for (uint32_t c = 0; c < 0x80; ++c) table[c] = uint16_t(c);
        for (uint32_t c = 0x80; c < 0x100; ++c)
            if (char32_t u = Lookup(c)) table[u] = uint16_t(c);
        for (uint32_t lead = 0x81; lead <= 0xFC; ++lead)
            for (uint32_t trail = 0x40; trail <= 0xFC && Sjis::IsLeadByte(uint8_t(lead)); ++trail)
                if (char32_t u = Lookup(lead << 8 | trail)) table[u] = uint16_t(lead << 8 | trail);
        for (const cp932::Exception& e : cp932::kFromUnicode) table[e.codePoint] = e.code;
    });
    return table;
}

void PutUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | u >> 6);
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | u >> 12);
        out += char(0x80 | (u >> 6 & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// One UTF-8 character at `s` (well formed: no overlong form, no surrogate,
// nothing above U+10FFFF): its code point and length, or length 0.
char32_t TakeUtf8(std::string_view s, size_t& length) {
    length = 0;
    const auto b = [&](size_t i) { return uint8_t(s[i]); };
    const uint8_t c = b(0);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || s.size() < n) return 0;
    char32_t u = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        u = u << 6 | (b(i) & 0x3F);
    }
    if ((n == 3 && (u < 0x800 || (u >= 0xD800 && u < 0xE000))) || (n == 4 && (u < 0x10000 || u > 0x10FFFF))) return 0;
    length = n;
    return u;
}

}  // namespace

bool Sjis::IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

char32_t Sjis::ToUnicode(uint32_t code) { return code > 0xFFFF ? 0 : Lookup(code); }

// A byte that starts no character is dropped, and reading goes on with the
// next byte (a lead byte whose pair is undefined loses only itself).
std::string Sjis::ToUtf8(std::string_view sjis) {
    std::string out;
    for (size_t i = 0; i < sjis.size();) {
        const uint8_t b = uint8_t(sjis[i]);
        char32_t u = 0;
        size_t n = 1;
        if (IsLeadByte(b) && i + 1 < sjis.size()) {
            u = Lookup(uint32_t(b) << 8 | uint8_t(sjis[i + 1]));
            n = 2;
        } else if (!IsLeadByte(b)) {
            u = b == 0 ? 0 : Lookup(b);
        }
        if (u != 0 || (b == 0 && n == 1)) {
            PutUtf8(out, u);
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

// A character without a code, and a byte that starts no character, are
// dropped.
std::string Sjis::FromUtf8(std::string_view utf8) {
    const auto& table = FromUnicode();
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 0;
        const char32_t u = TakeUtf8(utf8.substr(i), n);
        const uint16_t code = n > 0 && u <= 0xFFFF ? table[u] : 0;
        if (n == 0 || (code == 0 && u != 0)) {
            i += n > 0 ? n : 1;
            continue;
        }
        if (code > 0xFF) out += char(code >> 8);
        out += char(code & 0xFF);
        i += n;
    }
    return out;
}

}  // namespace plat
