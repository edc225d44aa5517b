#pragma once
// MD5 message digest (RFC 1321). Used for the save signature and for the
// block scrambling of compiled scenario files and saved scene states; the
// text form is 32 lower-case hexadecimal characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CMD5 {
public:
    using Digest = std::array<uint8_t, 16>;

    CMD5();
    // Starts a new digest.
    void Init();
    // Adds bytes; may be called any number of times.
    void Update(std::span<const uint8_t> data);
    void Update(std::string_view text);
    // Ends the digest; Init must be called before the object is used again.
    Digest Final();

    // One-shot helpers.
    static Digest Calc(std::span<const uint8_t> data);
    // The digest of `text` as 32 lower-case hexadecimal characters.
    static std::string GetMD5(std::string_view text);
    static std::string ToHex(const Digest& digest);

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> mState {};
    uint64_t mBitCount = 0;
    std::array<uint8_t, 64> mBuffer {};
    size_t mBuffered = 0;
};
