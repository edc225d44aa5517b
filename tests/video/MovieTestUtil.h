#pragma once
// Movies for the movie tests, encoded once per test program, and reading the
// frame number a picture of one shows.

#include <cstdint>
#include <vector>

#include "image/DIBImage.h"
#include "movie/MovieEncode.h"

namespace movietest {

// A movie of `frames` frames at 25 per second (40 ms each), cached by its options.
const std::vector<uint8_t>& Movie(int width, int height, int frames, bool audio = false, bool video = true);

// The frame number a surface of the movie shows; -1 when none is readable.
inline int FrameNumber(const CDIBImage& image) {
    return genmovie::ReadFrameNumber(image.GetBits(), image.GetWidth(), image.GetHeight(), image.GetWidth());
}

}  // namespace movietest
