// The web page as the window: the picture goes into a canvas (changed
// rectangles only), the page's mouse, keyboard, touch and controller events
// come back as the shared key state and messages (library.js sends them to
// the exports at the end), message boxes are page dialogs. The browser calls
// the frame loop once per display frame, so nothing here ever waits.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Desktop.h"
#include "platform/web/WebPage.h"

namespace plat {
namespace {

// Straight 0xAARRGGBB (or the picture's 0x??RRGGBB with `opaque`) to RGBA bytes.
void ToRgba(const uint32_t* src, uint8_t* dst, size_t count, bool opaque) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i * 4 + 0] = uint8_t(p >> 16);
        dst[i * 4 + 1] = uint8_t(p >> 8);
        dst[i * 4 + 2] = uint8_t(p);
        dst[i * 4 + 3] = opaque ? 255 : uint8_t(p >> 24);
    }
}

class WebBackend final : public Backend {
public:
    bool Init() override {
        novel_web_init(GetOptions().fixedStep ? 1 : 0);
        return true;
    }
    void Pump() override { ReadPads(); }
    void WaitEvent(uint32_t) override {}
    void Wake() override {}
    bool IsFramePaced() override { return true; }

    void OnFileWritten(const std::string& path) override {
        if (Under(path, mDownloads)) novel_web_download_file(path.c_str());
        else if (Under(path, mKept)) novel_web_keep_file(path.c_str());
    }
    void OnFileRemoved(const std::string& path) override {
        if (Under(path, mKept)) novel_web_drop_file(path.c_str());
    }
    void KeepFiles(const std::string& folder, const std::string& downloads) {
        mKept = folder;
        mDownloads = downloads;
    }

    // The page scales the canvas to any size, so it offers both what a
    // window needs (a desktop larger than the picture) and the 800 × 600
    // full-screen mode (the browser's full screen, scaled).
    bool GetDesktopMode(DisplayMode& mode) override {
        int32_t size[2] = {0, 0};
        novel_web_screen_size(size);
        mode = {std::max(size[0], 1024), std::max(size[1], 768), 32, 60};
        return true;
    }
    bool EnumDisplayMode(int index, DisplayMode& mode) override {
        if (index == 0) mode = {800, 600, 32, 60};
        else if (index == 1) GetDesktopMode(mode);
        return index == 0 || index == 1;
    }
    // The canvas is the window: it is always there, placed by the page.
    bool CreateWindow(const std::string& caption, int, int, int, int) override {
        novel_web_set_title(caption.c_str());
        mHasWindow = true;
        return true;
    }
    bool HasWindow() override { return mHasWindow; }
    void ShowWindow(bool) override {}
    void MinimizeWindow() override {}
    bool IsMinimized() override { return novel_web_hidden() != 0; }
    void DestroyWindow() override { mHasWindow = false; }
    Rect GetWindowRect() override {
        int w = 0, h = 0;
        GetClientSize(w, h);
        return {0, 0, w, h};
    }
    void MoveWindow(int, int) override {}
    bool SetFullScreen(bool full) override { return novel_web_fullscreen(full ? 1 : 0) != 0; }

    void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects) override {
        if (!mHasWindow || width <= 0 || height <= 0) return;
        if (mWidth != width || mHeight != height) {
            mWidth = width;
            mHeight = height;
            mRgba.assign(size_t(width) * size_t(height) * 4, 0);
        }
        novel_web_set_smooth(GetPresentSettings().smooth ? 1 : 0);
        mRects.clear();
        for (const Rect& r : rects) {
            const int l = std::max(0, r.left), t = std::max(0, r.top);
            const int rr = std::min(width, r.right), b = std::min(height, r.bottom);
            if (l >= rr || t >= b) continue;
            for (int y = t; y < b; ++y) {
                const size_t at = size_t(y) * size_t(width) + size_t(l);
                ToRgba(pixels + at, mRgba.data() + at * 4, size_t(rr - l), true);
            }
            mRects.insert(mRects.end(), {l, t, rr, b});
        }
        if (!mRects.empty())
            novel_web_present(mRgba.data(), width, height, mRects.data(), int(mRects.size() / 4));
    }
    const char* PresentPathName() override { return "Present path: page canvas (changed rectangles, scaled by the page)"; }

    CursorHandle LoadSystemCursor(int id) override {
        if (id < 0 || id > 15) id = 0;
        return CursorHandle(novel_web_system_cursor(id));
    }
    CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) override {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        ToRgba(pixels, rgba.data(), size_t(width) * size_t(height), false);
        return CursorHandle(novel_web_color_cursor(rgba.data(), width, height, hotX, hotY));
    }
    void ShowCursor(CursorHandle cursor) override {
        if (cursor) novel_web_show_cursor(int(cursor));
    }

    // The page itself: one area, the browser's inner window.
    std::vector<Rect> GetWorkAreas() override {
        int32_t size[2] = {0, 0};
        novel_web_screen_size(size);
        if (size[0] <= 0 || size[1] <= 0) return {};
        return {Rect {0, 0, size[0], size[1]}};
    }
    bool GetClientSize(int& width, int& height) override {
        int32_t size[2] = {800, 600};
        novel_web_canvas_size(size);
        width = size[0];
        height = size[1];
        return mHasWindow;
    }
    // The page lays the canvas out; the game's size wish is not the page's.
    void SetClientSize(int, int) override {}
    bool IsMaximized() override { return novel_web_is_fullscreen() != 0; }
    bool GetWindowedSize(int& width, int& height) override {
        if (novel_web_is_fullscreen()) return false;
        return GetClientSize(width, height) && width > 0;
    }
    bool SetIcon(const uint32_t* pixels, int width, int height) override {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        ToRgba(pixels, rgba.data(), size_t(width) * size_t(height), false);
        return novel_web_set_icon(rgba.data(), width, height) != 0;
    }
    void HoldScreenSaver(bool hold) override { novel_web_hold_wake(hold ? 1 : 0); }
    int MessageBox(const std::string& text, const std::string& caption, MbKind kind) override {
        if (GetOptions().fixedStep) {
            // Scripted runs answer as headless ones do: no one is there to click.
            if (kind == MbKind::Question) std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
            return kind == MbKind::Question ? IDYES : IDOK;
        }
        const int answer = novel_web_dialog(text.c_str(), caption.c_str(), kind == MbKind::Question ? 1 : 0);
        if (kind == MbKind::Error) return IDOK;
        return answer ? IDYES : IDNO;
    }

