#pragma once
// Cursor files of the game (read from the DATA archive): the classic cursor
// format (a directory of images, each a device-independent bitmap followed by
// its 1-bit AND mask, or a PNG stream) and the animated form (RIFF "ACON"),
// of which the first frame is taken. Cursor files are outside data: every
// count, size and offset is checked before it is read, and a file that is
// damaged, truncated or not a cursor is refused.

#include <cstdint>
#include <span>
#include <vector>

// One cursor picture: straight-alpha 0xAARRGGBB pixels, rows top-down.
struct CursorImage {
    int32_t width = 0, height = 0;
    int32_t hotX = 0, hotY = 0;  // inside the picture
    std::vector<uint32_t> pixels;
};

namespace cursorfile {

// Largest side accepted (the format's own limit is 256).
constexpr int32_t kMaxSide = 256;

// Picks the directory entry with the most colours (the largest of those) and
// decodes it. False, with `out` unchanged, for anything that is not a whole,
// well-formed cursor.
bool Parse(std::span<const uint8_t> file, CursorImage& out);

// Writers for the tools and tests: a one-image cursor file of `image` at 32
// bits (its alpha, and the mask where alpha is 0) or at 1 bit (black and
// white: pixels of alpha 128 or more are drawn, light ones white); an
// animated cursor whose frames are such files. Empty for an unusable image.
std::vector<uint8_t> Build(const CursorImage& image, int bits);
std::vector<uint8_t> BuildAnimated(const std::vector<std::vector<uint8_t>>& frames, uint32_t jiffies);

}  // namespace cursorfile
