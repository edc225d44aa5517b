#pragma once
// Little-endian readers and writers for file records. Records are always read
// field by field from a byte buffer, never by casting structs onto bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace byteio {

inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t S16(const uint8_t* p) { return int16_t(U16(p)); }
inline uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }
inline uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32); }

inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Appending writer over a growing byte vector.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : mOut(out) {}
    void U8(uint8_t v) { mOut.push_back(v); }
    void U16(uint16_t v) { Put16(Grow(2), v); }
    void U32(uint32_t v) { Put32(Grow(4), v); }
    void U64(uint64_t v) { Put64(Grow(8), v); }
    void Bytes(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
    }
    void Zeros(size_t n) { mOut.resize(mOut.size() + n, 0); }
    size_t Size() const { return mOut.size(); }

private:
    uint8_t* Grow(size_t n) {
        mOut.resize(mOut.size() + n);
        return mOut.data() + mOut.size() - n;
    }
    std::vector<uint8_t>& mOut;
};

// Bounds-checked cursor over a byte block: every read states its size first
// and fails instead of running past the end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : mData(data) {}
    size_t Pos() const { return mPos; }
    size_t Left() const { return mData.size() - mPos; }
    bool Has(size_t n) const { return n <= Left(); }
    // Pointer to the next n bytes and advances, or null if fewer are left.
    const uint8_t* Take(size_t n) {
        if (!Has(n)) return nullptr;
        const uint8_t* p = mData.data() + mPos;
        mPos += n;
        return p;
    }
    bool ReadU16(uint16_t& v) {
        const uint8_t* p = Take(2);
        if (!p) return false;
        v = byteio::U16(p);
        return true;
    }
    bool ReadU32(uint32_t& v) {
        const uint8_t* p = Take(4);
        if (!p) return false;
        v = byteio::U32(p);
        return true;
    }

private:
    std::span<const uint8_t> mData;
    size_t mPos = 0;
};

}  // namespace byteio
