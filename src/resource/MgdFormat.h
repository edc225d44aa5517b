#pragma once
// Layout of MGD picture files: a 96-byte header, the pixel data (raw, SGD or
// PNG), then the sprite element block. Shared by the reader (CDIBSprite) and
// the tools that write pictures.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mgd {

constexpr size_t kHeaderSize = 96;
constexpr size_t kFormatOffset = 6;
constexpr size_t kWidthOffset = 12;
constexpr size_t kHeightOffset = 14;
constexpr size_t kEncodingOffset = 24;
constexpr size_t kDataSizeOffset = 92;
constexpr size_t kElementBlockSkip = 8;  // unused bytes before count and K

enum Encoding : uint16_t { kRaw = 0, kSgd = 1, kPng = 2 };

// One sprite element: a source rectangle and two further values.
struct Element {
    int16_t x = 0, y = 0, w = 0, h = 0, a = 0, b = 0;
    bool operator==(const Element&) const = default;
};

// The pixel data of a BGRA picture (0xAARRGGBB values) in one encoding; false
// if the encoding is unknown or encoding failed.
bool EncodePixels(Encoding encoding, const uint32_t* pixels, int width, int height,
                  std::vector<uint8_t>& data);

// A whole MGD file. valuesPerElement is 4 or 6; with 4 the values a and b are
// not stored.
std::vector<uint8_t> BuildFile(int width, int height, Encoding encoding, std::span<const uint8_t> data,
                               std::span<const Element> elements, int valuesPerElement);

}  // namespace mgd
