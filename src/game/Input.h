#pragma once
// The one keyboard and mouse poller. Once a frame, before anything moves, the
// frame loop calls Poll; every screen, window and control then reads the same
// frozen picture of the keys, the buttons, the cursor and the wheel. It also
// keeps the input mode (keyboard or mouse) and answers hit-map queries.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Platform.h"

class CFileJoin;

// One key (or mouse button) as the latest poll saw it.
struct KeyRecord {
    bool down = false;             // held now
    bool pressed = false;          // went down in this poll
    bool repeat = false;           // repeat pulse: at the press, after 500 ms, then every 100 ms
    uint32_t nextRepeatTime = 0;   // time of the next pulse; 0 while up
    bool pressTrigger = false;     // down now, up in the previous poll
    bool releaseTrigger = false;   // up now, down in the previous poll
};

// The mouse-wheel message as the frame sees it; all zero: the wheel did not move.
struct WheelRecord {
    int32_t keys = 0;   // buttons and modifier keys held (low word of the first parameter)
    int16_t delta = 0;  // positive: turned away from the user
    int32_t x = 0;      // point of the message
    int32_t y = 0;
};

struct CursorPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Key check conditions.
enum : int32_t {
    KEY_PRESSED = 1,
    KEY_DOWN = 2,
    KEY_PRESS_TRIGGER = 3,
    KEY_RELEASE_TRIGGER = 4,
    KEY_REPEAT = 5,
};

// One key check; a key table is an array of them ended by key code 0.
struct KeyCheck {
    uint8_t key;
    int32_t condition;
};

// The key tables the screens check.
namespace keytbl {
using namespace plat;
// Cancel or back: right button or Esc pressed.
inline constexpr KeyCheck kCancel[] = {{VK_RBUTTON, KEY_PRESSED}, {VK_ESCAPE, KEY_PRESSED}, {0, 0}};
// Hold to skip everything: Ctrl down.
inline constexpr KeyCheck kSkipAll[] = {{VK_CONTROL, KEY_DOWN}, {0, 0}};
// Hold to skip text already read: Shift down.
inline constexpr KeyCheck kSkipRead[] = {{VK_SHIFT, KEY_DOWN}, {0, 0}};
// Advance past a wait: Enter or left button pressed.
inline constexpr KeyCheck kNext[] = {{VK_RETURN, KEY_PRESSED}, {VK_LBUTTON, KEY_PRESSED}, {0, 0}};
// Finish the message window's opening or closing at once.
inline constexpr KeyCheck kWndSkip[] = {{VK_LBUTTON, KEY_PRESSED}, {VK_RETURN, KEY_PRESSED},
                                        {VK_CONTROL, KEY_DOWN},    {VK_SHIFT, KEY_DOWN},
                                        {0, 0}};
// End a movie.
inline constexpr KeyCheck kMovieEnd[] = {{VK_LBUTTON, KEY_PRESSED}, {VK_RBUTTON, KEY_PRESSED},
                                         {VK_ESCAPE, KEY_PRESSED},  {VK_CONTROL, KEY_DOWN},
                                         {0, 0}};
// Finish a running effect at once (screen changes, cameras, actions, transitions).
inline constexpr KeyCheck kEffectSkip[] = {{VK_LBUTTON, KEY_PRESSED}, {VK_RBUTTON, KEY_PRESSED},
                                           {VK_CONTROL, KEY_DOWN},    {VK_RETURN, KEY_PRESSED},
                                           {0, 0}};
}  // namespace keytbl

class CInput {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kMapBytes = kWidth * kHeight;  // one region number per pixel
    static constexpr int kMapSlots = 256;
    static constexpr int kNameSize = 32;                // 31 characters and a terminator
    static constexpr uint32_t kPixelOffset = 14 + 40 + 256 * 4;
    static constexpr uint32_t kMinMapFile = kPixelOffset + kMapBytes;  // 481,078 bytes
    static constexpr uint32_t kDeadTime = 500;    // ms of silence after start and activation
    static constexpr uint32_t kFirstRepeat = 500;
    static constexpr uint32_t kNextRepeat = 100;
    // The keys that are ever read, in poll order.
    static constexpr std::array<uint8_t, 18> kPolledKeys = {
        plat::VK_LBUTTON, plat::VK_RBUTTON, plat::VK_RETURN, plat::VK_ESCAPE, plat::VK_CONTROL,
        plat::VK_SHIFT,   plat::VK_SPACE,   plat::VK_TAB,    plat::VK_UP,     plat::VK_DOWN,
        plat::VK_LEFT,    plat::VK_RIGHT,   plat::VK_PRIOR,  plat::VK_NEXT,   'Z',
        'X',              plat::VK_LMENU,   plat::VK_RMENU};

    CInput();
    virtual ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // `archive` is the DATA archive the hit maps come from (may be null: no maps).
    bool Initialize(CFileJoin* archive);
    // True when the input mode changed in this poll.
    bool Poll();
    void Clear();
    void Release();
    void OnMouseWheel(int32_t wheelKeys, int16_t delta, int32_t x, int32_t y);
    void OnChar(uint32_t character);

    bool CheckKey(const KeyCheck& check) const;
    bool CheckKeyTbl(const KeyCheck* table) const;

    // Region number 0..255 under the point, or -1 (outside, no map, bad map).
    int32_t GetHitMapNo(const char* fileName, int32_t x, int32_t y);
    int32_t GetHitMapNo(const char* fileName);
    bool ReadHitMap(const char* fileName);

    // The main window switches the object on and off with the window's activation.
    void SetActive(bool on);
    int GetLoadedMapCount() const;  // tests

    // Read directly by screens, windows and controls.
    bool active = false;
    uint32_t activeSince = 0;
    CFileJoin* archive = nullptr;
    std::array<KeyRecord, 256> keys {};
    std::array<KeyRecord, 256> prevKeys {};
    bool swapButtons = false;
    CursorPoint cursor;
    WheelRecord wheel;
    WheelRecord pendingWheel;
    std::array<std::unique_ptr<uint8_t[]>, kMapSlots> hitMaps;
    std::array<std::array<char, kNameSize>, kMapSlots> hitMapNames {};
    bool mouseActivity = false;
    bool keyActivity = false;
    int32_t inputMode = 0;  // 0 keyboard, 1 mouse

private:
    void SwapButtonRecords();
    // The slot of a loaded map with this (zero-padded) name, or -1.
    int FindMap(const std::array<char, kNameSize>& name) const;
    static bool MakeName(const char* fileName, std::array<char, kNameSize>& name);
};
