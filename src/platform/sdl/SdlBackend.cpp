// The real window: SDL2 video, keyboard and mouse folded into the shared key
// state and message queue.

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/Backend.h"
#include "platform/ControllerMap.h"
#include "platform/Desktop.h"
#include "platform/Viewport.h"
#include "platform/sdl/SdlPresent.h"

namespace plat {
namespace {

// Maps an SDL key to the shared key codes in three passes, with 0 meaning no key. Left and right
// modifiers are told apart by physical scancode. Named keys, including keypad Enter, are matched
// by keycode. Letters give upper-case codes, so SDLK_c becomes 'A' + 2 = 'C'. Digits give
// '0'..'9'. Everything else gives 0.
int VkFromKey(SDL_Keycode k, SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
        case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
        case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
        case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
        case SDL_SCANCODE_LALT: return VK_LMENU;
        case SDL_SCANCODE_RALT: return VK_RMENU;
        default: break;
    }
    switch (k) {
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_F12: return VK_F12;
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return int('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return int('0' + (k - SDLK_0));
    return 0;
}

class SdlBackend final : public Backend {
public:
    // Tears down in reverse of setup: the window and its presenter first, then every cursor made,
    // then open controllers.
    ~SdlBackend() override {
        DestroyWindow();
        for (SDL_Cursor* c : mCursors) SDL_FreeCursor(c);
        for (auto& [id, pad] : mPads) SDL_GameControllerClose(pad);
        mPads.clear();
        // The controller subsystem is shut only when Init managed to start it, and video and
        // events only after Init succeeded; both come after the window, cursors and controllers
        // are gone.
        if (mPadsInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (mInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool Init() override {
        // The screen saver is held off only while the game is the active
        // window (HoldScreenSaver), not for the whole run.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // These hints are set before SDL_InitSubSystem so they are in force when video starts.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The quit signals are the engine's (QuitSignal.h), and closing the
        // window is one close request, not a second one for the last window.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Only video and events are required; a failure here is reported and Init returns false.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "video: %s\n", SDL_GetError());
            return false;
        }
        mInit = true;
        // A private event type that Wake pushes to end a WaitEvent early; Handle lets it fall
        // through to its default case.
        mWakeEvent = SDL_RegisterEvents(1);
        // Controllers are a comfort: without the subsystem the game runs on
        // keyboard and mouse. Those plugged in already arrive as "added" events.
        mPadsInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        return true;
    }

    // Drains every queued event, so key state and messages are current before the frame runs.
    void Pump() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    // Handles at most one event; anything else still queued waits for the next Pump.
    void WaitEvent(uint32_t ms) override {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(ms))) Handle(e);
    }

    void Wake() override {
        SDL_Event e {};
        e.type = mWakeEvent;
        SDL_PushEvent(&e);
    }

    // Reads display 0 only. Bits per pixel come from the SDL pixel format.
    bool GetDesktopMode(DisplayMode& mode) override {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
        mode = {m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
        return true;
    }

    bool EnumDisplayMode(int index, DisplayMode& mode) override {
        SDL_DisplayMode m;
        // An index past the mode count returns false, which ends the caller's enumeration.
        if (index >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, index, &m) != 0) return false;
        mode = {m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
        return true;
    }

    bool CreateWindow(const std::string& caption, int x, int y, int w, int h) override {
        // The window starts hidden, so nothing shows until ShowWindow.
        mWindow = SDL_CreateWindow(caption.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!mWindow) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        // Half the picture is the smallest size that still reads.
        SDL_SetWindowMinimumSize(mWindow, 400, 300);
        // Seeds the windowed size with the requested one, so GetWindowedSize has an answer before
        // any resize.
        mWindowedW = w;
        mWindowedH = h;
        // The presenter is chosen once per window, from the settings in force at creation.
        mPresenter = ChoosePresenter(mWindow, GetPresentSettings().path);
        return true;
    }
    bool HasWindow() override { return mWindow != nullptr; }
    void ShowWindow(bool show) override {
        if (!mWindow) return;
        if (show) {
            SDL_ShowWindow(mWindow);
            // Restoring after showing brings a minimized window back as well.
            SDL_RestoreWindow(mWindow);
        } else {
            SDL_HideWindow(mWindow);
        }
    }
    void MinimizeWindow() override {
        if (mWindow) SDL_MinimizeWindow(mWindow);
    }
    bool IsMinimized() override {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED);
    }
    void DestroyWindow() override {
        // The presenter is dropped before the window it was made for is destroyed.
        mPresenter.reset();
        if (mWindow) SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    // Builds the outer frame from the client rectangle plus the borders. Client at (100,50), 800 ×
    // 600, with a top border of 30 and the other borders 1, gives {99, 20, 901, 651}. If the
    // borders cannot be read they stay 0.
    Rect GetWindowRect() override {
        if (!mWindow) return {};
        int x, y, w, h, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(mWindow, &x, &y);
        SDL_GetWindowSize(mWindow, &w, &h);
        SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right);
        return {x - left, y - top, x + w + right, y + h + bottom};
    }
    // Takes the outer-frame corner that GetWindowRect reports, and adds the borders back to place
    // the client area.
    void MoveWindow(int x, int y) override {
        if (!mWindow) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right);
        SDL_SetWindowPosition(mWindow, x + left, y + top);
    }
    bool SetFullScreen(bool full) override {
        if (!mWindow) return false;
        // Uses desktop full screen, which scales into the current mode rather than switching
        // modes.
        return SDL_SetWindowFullscreen(mWindow, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }

    void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects) override {
        // With no dirty rectangles nothing is drawn, and the recorded picture size stays as it
        // was.
        if (!mWindow || !mPresenter || rects.empty()) return;
        // Kept for SetCursorFromWindow, which maps the mouse through the same fit.
        mPictureWidth = width;
        mPictureHeight = height;
        mPresenter->Present(pixels, width, height, rects, GetPresentSettings().smooth);
    }
    const char* PresentPathName() override { return mPresenter ? mPresenter->Name() : "Present path: none"; }

    // One rectangle per display, as left, top, right, bottom. Displays whose usable bounds cannot
    // be read are skipped.
    std::vector<Rect> GetWorkAreas() override {
        std::vector<Rect> areas;
        const int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
        }
        return areas;
    }
    bool GetClientSize(int& width, int& height) override {
        if (!mWindow) return false;
        SDL_GetWindowSize(mWindow, &width, &height);
        return true;
    }
    void SetClientSize(int width, int height) override {
        if (!mWindow) return;
        SDL_SetWindowSize(mWindow, width, height);
        // Recorded only if the window is not full screen, maximized or minimized.
        NoteWindowedSize();
    }
    bool IsMaximized() override {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED);
    }
    bool GetWindowedSize(int& width, int& height) override {
        width = mWindowedW;
        height = mWindowedH;
        // False until a positive width has been recorded.
        return mWindowedW > 0;
    }
    bool SetIcon(const uint32_t* pixels, int width, int height) override {
        if (!mWindow) return false;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        // Rows are copied one by one because the surface pitch may be wider than width * 4. The
        // source is read as packed ARGB rows.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                        pixels + size_t(y) * size_t(width), size_t(width) * 4);
        SDL_SetWindowIcon(mWindow, s);
        SDL_FreeSurface(s);
        return true;
    }
    void HoldScreenSaver(bool hold) override {
        if (hold) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    CursorHandle LoadSystemCursor(int id) override {
        static const SDL_SystemCursor kMap[16] = {
            SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_WAITARROW,
            SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_HAND,
            SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_NO,
            SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_SIZENESW,
            SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
            SDL_SYSTEM_CURSOR_ARROW};
        // Ids outside 0..15 fall back to entry 0.
        if (id < 0 || id > 15) id = 0;
        // One cursor per system id, shared by every table entry that names it.
        if (mSystemCursors[size_t(id)]) return CursorHandle(mSystemCursors[size_t(id)]);
        SDL_Cursor* c = SDL_CreateSystemCursor(kMap[id]);
        // Handle 0 means failure, and ShowCursor ignores it.
        if (!c) return 0;
        mCursors.push_back(c);
        mSystemCursors[size_t(id)] = c;
        return CursorHandle(c);
    }
    // Every call makes a new cursor, held in mCursors until the backend is destroyed.
    CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) override {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return 0;
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                        pixels + size_t(y) * size_t(width), size_t(width) * 4);
        SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
        SDL_FreeSurface(s);
        if (!c) return 0;
        mCursors.push_back(c);
        return CursorHandle(c);
    }
    void ShowCursor(CursorHandle cursor) override {
        // A zero handle leaves the current cursor in place.
        if (cursor) SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    }

    int MessageBox(const std::string& text, const std::string& caption, MbKind kind) override {
        // Errors get a single button. The result is IDOK if the box was shown and 0 if it could
        // not be.
        if (kind == MbKind::Error)
            return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), mWindow) == 0 ? IDOK : 0;
        // Return picks the first button (IDYES) and Escape the second (IDNO).
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"},
        };
        SDL_MessageBoxData data {SDL_MESSAGEBOX_INFORMATION, mWindow, caption.c_str(), text.c_str(),
                                 2, buttons, nullptr};
        int hit = IDNO;
        if (SDL_ShowMessageBox(&data, &hit) != 0) return 0;  // no message system
        return hit == IDYES ? IDYES : IDNO;  // closed without a button: no
    }

