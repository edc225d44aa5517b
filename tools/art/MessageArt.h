#pragma once
// Pictures of the message window drawn in a theme's looks: the window parts
// "GAME_P" (background, the twelve buttons in their states, the wait icon),
// name plates and choice buttons with their text in the theme's font. The
// demo's generators and the game builder draw with the same code; the
// classic theme (Theme::Classic) is the demo's look.

#include <cstdint>
#include <string>
#include <vector>

#include "art/Theme.h"
#include "resource/MgdFormat.h"

struct MesWndLayout;

namespace art {

struct ArtPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
    std::vector<mgd::Element> elements;
};

// Starts the headless platform once, for the fonts.
void EnsureFonts();

// The window parts in the theme's looks; with a layout, at the part numbers
// it gives (the classic numbers without one).
bool DrawGameParts(const Theme& theme, const MesWndLayout* layout, ArtPicture& out);
// One plate of 120 x 34 per name (UTF-8), stacked downwards.
bool DrawNamePlates(const Theme& theme, const std::vector<std::string>& names, ArtPicture& out);
// Five buttons of 400 x 32 per label (normal, focused, pushed, disabled,
// checked), stacked downwards: label i has parts 5 i to 5 i + 4.
bool DrawChoiceButtons(const Theme& theme, const std::vector<std::string>& labels, ArtPicture& out);

// The picture as an MGD file with PNG pixel data.
bool ToMgd(const ArtPicture& picture, std::vector<uint8_t>& out);
// The picture as a PNG file and its element list ("x y w h" lines).
bool ToPng(const ArtPicture& picture, std::vector<uint8_t>& png, std::string& elements);

}  // namespace art
