#include "resource/Sgd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/ByteIO.h"
#include "base/Trace.h"

namespace sgd {

namespace {

// "ＲＧＢ展開に失敗" in the engine's text encoding (Shift-JIS).
const char kInvalidColourCode[] = "\x82\x71\x82\x66\x82\x61\x93\x57\x8a\x4a\x82\xc9\x8e\xb8\x94\x73";

// The change a delta word makes, as three bytes (R, G, B) each added modulo 256.
inline uint32_t DeltaAddend(uint32_t w) {
    if (w & 0x8000) return ((w & 0x7C00) << 6) | ((w & 0x03E0) << 3) | (w & 0x001F);
    // Sign and magnitude per channel: a set sign bit subtracts the magnitude.
    const uint32_t r = (w >> 10) & 15, g = (w >> 5) & 15, b = w & 15;
    const uint32_t sr = (w >> 14) & 1, sg = (w >> 9) & 1, sb = (w >> 4) & 1;
    return ((((r ^ (0u - sr)) + sr) & 0xFF) << 16) | ((((g ^ (0u - sg)) + sg) & 0xFF) << 8) |
           (((b ^ (0u - sb)) + sb) & 0xFF);
}

// DeltaAddend of every word: the two word forms mix freely in real pictures,
// and a table lookup avoids a mispredicted branch per pixel.
const uint32_t* DeltaTable() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(65536);
        for (uint32_t w = 0; w < 65536; ++w) t[w] = DeltaAddend(w);
        return t;
    }();
    return table.data();
}

// Adds the three low bytes of a and b, each modulo 256 (no carry between them).
inline uint32_t AddBytes(uint32_t a, uint32_t b) {
    return (((a & 0x7F7F7F) + (b & 0x7F7F7F)) ^ ((a ^ b) & 0x808080)) & 0xFFFFFF;
}

bool DecodeAlpha(const uint8_t* p, size_t size, uint32_t* pixels, size_t count) {
    size_t in = 0, out = 0;
    while (in < size) {
        if (size - in < 2) return false;
        const uint16_t w = byteio::U16(p + in);
        in += 2;
        if (w & 0x8000) {
            const size_t n = size_t(w & 0x7FFF) + 1;
            if (in >= size || n > count - out) return false;
            std::fill_n(pixels + out, n, uint32_t(p[in]) << 24);
            in += 1;
            out += n;
        } else {
            const size_t n = w;
            if (n > size - in || n > count - out) return false;
            for (size_t i = 0; i < n; ++i) pixels[out + i] = uint32_t(p[in + i]) << 24;
            in += n;
            out += n;
        }
    }
    // Pixels no code reached hold no picture data: clear them, never leave
    // them uninitialised.
    std::fill(pixels + out, pixels + count, 0u);
    return true;
}

bool DecodeColour(const uint8_t* p, size_t size, uint32_t* pixels, size_t count) {
    size_t in = 0, out = 0;
    while (in < size) {
        const uint8_t c = p[in++];
        const size_t n = c & 0x3F;
        switch (c >> 6) {
            case 0: {  // literal: n pixels of B, G, R
                if (n * 3 > size - in || n > count - out) return false;
                for (size_t i = 0; i < n; ++i, in += 3)
                    pixels[out + i] |= uint32_t(p[in]) | (uint32_t(p[in + 1]) << 8) | (uint32_t(p[in + 2]) << 16);
                out += n;
                break;
            }
            case 1: {  // run: one B, G, R for n + 1 pixels
                if (size - in < 3 || n + 1 > count - out) return false;
                const uint32_t bgr = uint32_t(p[in]) | (uint32_t(p[in + 1]) << 8) | (uint32_t(p[in + 2]) << 16);
                in += 3;
                for (size_t i = 0; i <= n; ++i) pixels[out + i] |= bgr;
                out += n + 1;
                break;
            }
            case 2: {  // delta: one word per pixel, changing the running colour
                if (n * 2 > size - in || n > count - out) return false;
                uint32_t colour = out > 0 ? pixels[out - 1] & 0xFFFFFF : 0;
                const uint32_t* addends = DeltaTable();
                for (size_t i = 0; i < n; ++i, in += 2) {
                    colour = AddBytes(colour, addends[byteio::U16(p + in)]);
                    pixels[out + i] |= colour;
                }
                out += n;
                break;
            }
            default:  // invalid code: recorded, and decoding goes on with the next byte
                Trace(kInvalidColourCode);
                break;
        }
    }
    return true;
}

}  // namespace

bool Decode(std::span<const uint8_t> data, uint32_t* pixels, size_t count, size_t& used) {
    Trace("sgd::Decode");
    used = 0;
    if (!pixels && count) return false;
    byteio::Reader r(data);
    uint32_t alphaSize = 0, colourSize = 0;
    if (!r.ReadU32(alphaSize)) return false;
    const uint8_t* alpha = r.Take(alphaSize);
    if (!alpha || !r.ReadU32(colourSize)) return false;
    const uint8_t* colour = r.Take(colourSize);
    if (!colour) return false;
    if (!DecodeAlpha(alpha, alphaSize, pixels, count)) return false;
    if (!DecodeColour(colour, colourSize, pixels, count)) return false;
    used = r.Pos();
    return true;
}