private:
    static bool Under(const std::string& path, const std::string& folder) {
        return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
    }

    // The controllers as keys, through the same mapping as the desktop's.
    void ReadPads() {
        constexpr int kMax = 4;
        std::array<int32_t, kMax * 10> v {};
        const int n = std::clamp(novel_web_read_pads(v.data(), kMax), 0, kMax);
        if (n == 0 && !mPadsSeen) return;
        mPadsSeen = n > 0;
        std::vector<PadInput> inputs;
        for (int i = 0; i < n; ++i) {
            const int32_t* p = v.data() + i * 10;
            PadInput in;
            in.south = p[0] != 0;
            in.east = p[1] != 0;
            in.up = p[2] != 0;
            in.down = p[3] != 0;
            in.left = p[4] != 0;
            in.right = p[5] != 0;
            in.leftShoulder = p[6] != 0;
            in.rightShoulder = p[7] != 0;
            in.stickX = std::clamp(p[8], -32768, 32767);
            in.stickY = std::clamp(p[9], -32768, 32767);
            inputs.push_back(in);
        }
        ApplyPads(inputs, mPadKeys);
    }

    bool mHasWindow = false;
    int mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mRgba;  // what the canvas shows, as RGBA
    std::vector<int32_t> mRects;
    bool mPadsSeen = false;
    PadKeys mPadKeys;
    std::string mKept, mDownloads;
};

WebBackend* gWeb = nullptr;  // the backend made last (one per run)

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() {
    auto backend = std::make_unique<WebBackend>();
    gWeb = backend.get();
    return backend;
}

namespace web {
void KeepFiles(const std::string& folder, const std::string& downloads) {
    if (gWeb) gWeb->KeepFiles(folder, downloads);
}
}  // namespace web

}  // namespace plat

// The page's events (library.js), on the main thread between frames.
extern "C" {

EMSCRIPTEN_KEEPALIVE void novel_web_on_key(int vk, int down) { plat::SetKeyState(vk, down != 0); }

// A character typed (WM_CHAR), or with `sys` one typed with Alt held.
EMSCRIPTEN_KEEPALIVE void novel_web_on_char(int c, int sys) {
    plat::PostMessage(sys ? plat::WM_SYSCHAR : plat::WM_CHAR, c);
}

// The pointer in picture coordinates (outside the picture beyond its edges).
EMSCRIPTEN_KEEPALIVE void novel_web_on_pointer(int x, int y) { plat::SetCursorPos(x, y); }

EMSCRIPTEN_KEEPALIVE void novel_web_on_wheel(int delta) { plat::PostWheel(delta); }

EMSCRIPTEN_KEEPALIVE void novel_web_on_focus(int active) {
    if (active) {
        plat::PostMessage(plat::WM_ACTIVATEAPP, 1);
        plat::PostMessage(plat::WM_ACTIVATE, 1);
    } else {
        plat::PostMessage(plat::WM_ACTIVATE, 0);
        plat::PostMessage(plat::WM_ACTIVATEAPP, 0);
    }
}

// The page was hidden (another tab, a minimized browser).
EMSCRIPTEN_KEEPALIVE void novel_web_on_hidden() { plat::PostMessage(plat::WM_ACTIVATE, intptr_t(0x10000)); }

// The canvas was resized or its contents lost: the whole picture again.
EMSCRIPTEN_KEEPALIVE void novel_web_on_expose() {
    plat::PostMessage(plat::WM_ERASEBKGND);
    plat::PostMessage(plat::WM_PAINT);
}
}
