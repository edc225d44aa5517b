#pragma once
// The picture of the main window in title bars and task lists: the game's own
// "ICON.ICO" from the DATA archive when it has one (read by the cursor-file
// reader, which knows the icon directory too), else a small lamp drawn here.

#include <cstdint>
#include <vector>

#include "resource/CursorFile.h"

class CFileJoin;

// The built-in icon: a lit lamp on a night-blue tile, `size` × `size`
// (straight alpha, rows top-down; transparent corners).
CursorImage DrawBuiltInIcon(int32_t size);

// The game's icon, or the built-in one when the game has none or its file is
// not a well-formed icon.
CursorImage ChooseWindowIcon(CFileJoin* data);
