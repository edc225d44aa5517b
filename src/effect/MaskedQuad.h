#pragma once
// Quad drawing with a per-frame byte mask: each destination pixel is blended
// at most once, so meshes of translucent cells that share their edges do not
// darken those edges. Used by the water surface and the raster ripple action.

#include <cstdint>
#include <vector>

class CDIBImage;
struct VertexSet;

// The mask of one destination: one byte per pixel, cleared each frame.
struct BlendMask {
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;
    // Sized to `dest` and cleared.
    void Clear(const CDIBImage* dest);
};

// Blends `src` through the quad into `dest` (tint = quad.value): the quad's
// edges are scanned into row spans, texture coordinates step in 16.16 fixed
// point along each row, and every pixel whose texel has non-zero alpha and
// whose mask byte is 0 is blended and marked. An unscaled axis-aligned quad
// goes to the surface's rectangle blend (the mask is not consulted then).
void BltMasked(CDIBImage* src, CDIBImage* dest, const VertexSet& quad, BlendMask& mask);
