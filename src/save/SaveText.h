#pragma once
// Fixed text fields of the save data: NUL-terminated Shift-JIS inside a
// field of known size.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/Sjis.h"

namespace savetext {

// The text of a field up to its first NUL (the whole field when it has none).
template <size_t N>
std::string_view View(const std::array<char, N>& field) {
    const void* nul = std::memchr(field.data(), 0, N);
    return std::string_view(field.data(), nul ? size_t(static_cast<const char*>(nul) - field.data()) : N);
}
inline std::string_view View(const uint8_t* field, size_t size) {
    const char* p = reinterpret_cast<const char*>(field);
    const void* nul = std::memchr(p, 0, size);
    return std::string_view(p, nul ? size_t(static_cast<const char*>(nul) - p) : size);
}

// Copies text into a field, cut to leave room for the NUL; the rest is zeroed.
template <size_t N>
void CopyField(std::array<char, N>& field, std::string_view text) {
    field.fill(0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}
template <size_t N>
void CopyField(std::array<char, N>& field, const char* text) {
    CopyField(field, std::string_view(text ? text : ""));
}
// Reads a field from a file: NUL-terminated whatever the bytes were.
template <size_t N>
void ReadField(std::array<char, N>& field, const uint8_t* p) {
    std::memcpy(field.data(), p, N);
    field[N - 1] = '\0';
}

// The name up to its first '.'.
inline std::string_view CutExtension(const char* name) {
    std::string_view s(name ? name : "");
    return s.substr(0, s.find('.'));
}

// Equal ignoring the case of ASCII letters; the second byte of a double-byte
// character is compared as it is.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    bool trail = false;
    for (size_t i = 0; i < a.size(); ++i) {
        uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (trail) {
            trail = false;
            if (x != y) return false;
            continue;
        }
        if (x != y) {
            if (x >= 'A' && x <= 'Z') x = uint8_t(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = uint8_t(y - 'A' + 'a');
            if (x != y) return false;
        }
        trail = plat::Sjis::IsLeadByte(x);
    }
    return true;
}

}  // namespace savetext
