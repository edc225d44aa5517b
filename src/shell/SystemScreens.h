#pragma once
// The engine's system screens as a screen table (game/ScreenTable.h): every
// screen, the layout file it reads and how a menu makes it. Each main window
// starts with these rows.

#include <vector>

#include "game/ScreenTable.h"

std::vector<ScreenRow> SystemScreenRows();
