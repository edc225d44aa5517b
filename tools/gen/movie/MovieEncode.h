#pragma once
// MPEG-1 system streams (MPEG-1 video, MPEG audio layer II) made from
// drawn frames, shared by the movie generator and the movie tests. The same
// request gives the same bytes in every run.
//
// Each frame shows moving colour bands, a ball, the frame number in large
// segment digits and, across the top, the frame number as a bar of twelve
// black or white cells (most significant first, each WIDTH / 16 wide, on the
// rows HEIGHT / 40 .. HEIGHT / 40 + HEIGHT / 12) followed by a white and a
// black marker cell, so a picture of the movie tells which frame it shows.

#include <cstdint>
#include <string>
#include <vector>

namespace genmovie {

struct Options {
    int width = 320;   // 1 .. 4095, odd sizes too (the frame number is readable from 16 × 40)
    int height = 240;
    int frames = 25;
    int fps = 25;
    bool video = true;
    bool audio = true;  // a tone changing pitch every second, a click on each
};

// The stream's bytes; empty when the encoders refuse the request.
std::vector<uint8_t> EncodeMovie(const Options& options);
bool WriteMovie(const std::string& path, const Options& options);

// The frame number a 32-bit picture (B, G, R, A; rows of `stride` pixels)
// of such a movie shows, at any scale; -1 when the marker cells are missing.
int ReadFrameNumber(const uint32_t* pixels, int width, int height, int stride);

}  // namespace genmovie
