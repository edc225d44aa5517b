#pragma once
// Default pictures of the message window, drawn in code: the window parts
// "GAME_P" (background, the twelve buttons in their states, the wait icon),
// name plates and choice buttons with their text in the game's font. The
// demo's generators and the game builder draw with the same code, so a new
// game looks like the demo until its author draws pictures of their own.
//
// Part numbers of GAME_P match the MESWND layout of games/demo and of the
// starter game of `novel-tool new`.

#include <cstdint>
#include <string>
#include <vector>

#include "resource/MgdFormat.h"

namespace genart {

struct ArtPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
    std::vector<mgd::Element> elements;
};

// Starts the headless platform once, for the fonts.
void EnsureFonts();

bool DrawGameParts(ArtPicture& out);
// One plate of 120 x 34 per name (UTF-8), stacked downwards.
bool DrawNamePlates(const std::vector<std::string>& names, ArtPicture& out);
// Five buttons of 400 x 32 per label (normal, focused, pushed, disabled,
// checked), stacked downwards: label i has parts 5 i to 5 i + 4.
bool DrawChoiceButtons(const std::vector<std::string>& labels, ArtPicture& out);

// The picture as an MGD file with PNG pixel data.
bool ToMgd(const ArtPicture& picture, std::vector<uint8_t>& out);
// The picture as a PNG file and its element list ("x y w h" lines).
bool ToPng(const ArtPicture& picture, std::vector<uint8_t>& png, std::string& elements);

}  // namespace genart
