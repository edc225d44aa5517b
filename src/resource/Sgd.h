#pragma once
// The run-length pixel encoding of MGD pictures ("SGD"): an alpha part of
// literal and run codes, then a colour part of literal, run and delta codes.
// Both parts fill pixels from the top-left, row by row.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sgd {

// Decodes into `pixels` (count pixels, 0xAARRGGBB). Pixels the alpha part
// does not reach are cleared to 0. `used` is the number of input bytes the
// two parts take. False when a code runs past the picture or past its part,
// or a part runs past the input.
bool Decode(std::span<const uint8_t> data, uint32_t* pixels, size_t count, size_t& used);

// Encodes `count` pixels losslessly, choosing literal, run and delta codes to
// keep the result small.
std::vector<uint8_t> Encode(const uint32_t* pixels, size_t count);

}  // namespace sgd
