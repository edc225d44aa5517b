/*
 * Builds MGD picture files from 0xAARRGGBB pixels. EncodePixels turns the pixels into the data of
 * one encoding, and BuildFile wraps that data in the 96-byte header followed by the sprite element
 * block. The data's byte count goes into the header, so callers encode first and then build.
 */
#include "resource/MgdFormat.h"

#include <cstring>

#include "base/ByteIO.h"
#include "resource/Png.h"
#include "resource/Sgd.h"
#include "base/Trace.h"

namespace mgd {

bool EncodePixels(Encoding encoding, const uint32_t* pixels, int width, int height,
                  std::vector<uint8_t>& data) {
    Trace("mgd::EncodePixels");
    data.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    // The pixel count is computed in size_t so large sides cannot overflow int: 40000 × 40000 is
    // 1.6e9, which fits, but 50000 × 50000 does not.
    const size_t count = size_t(width) * size_t(height);
    switch (encoding) {
        case kRaw:
            data.resize(count * 4);
            for (size_t i = 0; i < count; ++i) byteio::Put32(data.data() + i * 4, pixels[i]);
            return true;
        case kSgd: data = sgd::Encode(pixels, count); return true;
        case kPng: {
            // Always with an alpha channel: a stream without one reads back as
            // alpha 0 everywhere.
            std::vector<uint8_t> rgba(count * 4);
            for (size_t i = 0; i < count; ++i) {
                const uint32_t p = pixels[i];
                // The pixel is split into the R, G, B, A byte order the PNG writer expects:
                // 0x80FF0010 gives R 0xFF, G 0x00, B 0x10, A 0x80.
                rgba[i * 4 + 0] = uint8_t(p >> 16);
                rgba[i * 4 + 1] = uint8_t(p >> 8);
                rgba[i * 4 + 2] = uint8_t(p);
                rgba[i * 4 + 3] = uint8_t(p >> 24);
            }
            return pngio::EncodeRGBA(rgba.data(), width, height, data);
        }
    }
    // Reached only for an encoding value outside the enum.
    return false;
}

std::vector<uint8_t> BuildFile(int width, int height, Encoding encoding, std::span<const uint8_t> data,
                               std::span<const Element> elements, int valuesPerElement) {
    Trace("mgd::BuildFile");
    // The header starts zero-filled, so every field not written below stays 0.
    std::vector<uint8_t> out(kHeaderSize, 0);
    std::memcpy(out.data(), "MGD ", 4);
    byteio::Put16(out.data() + 4, uint16_t(kHeaderSize));
    byteio::Put16(out.data() + kFormatOffset, 1);
    // The header holds each side in 16 bits, so only sides up to 65535 are stored unchanged.
    byteio::Put16(out.data() + kWidthOffset, uint16_t(width));
    byteio::Put16(out.data() + kHeightOffset, uint16_t(height));
    byteio::Put16(out.data() + kEncodingOffset, encoding);
    byteio::Put32(out.data() + kDataSizeOffset, uint32_t(data.size()));
    byteio::Writer w(out);
    w.Bytes(data);
    w.Zeros(kElementBlockSkip);
    // The element count and the values per element are each stored in 16 bits, ahead of the
    // elements.
    w.U16(uint16_t(elements.size()));
    w.U16(uint16_t(valuesPerElement));
    for (const Element& e : elements) {
        const int16_t values[6] = {e.x, e.y, e.w, e.h, e.a, e.b};
        // Values are written in the order x, y, w, h, a, b. With 4 values per element a and b are
        // dropped; with 8, each element gets two extra zero words.
        for (int i = 0; i < valuesPerElement && i < 6; ++i) w.U16(uint16_t(values[i]));
        for (int i = 6; i < valuesPerElement; ++i) w.U16(0);
    }
    return out;
}

}  // namespace mgd
