#pragma once
// The title screen's opening: the screen it pushes to play the opening movie.

#include <memory>

class CBaseGame;
class CDIBBaseScreen;

// The opening movie `movie` as a screen over `parent`, initialised; when it
// returns it starts `music` ("" none). Null when it cannot be made.
std::unique_ptr<CDIBBaseScreen> MakeOpeningScreen(CBaseGame* parent, const char* movie, const char* music);
