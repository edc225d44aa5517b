// Headless backend: no window, no desktop. Presents are counted, message boxes
// go to standard error and take their default answer.

#include <cstdio>

#include "platform/Backend.h"

namespace plat {
namespace {

class NullBackend final : public Backend {
public:
    bool Init() override { return true; }
    void Pump() override {}
    void WaitEvent(uint32_t) override {}
    void Wake() override {}

    bool GetDesktopMode(DisplayMode& mode) override {
        mode = {1920, 1080, 32, 60};
        return true;
    }
    bool EnumDisplayMode(int index, DisplayMode& mode) override {
        static const DisplayMode kModes[] = {{800, 600, 32, 60}, {1920, 1080, 32, 60}};
        if (index < 0 || index >= int(std::size(kModes))) return false;
        mode = kModes[index];
        return true;
    }
    bool CreateWindow(const std::string&, int x, int y, int w, int h) override {
        mRect = {x, y, x + w, y + h};
        mWindowed = {w, h};
        mFullScreen = false;
        mHasWindow = true;
        return true;
    }
    bool HasWindow() override { return mHasWindow; }
    void ShowWindow(bool) override {}
    void MinimizeWindow() override {}
    bool IsMinimized() override { return false; }
    void DestroyWindow() override { mHasWindow = false; }
    Rect GetWindowRect() override { return mRect; }
    void MoveWindow(int x, int y) override {
        mRect = {x, y, x + (mRect.right - mRect.left), y + (mRect.bottom - mRect.top)};
    }
    bool SetFullScreen(bool full) override {
        mFullScreen = full;
        return true;
    }
    void Present(const uint32_t*, int, int, const std::vector<Rect>&) override {}
    const char* PresentPathName() override { return "none (headless)"; }
    CursorHandle LoadSystemCursor(int id) override { return CursorHandle(id + 1); }
    CursorHandle CreateColorCursor(const uint32_t*, int, int, int, int) override { return CursorHandle(0x10000 + ++mCursors); }
    void ShowCursor(CursorHandle) override {}
    // One display of 1920 × 1080 without panels.
    std::vector<Rect> GetWorkAreas() override { return {Rect {0, 0, 1920, 1080}}; }
    // No frame: the client area is the whole window.
    bool GetClientSize(int& width, int& height) override {
        width = mRect.right - mRect.left;
        height = mRect.bottom - mRect.top;
        return mHasWindow;
    }
    void SetClientSize(int width, int height) override {
        mRect.right = mRect.left + width;
        mRect.bottom = mRect.top + height;
        if (!mFullScreen) mWindowed = {width, height};
    }
    bool IsMaximized() override { return false; }
    bool GetWindowedSize(int& width, int& height) override {
        width = mWindowed.first;
        height = mWindowed.second;
        return mWindowed.first > 0;
    }
    bool SetIcon(const uint32_t*, int, int) override { return mHasWindow; }
    void HoldScreenSaver(bool) override {}
    // Headless: a question goes to standard error and takes its default
    // answer (an error box is written there by the caller already).
    int MessageBox(const std::string& text, const std::string& caption, MbKind kind) override {
        if (kind == MbKind::Question) std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return kind == MbKind::Question ? IDYES : IDOK;
    }

private:
    bool mHasWindow = false;
    int mCursors = 0;  // colour cursors made: each gets a handle of its own
    bool mFullScreen = false;
    std::pair<int, int> mWindowed {0, 0};  // client size while windowed
    Rect mRect;
};

}  // namespace

std::unique_ptr<Backend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace plat
