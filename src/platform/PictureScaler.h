#pragma once
// Copies rectangles of a 32-bit picture (0xAARRGGBB, alpha ignored) into a
// target of any size and pixel layout, scaled to fit with the aspect kept and
// black bars around it, sampling nearest or linear. The window's framebuffer
// path draws through it; benches use it on memory targets.

#include <memory>

#include "platform/Viewport.h"

namespace plat {

enum class TargetFormat { XRGB8888, ARGB8888, XBGR8888, ABGR8888, RGB565, Unknown };

class PictureScaler {
public:
    PictureScaler();
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // Binds the picture and the target; cheap when nothing changed. False
    // for an unknown target format or a target too small to show anything.
    bool Bind(const uint32_t* picture, int width, int height, void* target, int targetWidth, int targetHeight,
              int targetPitch, TargetFormat format, bool smooth);
    // The picture rectangle's window pixels; returns them (empty when none).
    Rect Copy(const Rect& pictureRect);
    // The whole picture and the bars around it.
    void CopyAll();
    const Viewport& View() const { return mView; }

private:
    void CopyWhole(const Rect& pictureRect);

    struct Images;
    std::unique_ptr<Images> mImages;
    Viewport mView;
    bool mSmooth = false;
};

}  // namespace plat
