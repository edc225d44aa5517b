#pragma once
// Internal to the SDL backend: the two ways the picture reaches the window.
// Both copy only the dirty rectangles, in the picture's own pixel layout, and
// scale the picture into the window with its aspect kept (black bars).

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace plat {

class SdlPresenter {
public:
    virtual ~SdlPresenter() = default;
    // Static text for the trace: which path and why.
    virtual const char* Name() const = 0;
    // The window was resized or exposed: the next present redraws bars and picture.
    void Invalidate() { mWholeWindow = true; }
    virtual void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects,
                         bool smooth) = 0;

protected:
    bool mWholeWindow = true;
};

// The window system's plain framebuffer (no GL), scaled on the CPU.
std::unique_ptr<SdlPresenter> MakeFramebufferPresenter(SDL_Window* window, const char* name);
// A streaming texture updated by dirty rectangles and drawn by the renderer.
// Null when the renderer cannot be made, or when `requireHardware` and the
// renderer turns out to be a software rasteriser.
std::unique_ptr<SdlPresenter> MakeAcceleratedPresenter(SDL_Window* window, bool requireHardware);
// Cheap first test for display acceleration: a GPU device node exists.
bool HasGpuDevice();

}  // namespace plat
