/*
 * Reads and writes PNG streams held in memory through libpng. Each function creates a libpng
 * struct with OnError and OnWarning, then calls setjmp. OnError longjmps back to that point, so
 * both libpng failures and the function's own checks raised with png_error end in one cleanup that
 * destroys the structs and returns false. Reads pull bytes through ReadFromMemory over a
 * MemoryReader cursor, and writes append to the caller's vector through WriteToVector.
 */
#include "resource/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "base/Trace.h"

namespace pngio {

namespace {

// The largest side a picture may have; libpng refuses larger headers before
// allocating anything.
constexpr png_uint_32 kMaxSide = 65535;

// pos counts the bytes handed to libpng so far. It never exceeds size, and DecodeToSurface reports
// it as the bytes used.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The request is compared with the bytes left (size - pos), which cannot overflow. With size
    // 100, pos 96 and count 8, 8 > 4 raises an error, and png_error does not return, so the memcpy
    // never runs past the end.
    if (!reader || count > reader->size - reader->pos) png_error(png, "read past the end of the stream");
    std::memcpy(out, reader->data + reader->pos, count);
    reader->pos += count;
}

void OnError(png_structp png, png_const_charp message) {
    Trace("pngio::OnError");
    Trace(message);
    // The error handler must not return to libpng. It jumps to the setjmp of whichever function is
    // decoding or encoding.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp message) {
    Trace("pngio::OnWarning");
    // Warnings are only traced, and libpng carries on.
    Trace(message);
}

void WriteToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Each chunk libpng writes is appended, so the stream grows in the vector that EncodeRGBA
    // cleared first.
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered, because every write already lands in the vector.
void FlushNothing(png_structp) {}

}  // namespace

bool DecodeToSurface(std::span<const uint8_t> data, uint32_t* pixels, int width, int height,
                     size_t& used) {
    Trace("pngio::DecodeToSurface");
    used = 0;
    if (!pixels || width <= 0 || height <= 0) return false;
    // Anything without the 8-byte PNG signature is refused before any libpng struct is created.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data.data(), data.size(), 0};
    // Every later png_error lands here with a nonzero result, and the function frees both structs
    // before failing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The limits make png_read_info fail on a header with a larger side, before any row buffer
    // exists.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    // The surface size is fixed by the caller. A stream of another size therefore fails instead of
    // writing rows outside the surface.
    if (colourType == PNG_COLOR_TYPE_PALETTE || w != png_uint_32(width) || h != png_uint_32(height))
        png_error(png, "unusable picture");
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    // Without an alpha channel the fourth byte is 0, as the pictures expect.
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0, PNG_FILLER_AFTER);
    // Together with the steps above, this produces 8-bit samples in the byte order B, G, R, A,
    // whatever the source depth or colour type.
    png_set_bgr(png);
    // An Adam7 picture needs every row read once in each of its 7 passes; a non-interlaced picture
    // has 1 pass.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Each png_read_row must fill exactly one surface row, for example 400 bytes for width 100.
    // Any format the transforms do not bring to 4 bytes per pixel fails here.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels + size_t(y) * size_t(width)), nullptr);
    png_read_end(png, nullptr);
    // After png_read_end, pos is just past the last chunk, so callers can find data stored after
    // the stream.
    used = reader.pos;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool DecodeRGBA(std::span<const uint8_t> data, int& width, int& height, std::vector<uint8_t>& rgba) {
    Trace("pngio::DecodeRGBA");
    width = height = 0;
    rgba.clear();
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data.data(), data.size(), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        rgba.clear();
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
    // The cap of 2^28 pixels bounds the RGBA buffer at 2^30 bytes (1 GiB), checked before it is
    // allocated.
    if (uint64_t(w) * h > (uint64_t(1) << 28)) png_error(png, "picture too large");
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (depth == 16) png_set_strip_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // no effect when alpha exists
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size must be w × 4 after the transforms, or the rows would not fit the buffer sized
    // below.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row size");
    rgba.resize(size_t(w) * h * 4);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, rgba.data() + size_t(y) * w * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Width and height are set only on success; every failure leaves them 0 with rgba empty.
    width = int(w);
    height = int(h);
    return true;
}

bool EncodeRGBA(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
    Trace("pngio::EncodeRGBA");
    out.clear();
    if (!rgba || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Clearing drops any partial stream already appended.
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    // Level 9 is zlib's strongest compression, trading time for size.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * size_t(width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace pngio
