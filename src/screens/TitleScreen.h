#pragma once
// The title screen: the first screen and the one the story returns to. On a
// cold start it plays the opening, shows two title pictures in turn, zooms
// the logo in and then offers its menu: five buttons (START, LOAD, OPTION,
// OMAKE, END) unless the layout lists other entries, each a screen of the
// screen table or START or END.
// After a long idle time on the menu the opening plays again. Coming back from
// the story it starts at the menu with the logo shown. Its look comes from
// the layout file "TITLE" (screens/TitleLayout.h).

#include <array>
#include <cstdint>
#include <memory>

#include "game/DIBBaseScreen.h"
#include "image/VertexSet.h"

class CDIBSprite;

class CDIBTitleScreen : public CDIBBaseScreen {
public:
    // Phases (the game object's state).
    enum : int32_t { kOpening = 0, kNames = 1, kMenu = 2 };
    // The buttons of the default menu (control id = entry index); a game's
    // TITLE layout may list other entries (screens/TitleLayout.h).
    enum : int32_t { kStartBtn = 0, kLoadBtn, kOptionBtn, kOmakeBtn, kEndBtn, kButtonCount };
    // Pictures (mImageNo): the two title pictures, the menu background.
    enum : int32_t { kFirstPicture = 0, kSecondPicture = 1, kMenuPicture = 2 };

    explicit CDIBTitleScreen(CBaseGame* parent);
    ~CDIBTitleScreen() override;

    // Whether the game has a title screen at all: its layout file or its
    // parts image. A game without one (a bare story) starts on its scenario
    // "START" and ends at the story's END.
    static bool GameHasTitle();

    using CDIBBaseScreen::Initialize;
    // backFromGame: 1 coming back from the story (menu at once), 0 a cold start.
    bool Initialize(uint8_t backFromGame);
    void Release() override;
    void GetCallEffectParam(EffectParam* param) override;
    void OnChangeScreen1st() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;
    // The confirmation screen's answer to END (answer number 0).
    int32_t Reaction(int32_t answer, int32_t yes) override;

    bool IsDrawOn() const { return mDrawOn; }
    bool IsLogoShown() const { return mLogo.active != 0; }
    const SprtMotion& GetLogoMotion() const { return mLogo; }
    const VertexSet& GetLogoVertex() const { return mLogoVertex; }
    int32_t GetImageNo() const { return mImageNo; }
    int32_t GetMenuTime() const { return mMenuTime; }
    CDIBOverlap* GetOverlap() const { return mpOverlap.get(); }

private:
    void MoveOP();
    void MoveName();
    void MoveMenu();
    // The keys (or the NoneEffect setting) that finish the running step.
    bool IsSkipAsked() const;
    // A transition from `from` to `to` of 1000 ms through the rule image, or
    // a fade when the rule is "".
    void StartPictureChange(CDIBImage* from, CDIBImage* to, const char* rule);
    void UpdateNameVB();
    void UpdateBaseImage();
    // The logo over `target`, while it is zooming in (a still logo is part of
    // the back image).
    void DrawZoomingLogo(CDIBImage* target);
    bool IsLogoZooming() const;
    // What the menu's entries do; a screen that cannot be made ends the
    // application.
    void OnMenuEntry(int32_t id);
    void OnStart();
    void OnEnd();

    std::array<CDIBSprite*, 4> mpImage {};  // lent by the sprite cache: pictures 0..2, parts
    bool mDrawOn = false;
    SprtMotion mLogo;
    VertexSet mLogoVertex;
    int32_t mMenuTime = 0;
    bool mFirstRun = false;
    std::unique_ptr<CDIBOverlap> mpOverlap;
    int32_t mImageNo = kFirstPicture;
};
