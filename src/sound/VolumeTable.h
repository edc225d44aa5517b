#pragma once
// Sound volumes 0..255 become mixer attenuations (hundredths of a decibel)
// through this one table: entry i is 1000 × ln(i / 500) truncated, with fixed
// ends. Only entries 0..255 are used, so full volume is −6.73 dB.

#include <array>
#include <cstdint>

extern const std::array<int32_t, 500> gVolumeTable;

// gVolumeTable[v] with v clamped to 0..255 (volumes are bytes everywhere).
int32_t VolumeAttenuation(int v);