namespace {

void EncodeAlpha(const uint32_t* pixels, size_t count, std::vector<uint8_t>& out) {
    byteio::Writer w(out);
    size_t literalStart = 0, literalLength = 0;
    auto flush = [&] {
        if (!literalLength) return;
        w.U16(uint16_t(literalLength));
        for (size_t i = 0; i < literalLength; ++i) w.U8(uint8_t(pixels[literalStart + i] >> 24));
        literalLength = 0;
    };
    size_t i = 0;
    while (i < count) {
        const uint8_t a = uint8_t(pixels[i] >> 24);
        size_t run = 1;
        while (i + run < count && run < 0x8000 && uint8_t(pixels[i + run] >> 24) == a) ++run;
        // A run of three costs as much as three literal bytes; longer runs win.
        if (run >= 3) {
            flush();
            w.U16(uint16_t(0x8000 | (run - 1)));
            w.U8(a);
            i += run;
            continue;
        }
        if (!literalLength) literalStart = i;
        ++literalLength;
        ++i;
        if (literalLength == 0x7FFF) flush();
    }
    flush();
}

// The delta word that turns colour `from` into `to`, or -1 if none does.
int DeltaWord(uint32_t from, uint32_t to) {
    const uint8_t dr = uint8_t((to >> 16) - (from >> 16)), dg = uint8_t((to >> 8) - (from >> 8)),
                  db = uint8_t(to - from);
    if (dr <= 31 && dg <= 31 && db <= 31) return 0x8000 | (dr << 10) | (dg << 5) | db;
    const int sr = int8_t(dr), sg = int8_t(dg), sb = int8_t(db);
    if (std::abs(sr) > 15 || std::abs(sg) > 15 || std::abs(sb) > 15) return -1;
    int word = (std::abs(sr) << 10) | (std::abs(sg) << 5) | std::abs(sb);
    if (sr < 0) word |= 0x4000;
    if (sg < 0) word |= 0x0200;
    if (sb < 0) word |= 0x0010;
    return word;
}

// Colour codes chosen by a shortest-path search over pixel positions: from
// each position a literal (1 + 3n bytes), a run (4 bytes) or a delta
// (1 + 2n bytes) of up to 63 or 64 pixels.
void EncodeColour(const uint32_t* pixels, size_t count, std::vector<uint8_t>& out) {
    enum : uint8_t { kLiteral, kRun, kDelta };
    std::vector<uint32_t> cost(count + 1, std::numeric_limits<uint32_t>::max());
    std::vector<uint8_t> codeKind(count + 1), codeLength(count + 1);
    std::vector<uint32_t> same(count + 1, 0), deltas(count + 1, 0);
    for (size_t i = count; i-- > 0;) {
        const uint32_t rgb = pixels[i] & 0xFFFFFF;
        same[i] = (i + 1 < count && (pixels[i + 1] & 0xFFFFFF) == rgb) ? same[i + 1] + 1 : 1;
        deltas[i] = (i > 0 && DeltaWord(pixels[i - 1], pixels[i]) >= 0) ? deltas[i + 1] + 1 : 0;
    }
    cost[0] = 0;
    auto relax = [&](size_t from, size_t n, uint32_t bytes, uint8_t kind) {
        const uint32_t c = cost[from] + bytes;
        if (c < cost[from + n]) {
            cost[from + n] = c;
            codeKind[from + n] = kind;
            codeLength[from + n] = uint8_t(n);
        }
    };
    for (size_t i = 0; i < count; ++i) {
        const size_t left = count - i;
        for (size_t n = 1, m = std::min<size_t>(63, left); n <= m; ++n) relax(i, n, 1 + 3 * uint32_t(n), kLiteral);
        // The longest run is never worse than a shorter one: the pixels it
        // takes over would only make the following code longer.
        relax(i, std::min<size_t>(64, same[i]), 4, kRun);
        for (size_t n = 1, m = std::min<size_t>(63, deltas[i]); n <= m; ++n) relax(i, n, 1 + 2 * uint32_t(n), kDelta);
    }
    // Walk back from the end to recover the codes, then write them in order.
    std::vector<std::pair<size_t, size_t>> codes;  // (start, end position)
    for (size_t end = count; end > 0; end -= codeLength[end]) codes.push_back({end - codeLength[end], end});
    std::reverse(codes.begin(), codes.end());
    byteio::Writer w(out);
    for (auto [start, end] : codes) {
        const size_t n = end - start;
        switch (codeKind[end]) {
            case kLiteral:
                w.U8(uint8_t(n));
                for (size_t i = start; i < end; ++i) {
                    w.U8(uint8_t(pixels[i]));
                    w.U8(uint8_t(pixels[i] >> 8));
                    w.U8(uint8_t(pixels[i] >> 16));
                }
                break;
            case kRun:
                w.U8(uint8_t(0x40 | (n - 1)));
                w.U8(uint8_t(pixels[start]));
                w.U8(uint8_t(pixels[start] >> 8));
                w.U8(uint8_t(pixels[start] >> 16));
                break;
            case kDelta:
                w.U8(uint8_t(0x80 | n));
                for (size_t i = start; i < end; ++i) w.U16(uint16_t(DeltaWord(pixels[i - 1], pixels[i])));
                break;
        }
    }
}

}  // namespace

std::vector<uint8_t> Encode(const uint32_t* pixels, size_t count) {
    Trace("sgd::Encode");
    std::vector<uint8_t> alpha, colour, out;
    EncodeAlpha(pixels, count, alpha);
    EncodeColour(pixels, count, colour);
    byteio::Writer w(out);
    w.U32(uint32_t(alpha.size()));
    w.Bytes(alpha);
    w.U32(uint32_t(colour.size()));
    w.Bytes(colour);
    return out;
}

}  // namespace sgd
