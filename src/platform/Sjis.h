#pragma once
// Shift-JIS (code page 932), the engine's text encoding: lead bytes and
// conversion to and from Unicode.

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

class Sjis {
public:
    // Whether the byte starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
    static bool IsLeadByte(uint8_t byte);
    // The Unicode code point of a character code (one byte, or lead × 256 +
    // trail); 0 when the code has no character.
    static char32_t ToUnicode(uint32_t code);
    // Whole strings; characters that do not convert are dropped.
    static std::string ToUtf8(std::string_view sjis);
    static std::string FromUtf8(std::string_view utf8);
};

}  // namespace plat
