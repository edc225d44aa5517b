/*
 * Keeps the scramble key for the run and applies the block scramble with it: each 32-byte block is
 * exclusive-ored with the hexadecimal MD5 text of the key followed by the block number.
 */
#include "format/Scramble.h"

#include <algorithm>

#include "format/MD5.h"
#include "base/Trace.h"

namespace {
std::string& KeyStore() {
    // The key starts as the default on first use and lives for the rest of the run.
    static std::string key(kScrambleKeyDefault);
    return key;
}
}  // namespace

const std::string& GetScrambleKey() {
    Trace("GetScrambleKey");
    return KeyStore();
}

void SetScrambleKey(std::string_view key) {
    Trace("SetScrambleKey");
    KeyStore() = key.empty() ? std::string(kScrambleKeyDefault) : std::string(key);
}

void ScrambleBlocks(std::span<uint8_t> data, std::string_view key) {
    Trace("ScrambleBlocks");
    std::string text(key);
    const size_t keyLen = text.size();
    for (size_t start = 0, block = 0; start < data.size(); start += 32, ++block) {
        // The key prefix is kept and only the number changes: block 12 hashes the key followed by
        // "12".
        text.resize(keyLen);
        text += std::to_string(block);
        const std::string hex = CMD5::GetMD5(text);
        // A short last block uses only the first bytes of its digest text.
        const size_t n = std::min<size_t>(32, data.size() - start);
        for (size_t j = 0; j < n; ++j) data[start + j] ^= uint8_t(hex[j]);
    }
}
