/*
 * Reads cursor and icon files, and RIFF "ACON" animated cursors, into a CursorImage of top-down
 * 0xAARRGGBB pixels. It also builds single-image cursor files and animated ones. Parse hands RIFF
 * input to ParseAnimated, which finds the first "icon" chunk and reads it as a directory.
 * ParseDirectory picks one record and decodes it either as PNG or as a bitmap with an AND mask.
 * The decoders and Build agree on the pixel layout and on the kMaxSide limit.
 */
#include "resource/CursorFile.h"

#include <algorithm>

#include "base/ByteIO.h"
#include "base/Trace.h"
#include "resource/Png.h"

namespace cursorfile {
namespace {

// These are the sizes of the directory header, each directory record and the bitmap information
// header; type 1 is an icon directory and type 2 a cursor.
constexpr size_t kDirHeader = 6, kDirEntry = 16, kInfoHeader = 40;
constexpr uint16_t kTypeIcon = 1, kTypeCursor = 2;

struct Entry {
    int32_t width, height, hotX, hotY, bits;
    uint32_t size, offset;
};

// Bytes of one bitmap row of `width` pixels at `bits` per pixel, padded to 4.
uint64_t RowBytes(int32_t width, int32_t bits) { return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4; }

bool DecodePng(std::span<const uint8_t> data, CursorImage& out) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The hotspot is not set here; ParseDirectory sets it.
    if (!pngio::DecodeRGBA(data, w, h, rgba) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Alpha moves to the top byte: RGBA bytes 0A 14 1E FF become 0xFF0A141E.
        out.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

// A bitmap image: information header, palette (up to 8 bits), colour rows
// and the AND mask, both bottom-up. The header's height counts both halves.
bool DecodeBitmap(std::span<const uint8_t> data, CursorImage& out) {
    if (data.size() < kInfoHeader) return false;
    const uint8_t* p = data.data();
    const uint32_t headerSize = byteio::U32(p);
    const int32_t width = byteio::S32(p + 4), height2 = byteio::S32(p + 8);
    const uint16_t planes = byteio::U16(p + 12), bits = byteio::U16(p + 14);
    const uint32_t compression = byteio::U32(p + 16), usedColours = byteio::U32(p + 32);
    // Only uncompressed single-plane bitmaps are read. The header may be longer than 40 bytes, and
    // the palette starts where it ends.
    if (headerSize < kInfoHeader || headerSize > data.size() || planes != 1 || compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // The stored height counts the colour and mask halves, so it must be even: 64 for a 32×32
    // cursor.
    if (width < 1 || width > kMaxSide || height2 < 2 || height2 % 2 != 0 || height2 / 2 > kMaxSide) return false;
    const int32_t height = height2 / 2;
    uint64_t colours = 0;
    if (bits <= 8) {
        // A count of 0 means the full palette for the depth: 2, 16 or 256 entries of 4 bytes.
        colours = usedColours ? usedColours : (1u << bits);
        if (colours > (1u << bits)) return false;
    }
    const uint64_t paletteAt = headerSize, colourAt = paletteAt + colours * 4;
    const uint64_t colourRow = RowBytes(width, bits), maskRow = RowBytes(width, 1);
    const uint64_t maskAt = colourAt + colourRow * uint64_t(height);
    // Example: 32×32 at 4 bits with a 40-byte header needs a 64-byte palette, 16·32 colour bytes
    // and 4·32 mask bytes, 744 bytes in all. Every read below stays inside this bound.
    if (maskAt + maskRow * uint64_t(height) > data.size()) return false;

    // 32-bit pictures carry their own alpha when any pixel has some; the mask
    // decides only for those without.
    bool ownAlpha = false;
    if (bits == 32)
        for (int32_t y = 0; y < height && !ownAlpha; ++y)
            for (int32_t x = 0; x < width && !ownAlpha; ++x)
                ownAlpha = p[colourAt + colourRow * uint64_t(y) + size_t(x) * 4 + 3] != 0;

    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        // Both halves are stored bottom-up, so picture row y reads stored row height-1-y.
        const uint8_t* row = p + colourAt + colourRow * uint64_t(height - 1 - y);
        const uint8_t* mask = p + maskAt + maskRow * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t& px = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (bits == 32 && ownAlpha) {
                px = byteio::U32(row + size_t(x) * 4);
                continue;
            }
            uint32_t c = 0;
            if (bits == 32) {
                c = byteio::U32(row + size_t(x) * 4) & 0xFFFFFFu;
            } else if (bits == 24) {
                const uint8_t* q = row + size_t(x) * 3;
                c = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
            } else {
                const uint32_t bit = uint32_t(x) * bits;
                // Packed pixels fill each byte from its high bit. At 4 bits, x = 3 is bit 12: byte
                // 1, shift 0, the low nibble. An index past the palette rejects the whole image.
                const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours) return false;
                c = byteio::U32(p + paletteAt + index * 4) & 0xFFFFFFu;
            }
            // A set mask bit marks a transparent pixel; the mask bits are also taken high bit
            // first.
            const bool masked = (mask[x / 8] >> (7 - x % 8)) & 1;
            // A masked pixel with colour inverts the screen under it; it is
            // shown as an opaque black pixel, the usual outline of such cursors.
            px = !masked ? 0xFF000000u | c : c ? 0xFF000000u : 0;
        }
    }
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool ParseDirectory(std::span<const uint8_t> file, CursorImage& out) {
    if (file.size() < kDirHeader) return false;
    const uint8_t* p = file.data();
    const uint16_t type = byteio::U16(p + 2), count = byteio::U16(p + 4);
    // The reserved first word must be 0, and an empty directory is refused.
    if (byteio::U16(p) != 0 || (type != kTypeCursor && type != kTypeIcon) || count == 0) return false;
    if (kDirHeader + uint64_t(count) * kDirEntry > file.size()) return false;
    // The entry with the most colours, then the largest; the colour depth of
    // a cursor entry is read from its image header.
    bool found = false;
    Entry best {};
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = p + kDirHeader + size_t(i) * kDirEntry;
        // A width or height byte of 0 stands for 256. Only cursor records hold a hotspot there, so
        // icons keep 0,0.
        Entry c {e[0] ? e[0] : 256, e[1] ? e[1] : 256, 0, 0, 0, byteio::U32(e + 8), byteio::U32(e + 12)};
        if (type == kTypeCursor) {
            c.hotX = byteio::U16(e + 4);
            c.hotY = byteio::U16(e + 6);
        }
        // Records pointing outside the file, or shorter than 8 bytes, are skipped rather than
        // failing. The offset is checked first so that the size test cannot overflow.
        if (c.offset > file.size() || c.size > file.size() - c.offset || c.size < 8) continue;
        const uint8_t* img = p + c.offset;
        const bool png = img[0] == 0x89 && img[1] == 'P' && img[2] == 'N' && img[3] == 'G';
        // A bitmap's depth is read from its own header (0 if the header is too short, which ranks
        // lowest), and a PNG counts as 32 bits.
        c.bits = png ? 32 : (c.size >= kInfoHeader ? byteio::U16(img + 14) : 0);
        // Depth ranks before area: a 32-bit 16×16 beats a 4-bit 32×32. Among equals, the first
        // record stays.
        if (!found || c.bits > best.bits || (c.bits == best.bits && c.width * c.height > best.width * best.height)) {
            best = c;
            found = true;
        }
    }
    if (!found) return false;
    const std::span<const uint8_t> image = file.subspan(best.offset, best.size);
    CursorImage decoded;
    // Only two signature bytes are tested here; a false match simply fails in DecodePng.
    const bool png = image[0] == 0x89 && image[1] == 'P';
    if (!(png ? DecodePng(image, decoded) : DecodeBitmap(image, decoded))) return false;
    // The record's hotspot is clamped into the decoded picture, whose size may differ from the
    // record's bytes.
    decoded.hotX = std::clamp(best.hotX, 0, decoded.width - 1);
    decoded.hotY = std::clamp(best.hotY, 0, decoded.height - 1);
    out = std::move(decoded);
    return true;
}

bool Tag(const uint8_t* p, const char* tag) { return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3]; }

