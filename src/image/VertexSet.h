#pragma once
// The quad record of all transformed drawing: four destination corners, the
// source coordinates mapped onto them and one colour. Corners are taken as the
// closed outline 0 -> 1 -> 2 -> 3 -> 0, usually top-left, top-right,
// bottom-right, bottom-left.

#include <cstdint>

struct VertexSet {
    int16_t x[4] = {};  // destination pixel coordinates of the corners
    int16_t y[4] = {};
    int16_t z[4] = {};  // 0, except for the shaded blend: the corner's darkening
    int16_t u[4] = {};  // source pixel coordinates belonging to corner i
    int16_t v[4] = {};
    uint32_t value = 0;  // tint, fill colour or single colour of the operation
};
