/*
 * Turns GameConfig and SelItem into their fixed byte layouts and back. Each Write zeroes the whole
 * record first, so unused bytes (byte 19 of the configuration, bytes 161 to 163 of an item) are
 * written as 0. GameConfig::Read narrows the numbers to their ranges, and SelItem::Read forces
 * both names to end in NUL.
 */
#include "save/SaveRecords.h"

#include <algorithm>
#include <cstring>

#include "base/ByteIO.h"
#include "base/Trace.h"

namespace {
// The 0..255 range of every speed and volume.
int32_t Clamp255(int32_t v) { return std::clamp<int32_t>(v, 0, 255); }
}  // namespace

void GameConfig::Write(uint8_t* p) const {
    Trace("GameConfig::Write");
    std::memset(p, 0, kSize);
    // Written as 32 bits; Read takes only the byte at 0.
    byteio::Put32(p + 0, fullScreen);
    byteio::Put32(p + 4, uint32_t(skipMode));
    byteio::Put32(p + 8, uint32_t(textSpeed));
    byteio::Put32(p + 12, uint32_t(autoSpeed));
    p[16] = bgmOn;
    p[17] = seOn;
    p[18] = voiceOn;
    byteio::Put32(p + 20, uint32_t(bgmVolume));
    byteio::Put32(p + 24, uint32_t(seVolume));
    byteio::Put32(p + 28, uint32_t(voiceVolume));
}

void GameConfig::Read(const uint8_t* p) {
    Trace("GameConfig::Read");
    fullScreen = p[0];
    // Any nonzero skip mode becomes 1.
    skipMode = byteio::S32(p + 4) != 0 ? 1 : 0;
    textSpeed = Clamp255(byteio::S32(p + 8));
    autoSpeed = Clamp255(byteio::S32(p + 12));
    bgmOn = p[16];
    seOn = p[17];
    voiceOn = p[18];
    bgmVolume = Clamp255(byteio::S32(p + 20));
    seVolume = Clamp255(byteio::S32(p + 24));
    voiceVolume = Clamp255(byteio::S32(p + 28));
}

void SelItem::Write(uint8_t* p) const {
    Trace("SelItem::Write");
    std::memset(p, 0, kSize);
    std::memcpy(p, partsName.data(), kNameSize);
    // Five parts at 64..83, right after the name.
    for (size_t i = 0; i < parts.size(); ++i) byteio::Put32(p + 64 + 4 * i, uint32_t(parts[i]));
    std::memcpy(p + 84, hitName.data(), kNameSize);
    byteio::Put32(p + 148, uint32_t(region));
    byteio::Put32(p + 152, uint32_t(x));
    byteio::Put32(p + 156, uint32_t(y));
    p[160] = enabled;
    for (size_t i = 0; i < nav.size(); ++i) byteio::Put32(p + 164 + 4 * i, uint32_t(nav[i]));
}

void SelItem::Read(const uint8_t* p) {
    Trace("SelItem::Read");
    std::memcpy(partsName.data(), p, kNameSize);
    // A name without NUL in the file is cut to 63 bytes.
    partsName.back() = '\0';
    for (size_t i = 0; i < parts.size(); ++i) parts[i] = byteio::S32(p + 64 + 4 * i);
    std::memcpy(hitName.data(), p + 84, kNameSize);
    hitName.back() = '\0';
    region = byteio::S32(p + 148);
    x = byteio::S32(p + 152);
    y = byteio::S32(p + 156);
    enabled = p[160];
    for (size_t i = 0; i < nav.size(); ++i) nav[i] = byteio::S32(p + 164 + 4 * i);
}

// The file record sizes the layouts are built on.
static_assert(GameConfig::kSize == 32);
static_assert(SelItem::kSize == 64 + 20 + 64 + 4 + 4 + 4 + 4 + 20);
