#include "platform/Sjis.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

namespace plat {
namespace {

// Converts with iconv; drops what does not convert. Opens a descriptor per
// call: whole-string conversions are rare (face names, multi-line text).
std::string Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return {};
    std::string out;
    char buf[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, size_t(dst - buf));
        if (r == size_t(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ / EINVAL: skip one byte and go on.
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

// Code -> code point, filled on demand (0xFFFFFFFF: not looked up yet).
struct Table {
    std::mutex lock;
    std::unique_ptr<char32_t[]> map;
    iconv_t cd = iconv_t(-1);
};

Table& GetTable() {
    static Table t;
    return t;
}

}  // namespace

bool Sjis::IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

char32_t Sjis::ToUnicode(uint32_t code) {
    if (code > 0xFFFF) return 0;
    if (code < 0x80) return code;
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.map) {
        t.map.reset(new char32_t[0x10000]);
        std::fill(t.map.get(), t.map.get() + 0x10000, char32_t(0xFFFFFFFF));
        t.cd = iconv_open("UTF-32LE", "CP932");
    }
    char32_t& slot = t.map[code];
    if (slot != char32_t(0xFFFFFFFF)) return slot;
    slot = 0;
    if (t.cd == iconv_t(-1)) return 0;
    char in[2];
    size_t inLeft = 0;
    if (code > 0xFF) {
        in[0] = char(code >> 8);
        in[1] = char(code & 0xFF);
        inLeft = 2;
    } else {
        in[0] = char(code);
        inLeft = 1;
    }
    unsigned char out[8];
    char* src = in;
    char* dst = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(t.cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    if (iconv(t.cd, &src, &inLeft, &dst, &outLeft) != size_t(-1) && inLeft == 0 && outLeft == 4)
        slot = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    return slot;
}

std::string Sjis::ToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis); }

std::string Sjis::FromUtf8(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

}  // namespace plat
