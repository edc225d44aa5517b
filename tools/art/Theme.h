#pragma once
// A game's theme: a handful of colours, the message window's opacity, the
// corner radius, the font and the captions from which every system screen is
// drawn (the file "theme.ini" at the top of a game's source tree). The looks
// of buttons in their five states are derived from the colours; the classic
// theme (no theme file) keeps the navy-and-gold looks of the demo's message
// window, name plates and choice buttons.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace art {

// One button state: gradient from top to bottom, the rim, the label (0xRRGGBB).
struct Look {
    uint32_t top, bottom, rim, text;
};

struct Theme {
    uint32_t accent = 0xFFE9A8;      // rims of focused buttons, headings, what is chosen
    uint32_t button = 0x2C3A5C;      // button faces
    uint32_t text = 0xF0F4FF;        // labels and captions
    uint32_t background = 0x0A1020;  // screen backgrounds and veils
    uint32_t panel = 0x1C2848;       // panels, the message window, name plates
    int windowOpacity = 200;         // the message window's and the panels' alpha, 0..255
    float radius = 8;                // corner radius of buttons and panels
    std::string font = "IPAGothic";  // the face drawn labels use
    std::string title;               // the logo's text ("" the game's name)
    std::string subtitle;            // a line under it
    std::map<std::string, std::string> captions;  // [Captions]: key to text (UTF-8)

    // Button looks: state 0 normal, 1 focused, 2 pushed, 3 disabled, 4
    // disabled and focused; checked looks for check boxes; the chosen look
    // of a choice that is the current setting (its disabled states).
    std::array<Look, 5> looks {};
    std::array<Look, 5> checked {};
    Look chosen {};
    // The message window: its panel (top, bottom, rim) and the choice buttons' looks.
    Look window {};
    std::array<Look, 5> choice {};
    Look plate {};
    uint32_t wait = 0xF4E4B0;  // the wait icon

    // The caption of `key`, or `fallback` when the theme gives none.
    std::string Caption(const std::string& key, const std::string& fallback) const;
    // Fills the looks from the colours.
    void Derive();
    // The demo's looks (what a game without theme file gets).
    static Theme Classic();
};

// Reads a theme file over the classic theme's colours and derives the looks;
// false with "FILE:LINE: reason" in `error`.
bool ReadTheme(const std::string& text, const std::string& shown, Theme& theme, std::string& error);

// Colour helpers (0xRRGGBB).
uint32_t Scale(uint32_t rgb, float f);
uint32_t Blend(uint32_t a, uint32_t b, float t);
// Each channel's distance from the grey of the colour times f.
uint32_t Saturate(uint32_t rgb, float f);

}  // namespace art
