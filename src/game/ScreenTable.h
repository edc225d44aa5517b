#pragma once
// The table of the game's system screens: for each, the name a menu opens it
// by, the layout file it reads and how it is made. The main window holds the
// table (shell/SystemScreens.cpp names every system screen of the engine):
// start-up reads every layout file of it once, the title menu opens its
// entries through it, and the game checker learns from its layout tables
// which layout rows name files. A game or a test may add rows of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBaseGame;
class CDIBBaseScreen;
class CLayoutFileBase;

// How a menu makes a screen: over `parent` (the menu's screen, which stays
// below it), given the music the menu's screen plays so it can keep it or go
// back to it. Null when the screen cannot be made (it has reported why).
using ScreenMaker = std::function<std::unique_ptr<CDIBBaseScreen>(CBaseGame* parent, const std::string& music)>;

struct ScreenRow {
    std::string name;                  // what menus call it ("LOAD")
    CLayoutFileBase* layout = nullptr; // the layout file it reads; null for none
    // Null for a screen made by its owner from a record of its own (the
    // story, a choice, a movie, a question); such a row lists its layout.
    ScreenMaker make;
    int32_t fade = 300;                // a menu's fade into it (ms) unless the menu gives one
    std::string about;                 // what it is, in a few words (tools print it)
};

class CScreenTable {
public:
    CScreenTable() = default;
    explicit CScreenTable(std::vector<ScreenRow> rows) : mRows(std::move(rows)) {}

    // A row of its own: a new name is added, a known one replaced.
    void Add(ScreenRow row);
    const ScreenRow* Find(std::string_view name) const;
    const std::vector<ScreenRow>& Rows() const { return mRows; }
    // Every layout file of the table read again from the game, each once.
    void LoadLayouts() const;
    // The screen `name` made as a menu makes it; null when the table has no
    // screen of that name that menus can open (reported) or it cannot be made.
    std::unique_ptr<CDIBBaseScreen> Open(std::string_view name, CBaseGame* parent,
                                         const std::string& music = {}) const;

private:
    std::vector<ScreenRow> mRows;
};
