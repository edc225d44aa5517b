// The plain framebuffer path: the window surface the window system gives us
// (shared memory on X11), filled straight from the picture by the scaler: a
// 1:1 window is a row copy, a larger one samples nearest or linear per dirty
// rectangle. No per-present format conversion and no GL.

#include "platform/PictureScaler.h"
#include "platform/sdl/SdlPresent.h"

namespace plat {
namespace {

TargetFormat FormatOf(uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB888: return TargetFormat::XRGB8888;
        case SDL_PIXELFORMAT_ARGB8888: return TargetFormat::ARGB8888;
        case SDL_PIXELFORMAT_BGR888: return TargetFormat::XBGR8888;
        case SDL_PIXELFORMAT_ABGR8888: return TargetFormat::ABGR8888;
        case SDL_PIXELFORMAT_RGB565: return TargetFormat::RGB565;
        default: return TargetFormat::Unknown;
    }
}

class FramebufferPresenter final : public SdlPresenter {
public:
    FramebufferPresenter(SDL_Window* window, const char* name) : mWindow(window), mName(name) {}

    const char* Name() const override { return mName; }

    void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects,
                 bool smooth) override {
        SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
        if (!surface) return;
        // A resize gives a new surface: everything is drawn again.
        if (surface != mSurface || surface->pixels != mSurfacePixels || surface->w != mSurfaceW ||
            surface->h != mSurfaceH) {
            mSurface = surface;
            mSurfacePixels = surface->pixels;
            mSurfaceW = surface->w;
            mSurfaceH = surface->h;
            mWholeWindow = true;
        }
        if (!mScaler.Bind(pixels, width, height, surface->pixels, surface->w, surface->h, surface->pitch,
                          FormatOf(surface->format->format), smooth)) {
            FallbackPresent(surface, pixels, width, height);
            return;
        }
        if (mWholeWindow) {
            mScaler.CopyAll();
            SDL_UpdateWindowSurface(mWindow);
            mWholeWindow = false;
            return;
        }
        mUpdates.clear();
        for (const Rect& r : rects) {
            const Rect w = mScaler.Copy(r);
            if (w.right > w.left) mUpdates.push_back({w.left, w.top, w.right - w.left, w.bottom - w.top});
        }
        if (!mUpdates.empty()) SDL_UpdateWindowSurfaceRects(mWindow, mUpdates.data(), int(mUpdates.size()));
    }

private:
    // A window format the scaler does not know: SDL converts the whole picture.
    void FallbackPresent(SDL_Surface* surface, const uint32_t* pixels, int width, int height) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGB888);
        if (!src) return;
        const Viewport v = Viewport::Fit(width, height, surface->w, surface->h);
        SDL_FillRect(surface, nullptr, 0);
        SDL_Rect d {v.dest.left, v.dest.top, v.dest.right - v.dest.left, v.dest.bottom - v.dest.top};
        SDL_BlitScaled(src, nullptr, surface, &d);
        SDL_FreeSurface(src);
        SDL_UpdateWindowSurface(mWindow);
    }

    SDL_Window* mWindow;
    const char* mName;
    SDL_Surface* mSurface = nullptr;
    void* mSurfacePixels = nullptr;
    int mSurfaceW = 0, mSurfaceH = 0;
    PictureScaler mScaler;
    std::vector<SDL_Rect> mUpdates;
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeFramebufferPresenter(SDL_Window* window, const char* name) {
    // Without this SDL would back the window surface with a GL texture, which
    // on a machine without a GPU is a software rasteriser redrawing the whole
    // window on every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return std::make_unique<FramebufferPresenter>(window, name);
}

}  // namespace plat
