#pragma once
// Text helpers of the scenario compiler and dump: UTF-8 source text to
// Shift-JIS (code page 932) and back, one character at a time, and the
// string-variable escapes of compiled texts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace snrc {

// Decodes one UTF-8 character at s[i] and advances i; a malformed byte
// decodes as itself (U+FFFD is not used so that columns stay stable).
char32_t NextCodePoint(std::string_view s, size_t& i, bool* valid = nullptr);
// Number of characters in a UTF-8 text (for columns).
size_t CountCodePoints(std::string_view s);
// Terminal columns a text takes (wide East Asian characters count two).
size_t DisplayWidth(std::string_view s);

inline bool IsSjisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

class Cp932 {
public:
    Cp932();
    ~Cp932();
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;
    bool Ok() const;
    // Appends the code page 932 form of one character; false when it has none.
    // Characters that other systems map differently (wave dash, minus sign…)
    // are taken as the code page's own form.
    bool Encode(char32_t cp, std::string& out);
    // UTF-8 of one character of 1 or 2 bytes, only when encoding it again
    // gives the same bytes.
    bool Decode(const uint8_t* p, size_t n, std::string& out);

private:
    bool Convert(void* cd, std::string_view in, std::string& out);
    void* mToSjis;
    void* mToUtf8;
};

// The escape of string variable `index` inside a compiled text: "&", then the
// index plus one as 16 bits with the top bit set (so neither byte is zero).
// Variables 37 and 255 have no usable escape ("&&" and a zero byte).
bool StringVarEscape(int index, std::string& out);
// Length of the text a compiled text expands to, string variables counted 0.
size_t TextDecodedLength(std::span<const uint8_t> text);

}  // namespace snrc
