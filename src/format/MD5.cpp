/*
 * Computes MD5 digests incrementally. Init sets the four state words, and Update collects input
 * into 64-byte blocks and hands each full block to Transform. Final feeds the padding and bit
 * length through Update itself, so the last blocks take the same path, then writes out the state
 * bytes. Calc and GetMD5 wrap one object for a single input, and ToHex turns a digest into
 * lower-case hexadecimal.
 */
#include "format/MD5.h"

#include <algorithm>

#include "base/Trace.h"

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Rotation amount for each of the 64 steps, read as kShift[i] by Transform; four amounts repeat
// within each quarter.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// n is always one of the kShift values, between 4 and 23, so neither shift reaches 32.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMD5::CMD5() {
    Trace("CMD5::CMD5");
    Init();
}

void CMD5::Init() {
    Trace("CMD5::Init");
    mState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    mBitCount = 0;
    mBuffered = 0;
}

void CMD5::Transform(const uint8_t* block) {
    uint32_t x[16];
    // Words are built from bytes least significant first, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    // Each quarter of 16 steps has its own mixing function and its own order of message words;
    // step 17, for example, reads word (5*17+1)&15 = 6.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        // The four working words rotate one place per step, and only b receives the newly mixed
        // value.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
}

void CMD5::Update(std::span<const uint8_t> data) {
    Trace("CMD5::Update");
    // The length is counted in bits before any buffering, as the padding needs it.
    mBitCount += uint64_t(data.size()) * 8;
    size_t pos = 0;
    // Bytes left from an earlier call are topped up to a full block first; if this call cannot
    // fill that block, everything stays buffered and nothing is hashed.
    if (mBuffered > 0) {
        const size_t take = std::min(data.size(), mBuffer.size() - mBuffered);
        std::copy_n(data.data(), take, mBuffer.data() + mBuffered);
        mBuffered += take;
        pos = take;
        if (mBuffered < mBuffer.size()) return;
        Transform(mBuffer.data());
        mBuffered = 0;
    }
    // The remaining whole blocks are hashed straight from the caller's data, and a tail under 64
    // bytes waits in mBuffer.
    for (; data.size() - pos >= 64; pos += 64) Transform(data.data() + pos);
    std::copy(data.begin() + pos, data.end(), mBuffer.begin());
    mBuffered = data.size() - pos;
}

void CMD5::Update(std::string_view text) {
    Trace("CMD5::Update");
    Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

CMD5::Digest CMD5::Final() {
    Trace("CMD5::Final");
    // The length is captured before the padding's own Update adds to mBitCount.
    const uint64_t bits = mBitCount;
    // Padding: one 1 bit, zeros up to 56 bytes mod 64, then the bit length.
    uint8_t pad[72] = {0x80};
    // The padding ends exactly on a block boundary. With 10 bytes buffered it is 46 bytes plus the
    // 8-byte length, making 64. With 60 buffered there is no room, so 60 padding bytes plus 8
    // reach 128.
    const size_t padLen = (mBuffered < 56) ? 56 - mBuffered : 120 - mBuffered;
    for (int i = 0; i < 8; ++i) pad[padLen + i] = uint8_t(bits >> (8 * i));
    Update(std::span<const uint8_t>(pad, padLen + 8));
    Digest out;
    // Each state word is written low byte first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = uint8_t(mState[i] >> (8 * j));
    return out;
}

CMD5::Digest CMD5::Calc(std::span<const uint8_t> data) {
    Trace("CMD5::Calc");
    CMD5 md5;
    md5.Update(data);
    return md5.Final();
}

std::string CMD5::GetMD5(std::string_view text) {
    Trace("CMD5::GetMD5");
    CMD5 md5;
    md5.Update(text);
    return ToHex(md5.Final());
}

std::string CMD5::ToHex(const Digest& digest) {
    Trace("CMD5::ToHex");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s(32, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // The high half of each byte comes first, so byte 0x3c gives "3c".
        s[i * 2] = kHex[digest[i] >> 4];
        s[i * 2 + 1] = kHex[digest[i] & 15];
    }
    return s;
}
