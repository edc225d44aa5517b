#pragma once
// Keyboard play on the system screens: with no control focused an arrow or
// Tab press has nothing to move from, so it gives the focus to a starting
// control; from there the controls' navigation rows take over.

#include <array>
#include <cstdint>
#include <span>

class CBaseGame;

namespace screenkeys {

// In keyboard mode, with no control focused, an arrow or Tab press asks the
// focus for control `id` when it is shown and enabled, else for the first
// such control. Call from the screen's Move after the controls moved.
void FocusFirstOnKey(CBaseGame& screen, int32_t id);

// Navigation for a layout that gives none: the control reached from control
// `from` (an index of `places`, the controls' positions in id order) in
// direction `dir` (0 up, 1 down, 2 left, 3 right, 4 Tab): the nearest control
// that way, favouring the same row or column; Tab goes to the next id and
// round. -1 when there is none.
int32_t NearestControl(std::span<const std::array<int32_t, 2>> places, int from, int dir);

}  // namespace screenkeys
