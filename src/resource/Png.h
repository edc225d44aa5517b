#pragma once
// PNG streams through libpng, from and to memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pngio {

// The picture decoder of MGD files: the stream at the start of `data` into
// `pixels` (width × height, bytes B, G, R, A). With an alpha channel the
// alpha is copied; without one every pixel gets alpha 0. Palette pictures, and
// pictures whose size is not width × height, fail. `used` is where the stream
// ended (after its last chunk).
bool DecodeToSurface(std::span<const uint8_t> data, uint32_t* pixels, int width, int height,
                     size_t& used);

// Any PNG into 8-bit RGBA rows (palette expanded, grey made RGB, missing
// alpha 255). For the tools.
bool DecodeRGBA(std::span<const uint8_t> data, int& width, int& height, std::vector<uint8_t>& rgba);

// 8-bit RGBA rows into a PNG stream.
bool EncodeRGBA(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

}  // namespace pngio