// RIFF "ACON": the first "icon" chunk inside the "fram" list is a whole
// cursor file.
bool ParseAnimated(std::span<const uint8_t> file, CursorImage& out) {
    if (file.size() < 12) return false;
    // The RIFF size counts bytes after the first 8 and is cut to the file. Chunks are padded to
    // even lengths, hence the `size & 1` steps.
    const uint64_t riffEnd = std::min<uint64_t>(file.size(), 8 + uint64_t(byteio::U32(file.data() + 4)));
    uint64_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint8_t* chunk = file.data() + at;
        const uint64_t size = byteio::U32(chunk + 4);
        if (at + 8 + size > riffEnd) return false;
        // Only the first "fram" list is searched; without an "icon" chunk in it, parsing fails.
        if (Tag(chunk, "LIST") && size >= 4 && Tag(chunk + 8, "fram")) {
            uint64_t in = at + 12;
            const uint64_t end = at + 8 + size;
            while (in + 8 <= end) {
                const uint8_t* sub = file.data() + in;
                const uint64_t subSize = byteio::U32(sub + 4);
                if (in + 8 + subSize > end) return false;
                // The chunk's payload is a whole cursor file, so its offsets are relative to the
                // chunk.
                if (Tag(sub, "icon")) return ParseDirectory(file.subspan(size_t(in + 8), size_t(subSize)), out);
                in += 8 + subSize + (subSize & 1);
            }
            return false;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace

std::vector<uint8_t> Build(const CursorImage& image, int bits) {
    Trace("cursorfile::Build");
    const int32_t w = image.width, h = image.height;
    // Only 1-bit and 32-bit output is produced; bad input gives an empty vector.
    if ((bits != 1 && bits != 32) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide ||
        image.pixels.size() != size_t(w) * size_t(h))
        return {};
    const uint32_t colours = bits == 1 ? 2 : 0;
    const uint64_t colourRow = RowBytes(w, bits), maskRow = RowBytes(w, 1);
    // Example: 32×32 at 32 bits gives 40 + (128 + 4)·32 = 4264 bytes; at 1 bit it gives 40 + 8 +
    // (4 + 4)·32 = 304.
    const uint32_t imageSize =
        uint32_t(kInfoHeader + colours * 4 + (colourRow + maskRow) * uint64_t(h));
    std::vector<uint8_t> f(kDirHeader + kDirEntry + imageSize, 0);
    uint8_t* p = f.data();
    byteio::Put16(p + 2, kTypeCursor);
    byteio::Put16(p + 4, 1);
    uint8_t* e = p + kDirHeader;
    // 256 is written as 0, as ParseDirectory reads it back.
    e[0] = uint8_t(w == 256 ? 0 : w);
    e[1] = uint8_t(h == 256 ? 0 : h);
    e[2] = uint8_t(colours);
    byteio::Put16(e + 4, uint16_t(image.hotX));
    byteio::Put16(e + 6, uint16_t(image.hotY));
    byteio::Put32(e + 8, imageSize);
    byteio::Put32(e + 12, uint32_t(kDirHeader + kDirEntry));
    uint8_t* b = p + kDirHeader + kDirEntry;
    byteio::Put32(b, kInfoHeader);
    byteio::Put32(b + 4, uint32_t(w));
    // The height is doubled for the colour and mask halves, as DecodeBitmap expects.
    byteio::Put32(b + 8, uint32_t(h * 2));
    byteio::Put16(b + 12, 1);
    byteio::Put16(b + 14, uint16_t(bits));
    byteio::Put32(b + 20, imageSize - kInfoHeader);
    byteio::Put32(b + 32, colours);
    // The buffer starts zeroed, so only white needs writing, and every mask bit starts as "shown".
    if (colours) byteio::Put32(b + kInfoHeader + 4, 0xFFFFFFu);  // index 0 black, 1 white
    uint8_t* colourAt = b + kInfoHeader + colours * 4;
    uint8_t* maskAt = colourAt + colourRow * uint64_t(h);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = colourAt + colourRow * uint64_t(h - 1 - y);
        uint8_t* mask = maskAt + maskRow * uint64_t(h - 1 - y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = image.pixels[size_t(y) * size_t(w) + size_t(x)];
            const uint32_t a = c >> 24;
            // 32-bit output stores the pixel whole and shows any nonzero alpha. 1-bit output has
            // no alpha, so it shows a pixel at 128 or more.
            const bool shown = bits == 32 ? a != 0 : a >= 128;
            if (!shown) mask[x / 8] |= uint8_t(0x80 >> (x % 8));
            if (bits == 32) {
                byteio::Put32(row + size_t(x) * 4, c);
            } else if (shown) {
                // Brightness weighs red, green and blue 3:6:1: pure red gives 76 (black), pure
                // green 153 (white).
                const uint32_t light = ((c >> 16 & 255) * 3 + (c >> 8 & 255) * 6 + (c & 255)) / 10;
                if (light >= 128) row[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    return f;
}

std::vector<uint8_t> BuildAnimated(const std::vector<std::vector<uint8_t>>& frames, uint32_t jiffies) {
    Trace("cursorfile::BuildAnimated");
    std::vector<uint8_t> out;
    byteio::Writer w(out);
    auto tag = [&](const char* t) { w.Bytes({reinterpret_cast<const uint8_t*>(t), 4}); };
    tag("RIFF");
    w.U32(0);  // patched below
    tag("ACON");
    // The header: size, frames, steps, width, height, bits, planes, rate, flags (icons present).
    tag("anih");
    w.U32(36);
    // The 36-byte header gives frames and steps both equal to the frame count, the rate in
    // `jiffies`, and flag 1 for frames that hold cursor data.
    for (uint32_t v : {36u, uint32_t(frames.size()), uint32_t(frames.size()), 0u, 0u, 0u, 0u, jiffies, 1u}) w.U32(v);
    tag("LIST");
    const size_t listSizeAt = out.size();
    w.U32(0);
    tag("fram");
    for (const std::vector<uint8_t>& frame : frames) {
        tag("icon");
        w.U32(uint32_t(frame.size()));
        w.Bytes(frame);
        // The pad byte is not counted in the chunk size, which matches how ParseAnimated skips it.
        if (frame.size() & 1) w.U8(0);
    }
    // Sizes are patched last: the list size runs from "fram" to the end, and the RIFF size covers
    // everything after its first 8 bytes.
    byteio::Put32(out.data() + listSizeAt, uint32_t(out.size() - listSizeAt - 4));
    byteio::Put32(out.data() + 4, uint32_t(out.size() - 8));
    return out;
}

bool Parse(std::span<const uint8_t> file, CursorImage& out) {
    Trace("cursorfile::Parse");
    // Anything other than a RIFF "ACON" file is tried as a plain directory.
    if (file.size() >= 12 && Tag(file.data(), "RIFF") && Tag(file.data() + 8, "ACON")) return ParseAnimated(file, out);
    return ParseDirectory(file, out);
}

}  // namespace cursorfile
