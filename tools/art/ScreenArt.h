#pragma once
// Every system screen drawn from a theme: the pictures, parts pictures and
// hit maps that the title, confirmation, save/load, option and extras
// screens and the message window read. What is drawn follows the screens'
// own layout tables: the picture names, the part numbers each control draws
// and the controls' places come from the layouts (defaults, then the rows
// of the game's layout files), so a layout row the author changes moves the
// drawn button and its hit-map region together. Sizes of the controls are
// the theme's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "art/MessageArt.h"
#include "art/Theme.h"

struct TitleLayout;
struct ConfLayout;
struct SaveLoadLayout;
struct OptionLayout;
struct OmakeLayout;
struct MesWndLayout;

namespace art {

using gen::Argb;
using gen::Canvas;

// What the screens read, by name: pictures go to the MGD archive
// ("NAME.MGD"), hit maps to the DATA archive under their own name.
struct ArtSet {
    struct Picture {
        std::string name;  // without ".MGD"
        ArtPicture picture;
    };
    struct Map {
        std::string name;  // as the layout names it ("SL_C.BMP")
        gen::HitMap map;
    };
    std::vector<Picture> pictures;
    std::vector<Map> hitMaps;

    // A picture under a layout's name ("SL_B.MGD" and "SL_B" are one);
    // an empty name or one already drawn is skipped.
    void AddPicture(const std::string& name, ArtPicture picture);
    void AddPicture(const std::string& name, Canvas& canvas, std::vector<mgd::Element> elements = {});
    void AddHitMap(const std::string& name, gen::HitMap map);
    bool HasPicture(const std::string& name) const;
};

// The game's layouts (each the defaults and the game's layout file over
// them; null for a screen not to draw) and what the extras list.
struct ScreenSources {
    std::string gameName;
    std::unique_ptr<TitleLayout> title;  // null: the game has no title screen
    std::unique_ptr<ConfLayout> conf;
    std::unique_ptr<SaveLoadLayout> saveLoad;
    std::unique_ptr<OptionLayout> option;
    std::unique_ptr<OmakeLayout> omake;
    std::unique_ptr<MesWndLayout> mesWnd;
    // The gallery's rows per character (the first picture of each row) and
    // the scenes per character, from the CG and scene lists.
    std::vector<std::vector<std::string>> cgRows;
    std::vector<std::vector<std::string>> scenes;
    // Reads a picture of the game by name (the gallery's thumbnails); false
    // when it has none.
    std::function<bool(const std::string& name, ArtPicture& out)> readPicture;

    ScreenSources();
    ~ScreenSources();
};

// Draws every screen the sources name; false with the reason in `error`
// (no font, a layout whose part numbers are out of reach).
bool DrawScreens(const Theme& theme, const ScreenSources& sources, ArtSet& out, std::string& error);

// The parts of each screen (tools/art/*Art.cpp).
bool DrawTitle(const Theme& theme, const ScreenSources& s, ArtSet& out, std::string& error);
bool DrawConf(const Theme& theme, const ConfLayout& layout, ArtSet& out, std::string& error);
bool DrawSaveLoad(const Theme& theme, const SaveLoadLayout& layout, ArtSet& out, std::string& error);
bool DrawOption(const Theme& theme, const OptionLayout& layout, ArtSet& out, std::string& error);
bool DrawOmake(const Theme& theme, const ScreenSources& s, ArtSet& out, std::string& error);

// Layout rows the theme gives a screen's layout file: appended after the
// author's rows, so a row the author writes wins (the first record of an id
// is the one read). The save/load screen's caption colours and fonts.
std::string SaveLoadThemeRows(const Theme& theme);

// ---- shared by the screens' drawing ----

// A parts picture being filled: each part a rectangle placed in rows.
class PartAtlas {
public:
    PartAtlas(int width, int height) : canvas(width, height) {}
    // A free rectangle of w x h; false when the atlas is full.
    bool Place(int w, int h, int& x, int& y);
    // Part `part` at the rectangle (grows the element list; 1 x 1 elsewhere).
    void Set(int part, int x, int y, int w, int h);
    bool Has(int part) const { return part >= 0 && size_t(part) < used.size() && used[size_t(part)]; }
    // The picture cut to the rows used.
    ArtPicture Take();

    Canvas canvas;
    std::vector<mgd::Element> elements;
    std::vector<bool> used;
    struct Label {
        int x, y, w, h, size;
        uint32_t color;
        std::string text;
    };
    std::vector<Label> labels;

private:
    int mX = 2, mY = 2, mRowH = 0, mBottom = 0;
};

// A button kind: how its disabled states look and whether it has a tick box.
enum class ButtonKind { kPlain, kChoice, kCheck };

// Draws a button's five states (parts `parts[0..4]`) of w x h with its label,
// skipping parts already drawn; false when the atlas is full or a part number
// is out of reach (reported in `error`).
bool ButtonParts(const Theme& theme, PartAtlas& atlas, const int32_t* parts, int w, int h, ButtonKind kind,
                 const std::string& label, int labelSize, std::string& error);
// Draws the labels the atlas collected, in the theme's font; false without the font.
bool DrawLabels(const Theme& theme, PartAtlas& atlas);

// A veil over the whole screen (the screen below shows through).
void Veil(const Theme& theme, Canvas& c, int alphaTop, int alphaBottom);
// A panel with a rim.
void Panel(const Theme& theme, Canvas& c, int x, int y, int w, int h);
// Text in the theme's font; false without it.
bool Write(const Theme& theme, Canvas& c, int size, int weight, int x, int y, uint32_t rgb, const std::string& text,
           bool shadow = true);
bool WriteCentred(const Theme& theme, Canvas& c, int size, int weight, int x, int w, int y, uint32_t rgb,
                  const std::string& text, bool shadow = true);
// A screen-sized background: a gradient from the background colour with a
// soft glow of the accent (`seed` varies where it glows).
void Backdrop(const Theme& theme, Canvas& c, int seed);
// The picture name without ".MGD".
std::string PictureName(const std::string& layoutName);

}  // namespace art
