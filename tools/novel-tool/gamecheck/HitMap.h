#pragma once
// Region numbers of a hit map: an 8-bit 800 x 600 bitmap file whose pixel
// values are the button numbers (255 or any unused value: no button).

#include <cstdint>
#include <set>
#include <vector>

namespace gamecheck {

class HitMap {
public:
    // False for a file that is not an 8-bit bitmap.
    bool Read(const std::vector<uint8_t>& file);
    // The value at (x, y) from the top left; -1 outside the picture.
    int At(int x, int y) const;
    const std::set<int>& Regions() const { return mRegions; }
    // A point inside `region` (its middle pixel in row order); false when
    // the map has no such region.
    bool PointOf(int region, int& x, int& y) const;

private:
    std::vector<uint8_t> mFile;
    int mWidth = 0, mHeight = 0;
    bool mBottomUp = true;
    uint32_t mBits = 0, mStride = 0;
    std::set<int> mRegions;
};

}  // namespace gamecheck
