#pragma once
// A set of pixels kept as a union of rectangles (dirty regions).

#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace plat {

class Region {
public:
    Region();
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);

    void Clear();
    bool IsEmpty() const;
    // Union with the rectangle [left, right) × [top, bottom); empty rectangles are ignored.
    void AddRect(int left, int top, int right, int bottom);
    void SetRect(int left, int top, int right, int bottom);
    void Union(const Region& other);
    void Intersect(int left, int top, int right, int bottom);
    Rect Extents() const;  // all zero when empty
    // Banded, non-overlapping rectangles, top to bottom, left to right.
    std::vector<Rect> Rects() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace plat
