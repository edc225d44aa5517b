#pragma once
// The full-screen choice: buttons described by the scenario's SELITEM records
// over a still of the story. The choice (or -1 when cancelled with the right
// button or Esc) goes into a scenario variable, then the screen returns to
// the scenario screen.

#include <array>
#include <cstdint>
#include <vector>

#include "game/DIBBaseScreen.h"

class CDIBSprite;

// The initialisation record (1292 bytes when stored).
struct SelectRecord {
    static constexpr size_t kSize = 1292;
    static constexpr int kItemMax = 256;
    int32_t valNo = 0;
    std::array<char, 260> bgName {};
    int32_t count = 0;
    std::array<int32_t, kItemMax> items {};
};

class CDIBSelectScreen : public CDIBBaseScreen {
public:
    explicit CDIBSelectScreen(CBaseGame* parent);
    ~CDIBSelectScreen() override;

    using CDIBBaseScreen::Initialize;
    bool Initialize(const SelectRecord& record);
    void Release() override;
    void Move() override;
    void OnClose(int32_t value);

    const SelectRecord& GetRecord() const { return mRecord; }

private:
    void UpdateBaseImage();

    SelectRecord mRecord;
    CDIBSprite* mpSelImage = nullptr;  // lent by the sprite cache
    bool mClosed = false;
    // Ids of the enabled buttons in item order: where the keyboard enters.
    std::vector<int32_t> mKeyOrder;
};
