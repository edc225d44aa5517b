#pragma once
// The seam between the engine and the operating system. Everything above
// src/platform/ reaches windows, input, clocks, files, settings, dynamic
// libraries and fault handling only through the declarations here.
//
// Two backends implement the window side: an SDL2 one (a real window) and a
// null one (headless runs and tests). Clock, message queue, key state and
// scripted input are shared by both, so scripted runs exercise the same paths
// as real play.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// ---- messages -------------------------------------------------------------
// Numbers follow the classic window-message numbering the engine was designed
// around, so records and traces keep their familiar values.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_CHAR = 0x0102,
    WM_SYSCHAR = 0x0106,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEWHEEL = 0x020A,
    UM_SETDISPLAYMODE = 0x0600,  // wParam 1 full screen, 0 window
    UM_SETCURSOR = 0x0601,       // wParam cursor handle
};
enum : intptr_t { SC_SCREENSAVE = 0xF140 };

struct Message {
    uint32_t id = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    bool toWindow = true;  // false: a thread message without a window (dropped by the loop)
};

// Posts a message to the engine thread's queue. Safe from any thread; wakes
// WaitMessage.
void PostMessage(uint32_t id, intptr_t wParam = 0, intptr_t lParam = 0);
// Takes at most one message without waiting. Pumps the window backend first.
bool PeekMessage(Message& out);

// ---- virtual-key codes ----------------------------------------------------
enum : int {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04,
    VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4, VK_RMENU = 0xA5,
};
// Virtual-key code of a key name used by scripted input ("RETURN", "Z", ...); 0 if unknown.
int KeyFromName(const std::string& name);

// True while the key (or mouse button) is held.
bool KeyState(int vk);
// Cursor position in client (picture) coordinates. Over a bar around the
// scaled picture or beyond the window it lies outside: below 0 or above
// 800 / 600.
void CursorPos(int& x, int& y);
// Whether the desktop swaps the left and right mouse buttons. Always false
// here: no desktop tells us.
bool ButtonsSwapped();

// Scripted input: applies every event scheduled for frames up to `frame`.
// The main window calls this just before the frame's input poll.
void BeginInputFrame(uint32_t frame);
// Loads a scripted input file (see README). False with `error` set on a bad file.
bool LoadInputScript(const std::string& path, std::string& error);
// Same, from text (tests).
bool ParseInputScript(const std::string& text, std::string& error);

// Feeds the shared key state; used by the backends and by tests.
void SetKeyState(int vk, bool down);
void SetCursorPos(int x, int y);

// ---- clock ----------------------------------------------------------------
// Milliseconds since an arbitrary start, wrapping at 2^32 (like timeGetTime).
uint32_t Now();
// Waits at most `ms` or until a message is posted. Keyboard and mouse input
// do not end the wait. With the virtual clock it never sleeps: the clock
// simply advances by `ms`.
void WaitMessage(uint32_t ms);
// Sleeps unconditionally (display-change pauses); virtual clock: advances.
void Sleep(uint32_t ms);
bool IsVirtualClock();

// ---- start-up of the layer --------------------------------------------------
struct Options {
    bool headless = false;   // no window, no sound device; message boxes to stderr
    bool fixedStep = false;  // virtual clock
};
bool Startup(const Options& options);
void Shutdown();
const Options& GetOptions();

// ---- window ------------------------------------------------------------------
struct Rect {  // left, top inclusive; right, bottom exclusive
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
};

bool GetDesktopMode(DisplayMode& mode);
// Enumerates display modes: index 0, 1, ...; false past the end.
bool EnumDisplayMode(int index, DisplayMode& mode);

// Creates the one main window (not yet shown). Caption in UTF-8.
bool CreateMainWindow(const std::string& caption, int x, int y, int width, int height);
bool HasMainWindow();
void ShowMainWindow(bool show);
void MinimizeMainWindow();
void DestroyMainWindow();
// Outer window rectangle in desktop coordinates.
Rect GetMainWindowRect();
void MoveMainWindow(int x, int y);
bool IsMainWindowMinimized();
// Switches between the 800 × 600 full-screen mode and the window. False when refused.
bool SetFullScreen(bool full);
// Copies the listed rectangles of a 32-bit top-down BGRA picture to the window
// (alpha ignored), scaled into the window with its aspect kept.
void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects);
// Presents so far that carried at least one rectangle, and the picture pixels
// they covered (tests and benches look at them).
uint64_t PresentCount();
uint64_t PresentedPixelCount();

// How the picture reaches the screen. Set before CreateMainWindow; the
// scaling filter may change at any time.
enum class PresentPath {
    Auto,         // accelerated when the display has hardware acceleration
    Framebuffer,  // the window system's plain framebuffer, scaled on the CPU
    Accelerated,  // a texture updated by dirty rectangles, scaled by the GPU
};
struct PresentSettings {
    PresentPath path = PresentPath::Auto;
    bool smooth = true;  // linear scaling; false: nearest (sharp pixels)
};
void SetPresentSettings(const PresentSettings& settings);
const PresentSettings& GetPresentSettings();
// The path the window took, for the trace: a static text.
const char* PresentPathName();

// ---- cursors -----------------------------------------------------------------
using CursorHandle = intptr_t;  // 0: none
// The same id gives the same handle; handles live until Shutdown.
CursorHandle LoadSystemCursor(int systemId);      // 0..15 of the engine's table
// A colour cursor from straight-alpha 0xAARRGGBB pixels (rows top-down) with
// its hot spot; 0 when the window system refuses it.
CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY);
void ShowCursor(CursorHandle cursor);

// ---- message boxes -----------------------------------------------------------
enum class MbKind { Error, Question };
enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };
// Modal box. An error box is also written to stderr. Headless prints a
// question to stderr and answers its default (Yes). When the box cannot be
// shown (no message system), a question is printed and answered No.
int MessageBox(const std::string& textUtf8, const std::string& captionUtf8, MbKind kind);
// Tests: every box behaves as if the message system were missing.
void SimulateNoMessageSystem(bool on);
// Writes one line of text to standard error (tools, headless reports).
void PrintError(const std::string& textUtf8);

// ---- process -----------------------------------------------------------------
// The installation folder, always ending in '/': the --game option if given,
// else the user's setting ($XDG_CONFIG_HOME/orvane/settings.ini [orvane]
// InstPath), else the current directory.
std::string InstallPath(const std::string& gameOption);
std::string CurrentDirectory();
// Environment lookup for the few settings that come from it (debug monitor log).
std::string GetEnv(const char* name);

// Single instance per installation folder: holds an advisory lock for the
// life of the object.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds the lock of the same name.
    bool Acquire(const std::string& name);
    void Release();
private:
    int mFd = -1;
};

// Runs `fn` so that a C++ exception escaping it comes back as false with a
// short description. Processor faults and aborts are final: see
// platform/CrashGuard.h.
bool RunGuarded(const std::function<void()>& fn, std::string& what);

// A dynamic library opened by path; symbols looked up by name.
class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool Load(const std::string& path);
    void* Symbol(const char* name) const;
    void Unload();
    bool IsLoaded() const { return mHandle != nullptr; }
private:
    void* mHandle = nullptr;
};

// Local time for seeding the random generator.
struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
LocalTime GetLocalTime();
// A moment in seconds since 1970 (UTC), such as a file's last-write time, in
// the local time zone.
LocalTime ToLocalTime(int64_t secondsUtc);

}  // namespace plat
