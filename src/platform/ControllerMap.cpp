/*
 * Turns controller input into keyboard keys in three steps: MergePads folds all pads into one
 * input, MapPad maps that input to held keys, and DiffPadKeys turns two key sets into key events
 * plus a backlog wheel notch. MapPad needs the keys held before so the stick can keep its arrow.
 */
#include "platform/ControllerMap.h"

#include <cstdlib>

#include "platform/Platform.h"

namespace plat {

namespace {

// With the thresholds 16000 and 10000: while VK_RIGHT is held, x = 12000 keeps it. At x = 9000 and
// y = 0, both axes are under 16000, so the result is 0.
int StickKey(int x, int y, int held) {
    // Keep the held direction while its axis stays beyond the release mark.
    switch (held) {
        case VK_LEFT: if (x <= -kStickRelease) return held; break;
        case VK_RIGHT: if (x >= kStickRelease) return held; break;
        case VK_UP: if (y <= -kStickRelease) return held; break;
        case VK_DOWN: if (y >= kStickRelease) return held; break;
        default: break;
    }
    const int ax = std::abs(x), ay = std::abs(y);
    if (ax < kStickPress && ay < kStickPress) return 0;
    // Ties go to the horizontal axis: x = -20000 and y = 20000 give VK_LEFT.
    if (ax >= ay) return x < 0 ? VK_LEFT : VK_RIGHT;
    return y < 0 ? VK_UP : VK_DOWN;
}

}  // namespace

PadKeys MapPad(const PadInput& in, const PadKeys& before) {
    PadKeys k;
    k.enter = in.south;
    k.escape = in.east;
    k.skip = in.leftShoulder;
    k.backlog = in.rightShoulder;
    k.stickKey = StickKey(in.stickX, in.stickY, before.stickKey);
    k.up = in.up || k.stickKey == VK_UP;
    k.down = in.down || k.stickKey == VK_DOWN;
    k.left = in.left || k.stickKey == VK_LEFT;
    k.right = in.right || k.stickKey == VK_RIGHT;
    return k;
}

PadInput MergePads(const std::vector<PadInput>& pads) {
    PadInput m;
    long best = -1;
    for (const PadInput& p : pads) {
        m.south |= p.south;
        m.east |= p.east;
        m.up |= p.up;
        m.down |= p.down;
        m.left |= p.left;
        m.right |= p.right;
        m.leftShoulder |= p.leftShoulder;
        m.rightShoulder |= p.rightShoulder;
        // Squared lengths are compared. best starts at -1, so the first pad sets the stick even
        // when centred, and on equal reach the earlier pad wins.
        const long reach = long(p.stickX) * p.stickX + long(p.stickY) * p.stickY;
        if (reach > best) {
            best = reach;
            m.stickX = p.stickX;
            m.stickY = p.stickY;
        }
    }
    return m;
}

PadChange DiffPadKeys(const PadKeys& before, const PadKeys& after) {
    PadChange c;
    const std::pair<bool PadKeys::*, int> keys[] = {
        {&PadKeys::enter, VK_RETURN}, {&PadKeys::escape, VK_ESCAPE}, {&PadKeys::skip, VK_CONTROL},
        {&PadKeys::up, VK_UP},        {&PadKeys::down, VK_DOWN},     {&PadKeys::left, VK_LEFT},
        {&PadKeys::right, VK_RIGHT},
    };
    // Only keys that changed give events, each with its new state. Backlog is not in the table: it
    // gives one wheel notch when pressed, and nothing while held or on release.
    for (const auto& [member, vk] : keys)
        if (before.*member != after.*member) c.keys.emplace_back(vk, after.*member);
    if (after.backlog && !before.backlog) c.wheelNotches = 1;
    return c;
}

}  // namespace plat
