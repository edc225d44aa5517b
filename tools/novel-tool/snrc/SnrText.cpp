/*
 * Converts between UTF-8 source text and code page 932 one character at a time, and measures
 * texts. NextCodePoint is the single UTF-8 decoder that CountCodePoints, DisplayWidth and Decode
 * rely on. Cp932 holds two iconv descriptors, one per direction, and Encode and Decode check each
 * result so that only a clean conversion passes. The last two functions build and measure the '&'
 * string-variable escapes inside compiled texts.
 */
#include "snrc/SnrText.h"

#include <iconv.h>

namespace snrc {

char32_t NextCodePoint(std::string_view s, size_t& i, bool* valid) {
    const uint8_t c = uint8_t(s[i]);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three; a stray continuation byte or 0xF8 and above gives -1, which is invalid.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    bool ok = extra >= 0 && i + size_t(extra) < s.size();
    // 0x3F >> extra keeps the payload bits of the lead byte: for C3 A9 the mask is 0x1F, giving 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra <= 0 ? c : char32_t(c & (0x3F >> extra));
    for (int k = 1; ok && k <= extra; ++k) {
        const uint8_t d = uint8_t(s[i + size_t(k)]);
        ok = (d & 0xC0) == 0x80;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (valid) *valid = ok;
    if (!ok) {
        ++i;
        return c;
    }
    i += size_t(extra) + 1;
    return cp;
}

size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) NextCodePoint(s, i);
    return n;
}

size_t DisplayWidth(std::string_view s) {
    size_t w = 0;
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = NextCodePoint(s, i);
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
        w += wide ? 2 : 1;
    }
    return w;
}

namespace {
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Characters whose common Unicode form differs from the one code page 932
// maps to.
char32_t Lookalike(char32_t cp) {
    switch (cp) {
    case 0x301C: return 0xFF5E;  // wave dash
    case 0x2016: return 0x2225;  // double vertical line
    case 0x2212: return 0xFF0D;  // minus sign
    case 0x00A2: return 0xFFE0;
    case 0x00A3: return 0xFFE1;
    case 0x00AC: return 0xFFE2;
    case 0x2014: return 0x2015;  // em dash
    default: return 0;
    }
}
}  // namespace

Cp932::Cp932() {
    mToSjis = iconv_open("CP932", "UTF-8");
    mToUtf8 = iconv_open("UTF-8", "CP932");
}

Cp932::~Cp932() {
    if (mToSjis != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(mToSjis));
    if (mToUtf8 != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(mToUtf8));
}

bool Cp932::Ok() const {
    return mToSjis != reinterpret_cast<void*>(-1) && mToUtf8 != reinterpret_cast<void*>(-1);
}

bool Cp932::Convert(void* cd, std::string_view in, std::string& out) {
    if (!Ok()) return false;
    // Resets the shift state, since the same descriptor serves every call.
    iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    // Sixteen bytes hold one character; input that iconv cannot fit or leaves unconsumed makes the
    // call fail rather than append a partial result.
    char buf[16];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    if (iconv(static_cast<iconv_t>(cd), &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft)
        return false;
    if (iconv(static_cast<iconv_t>(cd), nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) return false;
    out.append(buf, size_t(dst - buf));
    return true;
}

bool Cp932::Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += char(cp);
        return true;
    }
    std::string utf8;
    AppendUtf8(cp, utf8);
    std::string sjis;
    if (!Convert(mToSjis, utf8, sjis)) {
        // The code page's own form of a lookalike is tried only after the direct conversion fails.
        const char32_t alt = Lookalike(cp);
        if (!alt) return false;
        utf8.clear();
        AppendUtf8(alt, utf8);
        if (!Convert(mToSjis, utf8, sjis)) return false;
    }
    // A zero byte would end a compiled text early, as TextDecodedLength stops at one.
    if (sjis.empty() || sjis.find('\0') != std::string::npos) return false;
    out += sjis;
    return true;
}

bool Cp932::Decode(const uint8_t* p, size_t n, std::string& out) {
    std::string utf8;
    if (!Convert(mToUtf8, std::string_view(reinterpret_cast<const char*>(p), n), utf8)) return false;
    size_t i = 0;
    bool valid = false;
    if (utf8.empty()) return false;
    const char32_t cp = NextCodePoint(utf8, i, &valid);
    if (!valid || i != utf8.size()) return false;
    std::string again;
    // The round trip runs through Encode, lookalike substitution included, so a byte pair accepted
    // here compiles back to the same pair.
    if (!Encode(cp, again) || again != std::string_view(reinterpret_cast<const char*>(p), n))
        return false;
    out += utf8;
    return true;
}

bool StringVarEscape(int index, std::string& out) {
    if (index < 0 || index > 255 || index == 37 || index == 255) return false;
    // Index 36 gives code 37: the bytes '&', 0x25, 0x80. Index 37 would give 0x26, a second '&',
    // and index 255 would give a zero low byte.
    const int code = index + 1;
    out += '&';
    out += char(code & 0xFF);
    out += char(0x80 | (code >> 8));
    return true;
}

size_t TextDecodedLength(std::span<const uint8_t> t) {
    size_t n = 0;
    for (size_t i = 0; i < t.size() && t[i] != 0;) {
        if (t[i] != '&') {
            ++n;
            ++i;
        } else if (i + 1 < t.size() && t[i + 1] == '&') {
            ++n;
            i += 2;
        } else {
            // Any other '&' starts a three-byte variable escape that counts as zero characters;
            // "a&&b" counts 3.
            i += 3;
        }
    }
    return n;
}

}  // namespace snrc
