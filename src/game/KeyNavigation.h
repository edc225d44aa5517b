#pragma once
// Keyboard reach for a row of buttons whose layout gives no navigation: the
// in-window choices and the select screen. A player with only a keyboard
// moves along the row with the arrows and Tab and picks with Enter.

#include <cstdint>
#include <span>

#include "game/DIBBaseCtrl.h"

class CBaseGame;

namespace keynav {

// Fills navigation row 0 of the record of ids[index]: up and left to the
// previous id, down, right and Tab to the next, wrapping round.
void LinkInOrder(CtrlParam& record, std::span<const int32_t> ids, size_t index);

// When no control of `owner` has the focus and an arrow key or Tab was
// pressed in keyboard mode, the first shown and enabled control of `ids`
// gets it. True when it did.
bool FocusFirstOnKey(CBaseGame& owner, std::span<const int32_t> ids);

}  // namespace keynav
