#pragma once
// The 800 × 600 surface every frame is drawn into, with the two dirty regions
// (this frame's and the previous frame's) and the dirty list built from both.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/DIBImage.h"
#include "platform/Region.h"

// Inclusive (left, top, right, bottom), 32-bit each.
struct DirtyRect {
    int32_t left, top, right, bottom;
};
// One corner of a drawn quad as the dirty-quad record holds it.
struct DirtyPoint {
    int16_t x, y, z;
};

class CBackBuffer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    CBackBuffer();
    virtual ~CBackBuffer();

    bool Initialize();
    void Release();
    // Clamps the rectangle in place (x to 0..799, y to 0..599) and adds it.
    void AddDirtyRect(DirtyRect& rect);
    void AddDirtyQuad(const DirtyPoint quad[4]);
    void AddDirtyAll();
    void BeginFrame();
    void BuildDirtyList();
    // The dirty list (exclusive right and bottom), or null before the first build.
    const std::vector<plat::Rect>* GetDirtyList() const { return mpDirtyList.get(); }
    void Present();

    CDIBImage* GetImage() const { return mpImage.get(); }
    const plat::Region& GetRegion(int which) const { return mRegion[which]; }
    int GetCurrentIndex() const { return mCurrent; }

private:
    std::unique_ptr<CDIBImage> mpImage;
    std::array<plat::Region, 2> mRegion;
    int mCurrent = 0;
    std::unique_ptr<std::vector<plat::Rect>> mpDirtyList;
};
