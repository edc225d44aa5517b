/*
 * Builds the volume-to-attenuation table once, at static initialization; VolumeAttenuation clamps
 * a volume to 0..255 and looks it up.
 */
#include "sound/VolumeTable.h"

#include <cmath>

#include "base/Trace.h"

namespace {
std::array<int32_t, 500> MakeVolumeTable() {
    std::array<int32_t, 500> t {};
    // Example: i = 255 gives trunc(1000 × ln 0.51) = −673.
    for (int i = 3; i <= 497; ++i) t[size_t(i)] = int32_t(std::trunc(1000.0 * std::log(double(i) / 500.0)));
    t[0] = -10000;
    t[1] = -6224;
    t[2] = -5526;
    t[498] = -3;
    t[499] = 0;
    return t;
}
}  // namespace

const std::array<int32_t, 500> gVolumeTable = MakeVolumeTable();

int32_t VolumeAttenuation(int v) {
    Trace("VolumeAttenuation");
    return gVolumeTable[size_t(v < 0 ? 0 : v > 255 ? 255 : v)];
}