private:
    // Turns SDL events into the shared key state, cursor position and posted window messages.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: PostMessage(WM_CLOSE); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: PostMessage(WM_CLOSE); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // Focus gain posts app activation before window activation, and focus loss
                        // posts them in the reverse order, so the two nest.
                        PostMessage(WM_ACTIVATEAPP, 1);
                        PostMessage(WM_ACTIVATE, 1);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        PostMessage(WM_ACTIVATE, 0);
                        PostMessage(WM_ACTIVATEAPP, 0);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: PostMessage(WM_ACTIVATE, intptr_t(0x10000)); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        // A resize or expose invalidates the presenter, so the next Present
                        // redraws bars and picture. Erase and paint are then posted so the game
                        // presents again.
                        if (mPresenter) mPresenter->Invalidate();
                        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) NoteWindowedSize();
                        PostMessage(WM_ERASEBKGND);
                        PostMessage(WM_PAINT);
                        break;
                    case SDL_WINDOWEVENT_MOVED: PostMessage(WM_MOVE); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Unmapped keys give 0 and leave the key state alone.
                int vk = VkFromKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (vk) SetKeyState(vk, e.type == SDL_KEYDOWN);
                // Alt+Return is posted as a system character instead of a plain one.
                if (e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_ALT) && vk == VK_RETURN)
                    PostMessage(WM_SYSCHAR, 13);
                else if (e.type == SDL_KEYDOWN && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB))
                    PostMessage(WM_CHAR, vk);
                break;
            }
            case SDL_TEXTINPUT: {
                // Only the first byte is read, and only printable ASCII 0x20..0x7F passes.
                // Multi-byte UTF-8 text and any later characters are dropped.
                const unsigned char c = static_cast<unsigned char>(e.text.text[0]);
                if (c >= 0x20 && c < 0x80) PostMessage(WM_CHAR, c);
                break;
            }
            case SDL_MOUSEMOTION: SetCursorFromWindow(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int vk = e.button.button == SDL_BUTTON_LEFT ? VK_LBUTTON
                       : e.button.button == SDL_BUTTON_RIGHT ? VK_RBUTTON
                       : e.button.button == SDL_BUTTON_MIDDLE ? VK_MBUTTON : 0;
                // The position is updated before the button state, so a press lands where the
                // pointer is.
                SetCursorFromWindow(e.button.x, e.button.y);
                if (vk) SetKeyState(vk, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            // Each wheel step becomes 120, so one notch toward the user (y = -1) posts -120.
            case SDL_MOUSEWHEEL: PostWheel(e.wheel.y * 120); break;
            case SDL_CONTROLLERDEVICEADDED:
                // The added event carries a device index, but the controller is stored under its
                // joystick instance id, which removal events carry. A controller that fails to
                // open is not stored.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    mPads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = mPads.find(e.cdevice.which); it != mPads.end()) {
                    SDL_GameControllerClose(it->second);
                    mPads.erase(it);
                }
                // Runs even when the id was not open, which is harmless because the state is
                // rebuilt from the remaining pads.
                UpdatePads();  // what the unplugged controller held is let go
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            // Any change on any controller re-reads every open controller.
            case SDL_CONTROLLERAXISMOTION: UpdatePads(); break;
            default: break;
        }
    }

    // The size the player gave the window; full screen, maximized and
    // minimized sizes are the window system's, not the player's.
    void NoteWindowedSize() {
        const uint32_t flags = mWindow ? SDL_GetWindowFlags(mWindow) : 0;
        // The flags are read only when there is a window; without one, nothing is recorded.
        if (!mWindow || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
        SDL_GetWindowSize(mWindow, &mWindowedW, &mWindowedH);
    }

    // The controllers' state as keys: the mapping is ControllerMap's; here
    // only SDL's state is read and the changes applied as the keyboard does.
    void UpdatePads() {
        // Builds one input per open controller, in instance-id order. With none open the list is
        // empty, and ApplyPads compares it against the keys held in mPadKeys.
        std::vector<PadInput> inputs;
        for (const auto& entry : mPads) {
            SDL_GameController* const pad = entry.second;  // named: clang 14 cannot capture a structured binding
            auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
            PadInput in;
            in.south = button(SDL_CONTROLLER_BUTTON_A);
            in.east = button(SDL_CONTROLLER_BUTTON_B);
            in.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
            in.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            in.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            in.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            in.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
            in.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            in.stickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
            in.stickY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
            inputs.push_back(in);
        }
        ApplyPads(inputs, mPadKeys);
    }

    // Window (event) coordinates to picture coordinates through the same fit
    // the presenter draws with; bars and outside map outside the picture.
    void SetCursorFromWindow(int wx, int wy) {
        int ww = 0, wh = 0;
        // Before the window size is known, window coordinates are passed through unchanged.
        if (mWindow) SDL_GetWindowSize(mWindow, &ww, &wh);
        int x = wx, y = wy;
        if (ww > 0 && wh > 0) Viewport::Fit(mPictureWidth, mPictureHeight, ww, wh).WindowToPicture(wx, wy, x, y);
        SetCursorPos(x, y);
    }

    // Picks the present path. An explicit Accelerated setting accepts any renderer, even a
    // software one. Auto tries acceleration only when a GPU device node exists, and then requires
    // a hardware renderer. Every other case, and every failure, ends on the framebuffer, named
    // with the reason. Auto with no GPU node gives "no display acceleration".
    static std::unique_ptr<SdlPresenter> ChoosePresenter(SDL_Window* window, PresentPath path) {
        if (path == PresentPath::Accelerated) {
            if (auto p = MakeAcceleratedPresenter(window, false)) return p;
            return MakeFramebufferPresenter(window, "Present path: plain framebuffer (no renderer available)");
        }
        if (path == PresentPath::Auto && HasGpuDevice()) {
            if (auto p = MakeAcceleratedPresenter(window, true)) return p;
            return MakeFramebufferPresenter(window, "Present path: plain framebuffer (software renderer only)");
        }
        return MakeFramebufferPresenter(window, path == PresentPath::Framebuffer
                                                    ? "Present path: plain framebuffer (by setting)"
                                                    : "Present path: plain framebuffer (no display acceleration)");
    }

    // Starts at 800 × 600, so the cursor can be mapped before the first present.
    int mPictureWidth = 800, mPictureHeight = 600;  // of the last present
    std::unique_ptr<SdlPresenter> mPresenter;
    bool mInit = false;
    uint32_t mWakeEvent = 0;
    SDL_Window* mWindow = nullptr;
    std::vector<SDL_Cursor*> mCursors;  // every cursor made, freed with the backend
    // Indexed by the clamped system id. These cursors are also listed in mCursors, which is the
    // only list freed.
    std::array<SDL_Cursor*, 16> mSystemCursors {};
    int mWindowedW = 0, mWindowedH = 0;  // client size the player last gave the window
    // True only when the controller subsystem started. The destructor checks it before quitting
    // that subsystem.
    bool mPadsInit = false;
    std::map<SDL_JoystickID, SDL_GameController*> mPads;  // open controllers by instance id
    // Carried between UpdatePads calls so ApplyPads can release what is no longer held.
    PadKeys mPadKeys;  // the keys the controllers hold now
};

}  // namespace

// Returns the backend without initializing it. Init must succeed before events are pumped or a
// window is made.
std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
