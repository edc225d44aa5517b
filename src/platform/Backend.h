#pragma once
// Internal to the platform layer: what a window backend supplies. The shared
// queue, clock and key state live in Platform.cpp.

#include <memory>
#include <vector>

#include "platform/ControllerMap.h"
#include "platform/Platform.h"

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init() = 0;
    // Folds pending window-system events into the key state and the queue.
    virtual void Pump() = 0;
    // Waits for a window-system event for at most `ms` (real clock only).
    virtual void WaitEvent(uint32_t ms) = 0;
    // Wakes WaitEvent from another thread.
    virtual void Wake() = 0;
    // True where the host calls the frame loop once per display frame (a web
    // page): waits and sleeps return at once instead of blocking the host.
    virtual bool IsFramePaced() { return false; }
    // A file was written whole (atomically) or removed: a backend whose files
    // live in memory keeps or drops its lasting copy.
    virtual void OnFileWritten(const std::string& path) {}
    virtual void OnFileRemoved(const std::string& path) {}

    virtual bool GetDesktopMode(DisplayMode& mode) = 0;
    virtual bool EnumDisplayMode(int index, DisplayMode& mode) = 0;
    virtual bool CreateWindow(const std::string& caption, int x, int y, int w, int h) = 0;
    virtual bool HasWindow() = 0;
    virtual void ShowWindow(bool show) = 0;
    virtual void MinimizeWindow() = 0;
    virtual bool IsMinimized() = 0;
    virtual void DestroyWindow() = 0;
    virtual Rect GetWindowRect() = 0;
    virtual void MoveWindow(int x, int y) = 0;
    virtual bool SetFullScreen(bool full) = 0;
    virtual void Present(const uint32_t* pixels, int width, int height,
                         const std::vector<Rect>& rects) = 0;
    // The present path the window took (a static text).
    virtual const char* PresentPathName() = 0;
    virtual CursorHandle LoadSystemCursor(int id) = 0;
    virtual CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) = 0;
    virtual void ShowCursor(CursorHandle cursor) = 0;
    // Usable rectangles of the displays, the main one first.
    virtual std::vector<Rect> GetWorkAreas() = 0;
    virtual bool GetClientSize(int& width, int& height) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    virtual bool IsMaximized() = 0;
    // The client size last seen while windowed (not full screen, maximized
    // or minimized); false before there was one.
    virtual bool GetWindowedSize(int& width, int& height) = 0;
    virtual bool SetIcon(const uint32_t* pixels, int width, int height) = 0;
    virtual void HoldScreenSaver(bool hold) = 0;
    // The answer (IDOK, IDYES, IDNO), or 0 when the box cannot be shown.
    virtual int MessageBox(const std::string& text, const std::string& caption, MbKind kind) = 0;
};

std::unique_ptr<Backend> MakeNullBackend();
// The window system of this build (SDL2 on the desktop, the page on the web):
// each build links one.
std::unique_ptr<Backend> MakeWindowBackend();

// Posts a wheel turn of `delta` (120 a notch, > 0 away from the player) at
// the cursor.
void PostWheel(int delta);
// The controllers' state: what they hold changes the key state as the
// keyboard would (Enter and Esc typed too; `held` is what they held before).
void ApplyPads(const std::vector<PadInput>& pads, PadKeys& held);

// Whether messages wait in the queue (the web frame callback drains them).
bool HasPendingMessages();

// Tell the running backend about file changes (File.cpp).
void NoteFileWritten(const std::string& path);
void NoteFileRemoved(const std::string& path);

}  // namespace plat
