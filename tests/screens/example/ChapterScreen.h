#pragma once
// An example of a new system screen, as docs/development.md ("Adding a
// screen") walks through it: a chapter select opened from the title menu.
// It is three pieces: a layout table (ChapterLayout, the file "CHAPTER"), the
// screen and its handlers (CChapterScreen), and a row of the screen table
// (ChapterScreenRow). A screen of the engine keeps the same pieces in
// src/screens/ and its row in src/shell/SystemScreens.cpp.

#include <array>
#include <cstdint>
#include <string>

#include "format/LayoutFile.h"
#include "format/LayoutTable.h"
#include "game/DIBBaseScreen.h"
#include "game/ScreenTable.h"

class CDIBSprite;
class CSnrBuffer;

// "CHAPTER" (section 90): the background, the buttons' parts picture and hit
// map, one row per chapter (id 10: index, x, y, scenario) and the fade back.
struct ChapterLayout {
    static constexpr int kChapters = 8;
    struct Chapter {
        std::array<char, 256> scenario {};
        std::array<int32_t, 2> pos {};
    };
    std::array<char, 256> back {};   // 0
    std::array<char, 256> parts {};  // 1: chapter i's button uses parts 5i+1 .. 5i+5
    std::array<char, 256> hit {};    // 2: chapter i is region i
    std::array<Chapter, kChapters> chapters {};  // 10, once per chapter
    int32_t count = 0;
    int32_t backFade = 0;            // 20

    ChapterLayout();
    void Read(CSnrBuffer& file);
    CLayoutTable Table();
};
CLayoutFile<ChapterLayout>& ChapterLayoutFile();

class CChapterScreen : public CDIBBaseScreen {
public:
    CChapterScreen(CBaseGame* parent, std::string music);
    ~CChapterScreen() override;

    using CDIBBaseScreen::Initialize;
    bool Initialize() override;
    void Release() override;
    void Move() override;

private:
    std::string mMusic;  // the title's music, which the story goes back to
    CDIBSprite* mpBack = nullptr;
};

// The screen table's row: menus open "CHAPTER" over themselves.
ScreenRow ChapterScreenRow();
