/*
 * Encodes a PNG into an MGD picture file. The PNG is decoded to RGBA and its size checked, and the
 * sprite elements are taken from a parsed element list or, without one, from a single element
 * covering the whole picture. The pixels are then repacked into 32-bit values and encoded with
 * mgd::EncodePixels. The number of values per element, 4 or 6, goes with the elements into
 * mgd::BuildFile.
 */
#include "gamebuild/PictureEncode.h"

#include <sstream>

#include "resource/DIBSprite.h"
#include "resource/Png.h"

namespace gamebuild {

bool ParseElements(const std::string& name, const std::string& text, std::vector<mgd::Element>& elements, int& k,
                   std::string& error) {
    std::istringstream in(text);
    // k stays 4 unless some line gives six values; then it becomes 6 for the whole list.
    k = 4;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        std::vector<long> values;
        long v;
        while (fields >> v) values.push_back(v);
        fields.clear();
        std::string extra;
        // "1 2 3 4" and "1 2 3 4 5 6" are accepted, but "1 2 3 4 5" and "1 2 3 4 x" are not.
        if ((values.size() != 4 && values.size() != 6) || (fields >> extra)) {
            error = name + ":" + std::to_string(number) + ": expected \"x y w h [a b]\"";
            return false;
        }
        for (long value : values)
            if (value < -32768 || value > 32767) {
                error = name + ":" + std::to_string(number) + ": value out of the 16-bit range";
                return false;
            }
        mgd::Element e;
        e.x = int16_t(values[0]);
        e.y = int16_t(values[1]);
        e.w = int16_t(values[2]);
        e.h = int16_t(values[3]);
        if (values.size() == 6) {
            e.a = int16_t(values[4]);
            e.b = int16_t(values[5]);
            k = 6;
        }
        elements.push_back(e);
    }
    // The element count is limited to 65535, because anything larger cannot be held in 16 bits.
    if (elements.size() > 0xFFFF) {
        error = name + ": more than 65535 elements";
        return false;
    }
    return true;
}

bool EncodePicture(const std::string& name, std::span<const uint8_t> png, mgd::Encoding encoding,
                   const std::string& elementsName, const std::string& elementsText, std::vector<uint8_t>& out,
                   std::string& error) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!pngio::DecodeRGBA(png, width, height, rgba)) {
        error = name + " is not a readable PNG";
        return false;
    }
    // Sides up to 0x7FFF fit the int16_t width and height of an element. The pixel count is also
    // checked against CDIBSprite::kMaxPixels.
    if (width > 0x7FFF || height > 0x7FFF || int64_t(width) * height > CDIBSprite::kMaxPixels) {
        error = name + " is too large for a picture (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    std::vector<mgd::Element> elements;
    int k = 4;
    if (!elementsName.empty()) {
        if (!ParseElements(elementsName, elementsText, elements, k, error)) return false;
    } else {
        // Without a list, one element covers the picture: x and y are 0, w and h are the picture's
        // size, and a and b are 0.
        elements.push_back({0, 0, int16_t(width), int16_t(height), 0, 0});
    }
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        // R=0x11, G=0x22, B=0x33, A=0xFF is packed as 0xFF112233: blue in the low byte, then
        // green, red, and alpha at the top.
        pixels[i] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 24);
    }
    std::vector<uint8_t> data;
    if (!mgd::EncodePixels(encoding, pixels.data(), width, height, data)) {
        error = "cannot encode " + name;
        return false;
    }
    out = mgd::BuildFile(width, height, encoding, data, elements, k);
    return true;
}

}  // namespace gamebuild
