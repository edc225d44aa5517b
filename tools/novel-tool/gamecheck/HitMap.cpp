/*
 * Parses an 8-bit BMP held in memory, keeps a copy of it, and answers pixel values by coordinates
 * from the top left, together with the set of values that occur. Read must succeed before At or
 * PointOf is used.
 */
#include "gamecheck/HitMap.h"

#include "base/ByteIO.h"

namespace gamecheck {

bool HitMap::Read(const std::vector<uint8_t>& file) {
    // The 54 bytes are the BMP file header plus the info header. Width is at offset 18, height at
    // 22, bit count at 28 and the pixel data offset at 10.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const int32_t w = byteio::S32(&file[18]), h = byteio::S32(&file[22]);
    if (byteio::U16(&file[28]) != 8 || w <= 0 || h == 0 || w > 8192 || h > 8192 || h < -8192) return false;
    mWidth = w;
    // A negative height means the rows are stored top-down.
    mHeight = h < 0 ? -h : h;
    mBottomUp = h > 0;
    mBits = byteio::U32(&file[10]);
    // Rows are padded to 4 bytes: a width of 799 gives a stride of 800, and 801 gives 804.
    mStride = (uint32_t(w) + 3) & ~3u;
    // The sums are done in 64 bits, so the size check cannot overflow.
    if (mBits > file.size() || file.size() - mBits < uint64_t(mStride) * uint64_t(mHeight)) return false;
    mFile = file;
    mRegions.clear();
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) mRegions.insert(At(x, y));
    return true;
}

int HitMap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return -1;
    // In a bottom-up file, y = 0 reads the last stored row.
    const int row = mBottomUp ? mHeight - 1 - y : y;
    return mFile[mBits + size_t(row) * mStride + size_t(x)];
}

bool HitMap::PointOf(int region, int& x, int& y) const {
    size_t count = 0;
    for (int row = 0; row < mHeight; ++row)
        for (int col = 0; col < mWidth; ++col) count += At(col, row) == region;
    if (!count) return false;
    // `wanted--` compares before it decrements, so the match is the pixel with index count/2 in
    // row order. With 5 pixels, the third one is chosen.
    size_t wanted = count / 2;
    for (int row = 0; row < mHeight; ++row)
        for (int col = 0; col < mWidth; ++col)
            if (At(col, row) == region && wanted-- == 0) {
                x = col;
                y = row;
                return true;
            }
    return false;
}

}  // namespace gamecheck
