// The accelerated path: one streaming texture in the picture's own layout
// (ARGB8888, alpha ignored), updated by dirty rectangles only and drawn
// scaled by the GPU. Chosen only where the renderer is real hardware: a
// software GL rasteriser would redraw the whole window on the CPU.

#include <cstring>
#include <filesystem>

#include "platform/Viewport.h"
#include "platform/sdl/SdlPresent.h"

namespace plat {
namespace {

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // GL: ask the driver's name; the context is current after renderer creation.
    using GetStringFn = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return true;
    const unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return true;
    for (const char* soft : {"llvmpipe", "softpipe", "Software", "SWR", "lavapipe"})
        if (std::strstr(name, soft)) return true;
    return false;
}

class AcceleratedPresenter final : public SdlPresenter {
public:
    AcceleratedPresenter(SDL_Window* window, SDL_Renderer* renderer, const char* name)
        : mWindow(window), mRenderer(renderer), mName(name) {}
    ~AcceleratedPresenter() override {
        if (mTexture) SDL_DestroyTexture(mTexture);
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
    }

    const char* Name() const override { return mName; }

    void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects,
                 bool smooth) override {
        if (!mTexture || width != mWidth || height != mHeight) {
            if (mTexture) SDL_DestroyTexture(mTexture);
            mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                         height);
            if (!mTexture) return;
            SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
            mWidth = width;
            mHeight = height;
            mWholeWindow = true;
        }
        SDL_SetTextureScaleMode(mTexture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        if (mWholeWindow) {
            SDL_UpdateTexture(mTexture, nullptr, pixels, width * 4);
            mWholeWindow = false;
        } else {
            for (const Rect& r : rects) {
                const SDL_Rect sr {r.left, r.top, r.right - r.left, r.bottom - r.top};
                SDL_UpdateTexture(mTexture, &sr, pixels + size_t(r.top) * size_t(width) + size_t(r.left),
                                  width * 4);
            }
        }
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(mRenderer, &ow, &oh);
        const Viewport view = Viewport::Fit(width, height, ow, oh);
        const SDL_Rect dr {view.dest.left, view.dest.top, view.dest.right - view.dest.left,
                           view.dest.bottom - view.dest.top};
        // The swap leaves the back buffer undefined, so each present draws all
        // of it; the upload above is what scales with the change.
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, mTexture, nullptr, &dr);
        SDL_RenderPresent(mRenderer);
    }

private:
    SDL_Window* mWindow;
    SDL_Renderer* mRenderer;
    const char* mName;
    SDL_Texture* mTexture = nullptr;
    int mWidth = 0, mHeight = 0;
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeAcceleratedPresenter(SDL_Window* window, bool requireHardware) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the frame loop keeps its own period
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return nullptr;
    const bool software = IsSoftwareRenderer(renderer);
    if (software && requireHardware) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<AcceleratedPresenter>(
        window, renderer,
        software ? "Present path: accelerated texture (forced; the renderer is a software rasteriser)"
                 : "Present path: accelerated texture (hardware renderer)");
}

bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("renderD", 0) == 0 || n.rfind("card", 0) == 0) return true;
    }
    return false;
}

}  // namespace plat
