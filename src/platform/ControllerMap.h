#pragma once
// What a game controller does, as keys of the keyboard the engine already
// understands: south button Enter (advances like the left button), east
// button Esc (cancels like the right button), d-pad and left stick the arrow
// keys that move the keyboard focus, left shoulder held = Ctrl held (skip),
// right shoulder one page back in the backlog (a wheel notch up, which also
// opens it). Held arrows repeat through the input's own key repeat.

#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// One controller's buttons and left stick (-32768..32767, y down).
struct PadInput {
    bool south = false, east = false;
    bool up = false, down = false, left = false, right = false;
    bool leftShoulder = false, rightShoulder = false;
    int stickX = 0, stickY = 0;
};

// The keys the controllers hold.
struct PadKeys {
    bool enter = false, escape = false, skip = false, backlog = false;
    bool up = false, down = false, left = false, right = false;
    int stickKey = 0;  // the arrow key the stick holds (VK_…), 0 none
};

// The stick presses an arrow beyond kStickPress on its stronger axis and lets
// go below kStickRelease, so a thumb resting near the edge does not flicker.
constexpr int kStickPress = 16000, kStickRelease = 10000;

// The keys held for `in`, given those held before (for the stick's hysteresis).
PadKeys MapPad(const PadInput& in, const PadKeys& before);
// Several controllers act together: a button held on any counts; the stick
// pushed furthest decides.
PadInput MergePads(const std::vector<PadInput>& pads);

struct PadChange {
    std::vector<std::pair<int, bool>> keys;  // virtual key, down
    int wheelNotches = 0;                    // > 0: wheel up (backlog back)
};
PadChange DiffPadKeys(const PadKeys& before, const PadKeys& after);

}  // namespace plat
