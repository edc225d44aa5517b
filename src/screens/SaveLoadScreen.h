#pragma once
// The saved-game slots page by page, for saving or for loading (a flag given
// at creation). Each slot is a button whose five state pictures get the slot
// number and, when the slot holds a game, its sub-title, the date and time of
// the save and its thumbnail. Choosing a slot asks through the confirmation
// screen; yes saves (and refreshes the captions) or loads (a new scenario
// screen replaces every screen); no comes back here. Esc, the right button or
// the return button leave with ReturnScreen.
//
// Opened by the message window's SAVE and LOAD buttons and the title screen's
// LOAD button, pushed over the screen whose picture shows through:
//
//     auto screen = std::make_unique<CDIBSaveLoadScreen>(parentScreen);
//     if (screen->Initialize(/*saveMode=*/true))
//         flow->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);
//
// Its look comes from the layout file "SAVELOAD" (section 4).

#include <cstdint>
#include <string>

#include "game/DIBBaseScreen.h"

class CDIBSprite;

class CDIBSaveLoadScreen : public CDIBBaseScreen {
public:
    enum : int32_t { kReturnBtn = 0, kFirstPageBtn = 1, kFirstSlotBtn = 6 };
    // Reaction kinds of the confirmation screen's answer.
    enum : int32_t { kReactSave = 0, kReactLoad = 1 };
    // The text shown when a save fails (the game goes on).
    static constexpr const char* kSaveFailed = "セーブできませんでした。";
    static constexpr const char* kLoadFailed = "セーブデータの読み込みに失敗しました。";

    explicit CDIBSaveLoadScreen(CBaseGame* parent);
    ~CDIBSaveLoadScreen() override;


    using CDIBBaseScreen::Initialize;
    // The parameter record's first byte: true for saving, false for loading.
    bool Initialize(bool saveMode);
    void Release() override;
    void Move() override;
    void UpdateSlotCaption();
    void UpdateBaseImage();
    void OnCtrlPage(int32_t page);
    void OnCtrlSlot(int32_t index);
    void OnCtrlCancel();
    int32_t Reaction(int32_t kind, int32_t answer) override;

    bool IsSaveMode() const { return mSaveMode; }
    int32_t GetPage() const { return mPage; }
    int32_t GetSlot() const { return mSlot; }
    // "%04d/%02d/%02d %02d:%02d" of a file time (seconds since 1970, UTC) in local time.
    static std::string FormatSaveTime(int64_t secondsUtc);

private:
    // Saves into mSlot; a failure is reported and the slot keeps its old file.
    void SaveSlot();
    void LoadSlot();

    bool mSaveMode = false;
    CDIBSprite* mpBaseSprite = nullptr;  // the background, lent by the sprite cache
    int32_t mPage = 0;
    int32_t mSlot = 0;
};
