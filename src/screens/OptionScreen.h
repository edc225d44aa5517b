#pragma once
// The option screen: the player's settings on two pages, laid over the screen
// that opened it (the title or the scenario screen). It edits copies of the
// save data's settings; the display mode and the sound switches and volumes
// act at once so they are seen and heard, OK writes the copies back, cancel
// undoes what acted at once. The files are written by the save data alone.
//
//   auto screen = std::make_unique<CDIBOptionScreen>(parentScreen);
//   if (screen->Initialize()) flow->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);

#include <array>
#include <cstdint>
#include <memory>

#include "game/DIBBaseScreen.h"
#include "image/VertexSet.h"
#include "save/SaveRecords.h"

class CDIBSprite;

class CDIBOptionScreen : public CDIBBaseScreen {
public:
    static constexpr int kCtrlCount = 38;
    enum : int32_t {
        kWndMode = 0, kFullMode, kKidokuSkip, kAllSkip, kTextSpeed, kAutoSpeed,
        kBGMOn, kBGMOff, kBGMVol, kSEOn, kSEOff, kSETest, kSEVol,
        kVoiceOn, kVoiceOff, kVoiceTest, kVoiceVol, kOK0, kCancel0, kChange0,
        kActOn, kActOff, kEffSpeed3, kEffSpeed2, kEffSpeed1, kEffSpeed0,
        kSmallVolOn, kSmallVolOff, kCharPrev, kCharNext, kColorR, kColorG, kColorB,
        kCharVolOn, kCharVolOff, kOK1, kCancel1, kChange1,
    };

    explicit CDIBOptionScreen(CBaseGame* parent);
    ~CDIBOptionScreen() override;

    bool Initialize() override;
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;

    void UpdateBaseImage();
    void UpdateCtrl();
    void UpdateSampleText();

    // Handlers of the controls.
    void OnCtrlWndMode();
    void OnCtrlFullMode();
    void OnCtrlKidokuSkip();
    void OnCtrlAllSkip();
    void OnCtrlTextSpeed();
    void OnCtrlAutoSpeed();
    void OnCtrlBGMON();
    void OnCtrlBGMOFF();
    void OnCtrlBGMVol();
    void OnCtrlSEON();
    void OnCtrlSEOFF();
    void OnCtrlSETest();
    void OnCtrlSEVol();
    void OnCtrlVoiceON();
    void OnCtrlVoiceOff();
    void OnCtrlVoiceTest();
    void OnCtrlVoiceVol();
    void OnCtrlOK();
    void OnCtrlCancel();
    void OnCtrlChange();
    void OnCtrlActON();
    void OnCtrlActOFF();
    void OnCtrlEffSpeed(int32_t frameSpeed, bool noneEffect);
    void OnCtrlSmallVolON();
    void OnCtrlSmallVolOFF();
    void OnCtrlCharPrev();
    void OnCtrlCharNext();
    void OnCtrlColor(int32_t component);
    void OnCtrlCharVolON();
    void OnCtrlCharVolOFF();

    int32_t GetPage() const { return mPage; }
    int32_t GetCharNo() const { return mCharNo; }
    const GameConfig& GetConfig() const { return mConfig; }
    const GameConfigEx& GetConfigEx() const { return mConfigEx; }
    int32_t GetTestSE() const { return mTestSE; }
    CDIBImage* GetSampleImage() const { return mpText.get(); }

private:
    bool MakeControls();
    // Runs the handler of control `id`.
    void OnCtrl(int32_t id);
    // The value of scroll bar `id` (0 when it is missing).
    int32_t ScrollValue(int32_t id);
    void Enable(int32_t id, bool enable);
    // Controls 0 and 1 from the copy's display mode.
    void UpdateModeButtons();
    // The sample text and name quads of page 1 at their layout positions.
    void UpdatePage1Vertex();

    std::array<CDIBSprite*, 2> mpPagePicture {};  // lent by the sprite cache
    GameConfig mConfig;
    GameConfigEx mConfigEx;
    int32_t mTestSE = 0;
    int32_t mPage = 0;
    int32_t mCharNo = 0;
    VertexSet mTextVertex;
    VertexSet mNameVertex;
    std::unique_ptr<CDIBImage> mpText;
    CDIBSprite* mpNameImage = nullptr;  // lent by the sprite cache
    bool mLeaving = false;  // OK or cancel started the way back
};
