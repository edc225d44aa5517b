/*
 * Builds CDIBImage surfaces for the image tests and compares them: Make fills with one colour,
 * MakeRandom fills from a seeded generator so one seed always gives the same pixels, Clone copies
 * a surface, and At and SamePixels read pixels by row-major index.
 */
#pragma once
// Small helpers of the image tests.

#include <cstdint>
#include <memory>
#include <random>

#include "image/DIBImage.h"

namespace imgtest {

inline std::unique_ptr<CDIBImage> Make(int w, int h, uint32_t fill) {
    auto img = std::make_unique<CDIBImage>();
    img->Create(w, h);
    img->FillFull(fill);
    return img;
}

inline std::unique_ptr<CDIBImage> MakeRandom(int w, int h, uint32_t seed) {
    auto img = std::make_unique<CDIBImage>();
    img->Create(w, h);
    std::mt19937 rng(seed);
    uint32_t* p = img->GetBits();
    // Each pixel draws two numbers: one for its value, one that clears the alpha of about a
    // quarter of the pixels.
    for (int i = 0; i < w * h; ++i) {
        uint32_t v = rng();
        if (rng() % 4 == 0) v &= 0x00FFFFFFu;  // some transparent pixels
        p[i] = v;
    }
    return img;
}

// x and y must lie inside the surface; nothing is checked.
inline uint32_t At(const CDIBImage& img, int x, int y) { return img.GetBits()[y * img.GetWidth() + x]; }

inline bool SamePixels(const CDIBImage& a, const CDIBImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        if (a.GetBits()[i] != b.GetBits()[i]) return false;
    return true;
}

inline std::unique_ptr<CDIBImage> Clone(const CDIBImage& src) {
    auto img = std::make_unique<CDIBImage>();
    img->Create(src.GetWidth(), src.GetHeight());
    // A source without pixels, such as one of zero width, copies nothing.
    src.GetBits() ? void(std::copy(src.GetBits(), src.GetBits() + src.GetWidth() * src.GetHeight(), img->GetBits()))
                  : void();
    return img;
}

}  // namespace imgtest
