#pragma once
// The engine's one random generator: the classic C-library linear
// congruential sequence (state × 214013 + 2531011, bits 16..30 returned).

#include <cstdint>

namespace plat {

void SeedRandom(uint32_t seed);
int Random();  // 0..32767

}  // namespace plat
