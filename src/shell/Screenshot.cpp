/*
 * Turns a 32-bit pixel array into a PNG. EncodeScreenshotPng drives libpng with a write callback
 * that appends to a byte vector, and WriteScreenshotPng writes those bytes with one atomic file
 * write. libpng reports errors by longjmp to the setjmp in the encoder, which frees its structures
 * and returns false.
 */
#include "shell/Screenshot.h"

#include <png.h>

#include <csetjmp>

#include "base/Trace.h"
#include "platform/File.h"

namespace {
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}
}  // namespace

bool EncodeScreenshotPng(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    Trace("EncodeScreenshotPng");
    if (!pixels || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(size_t(width) * 4);
    out.clear();
    // Set after both structures exist and before the first libpng call that can fail, so a later
    // libpng error resumes here. Without info, only the write struct is destroyed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            // Red comes from bits 16-23, green from 8-15 and blue from 0-7; the top byte is
            // ignored. For 0x00FF8040 the row gets the bytes FF 80 40 FF.
            row[size_t(x) * 4 + 0] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteScreenshotPng(const std::string& path, const uint32_t* pixels, int width, int height) {
    Trace("WriteScreenshotPng");
    std::vector<uint8_t> data;
    if (!EncodeScreenshotPng(pixels, width, height, data)) return false;
    return plat::WriteFileAtomic(path, data);
}
