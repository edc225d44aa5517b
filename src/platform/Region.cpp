/*
 * Wraps a pixman 32-bit region behind an owned Impl. Impl's constructor and destructor initialise
 * and release it. Each call converts left, top, right, bottom edges to the x, y, width, height
 * that pixman takes. Every Region, copies included, owns its own Impl.
 */
#include "platform/Region.h"

#include <pixman.h>

namespace plat {

struct Region::Impl {
    pixman_region32_t r;
    Impl() { pixman_region32_init(&r); }
    ~Impl() { pixman_region32_fini(&r); }
};

Region::Region() : mImpl(std::make_unique<Impl>()) {}
Region::~Region() = default;
// A copy gets a fresh, initialised Impl before the contents are copied in.
Region::Region(const Region& other) : mImpl(std::make_unique<Impl>()) {
    pixman_region32_copy(&mImpl->r, &other.mImpl->r);
}
Region& Region::operator=(const Region& other) {
    if (this != &other) pixman_region32_copy(&mImpl->r, &other.mImpl->r);
    return *this;
}

void Region::Clear() { pixman_region32_clear(&mImpl->r); }
bool Region::IsEmpty() const { return !pixman_region32_not_empty(&mImpl->r); }

void Region::AddRect(int left, int top, int right, int bottom) {
    // Empty or inverted rectangles return early, so the unsigned width and height never wrap: left
    // 10, right 5 adds nothing.
    if (right <= left || bottom <= top) return;
    pixman_region32_union_rect(&mImpl->r, &mImpl->r, left, top, unsigned(right - left),
                               unsigned(bottom - top));
}

void Region::SetRect(int left, int top, int right, int bottom) {
    Clear();
    AddRect(left, top, right, bottom);
}

void Region::Union(const Region& other) {
    pixman_region32_union(&mImpl->r, &mImpl->r, &other.mImpl->r);
}

void Region::Intersect(int left, int top, int right, int bottom) {
    // An empty clip rectangle leaves nothing, so the region is cleared instead of passing a zero
    // or wrapped size.
    if (right <= left || bottom <= top) {
        Clear();
        return;
    }
    pixman_region32_intersect_rect(&mImpl->r, &mImpl->r, left, top, unsigned(right - left),
                                   unsigned(bottom - top));
}

Rect Region::Extents() const {
    // The all-zero Rect is returned before pixman's extents are read.
    if (IsEmpty()) return {};
    const pixman_box32_t* b = pixman_region32_extents(&mImpl->r);
    return {b->x1, b->y1, b->x2, b->y2};
}

std::vector<Rect> Region::Rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&mImpl->r, &n);
    std::vector<Rect> out;
    out.reserve(size_t(n));
    // The boxes belong to the region, so they are copied out, with x1, y1, x2, y2 as left, top,
    // right, bottom.
    for (int i = 0; i < n; ++i) out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return out;
}

}  // namespace plat
