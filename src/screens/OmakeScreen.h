#pragma once
// The extras screen: the picture gallery (mode 0) and the scene replay
// (mode 1), each by character and page, with a music room on both. A seen
// gallery item opens the picture-viewing scenario with the item's seen
// variants in the save data's image slots; a seen scene is replayed in replay
// mode and comes back here when it ends. Leaving brings the title music back.
//
//   auto screen = std::make_unique<CDIBOmakeScreen>(titleScreen);
//   if (screen->Initialize("M01")) flow->ChangeScreen(&fade, nullptr, nullptr, screen.release(), true);

#include <array>
#include <cstdint>

#include "game/DIBBaseScreen.h"
#include "image/VertexSet.h"

class CDIBSprite;

class CDIBOmakeScreen : public CDIBBaseScreen {
public:
    enum : int32_t {
        kReturn = 0, kBGMPrev = 1, kBGMPlay = 2, kBGMStop = 3, kBGMNext = 4, kMode = 5,
        kPage0 = 6, kChar0 = 16, kItem0 = 36, kCtrlEnd = 66,
    };

    explicit CDIBOmakeScreen(CBaseGame* parent);
    ~CDIBOmakeScreen() override;

    // Reads "OMAKE"; false when it cannot be read (every default stays).
    static bool SetupStatic();

    bool Initialize() override;
    // `returnBGM`: the music to bring back when the screen is left (64 bytes at most).
    bool Initialize(const char* returnBGM);
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;

    bool ChangeMode(int32_t mode);
    void ChangeChar(int32_t charNo);
    void ChangePage(int32_t page);
    void UpdateBaseImage();

    void OnCtrlCancel();
    void OnCtrlBGMPrev();
    void OnCtrlBGMPlay();
    void OnCtrlBGMStop();
    void OnCtrlBGMNext();
    void OnCtrlMode();
    void OnCtrlPage(int32_t page);
    void OnCtrlChar(int32_t id);
    void OnCtrlSum(int32_t id);

    int32_t GetScreenMode() const { return mScreenMode; }
    int32_t GetPage() const { return mPage; }
    int32_t GetCharNo() const { return mCharNo; }
    int32_t GetItemCount() const { return mItemCount; }
    int32_t GetPageCount() const { return mPageCount; }
    int32_t GetMusicNo() const { return mMusicNo; }
    int32_t GetMusicCount() const { return mMusicCount; }
    bool IsMusicPlay() const { return mMusicPlay; }

private:
    // Makes control `id` from the mode's layout entries with `partsName`.
    bool MakeCtrl(int32_t id, int32_t mode, const char* partsName, bool show, bool enable);
    // Page and item buttons for the current character and page.
    void UpdatePageButtons();
    bool UpdateItemButtons(bool setParts);
    bool IsItemSeen(int32_t item) const;
    // Reads the selected piece and plays it when the room is playing.
    void SelectMusic();
    void UpdateMusicVertex();

    std::array<char, 64> mReturnBGM {};
    CDIBSprite* mpBackSprite = nullptr;   // lent by the sprite cache
    CDIBSprite* mpPartsSprite = nullptr;  // lent by the sprite cache
    CDIBSprite* mpMusicTitle = nullptr;   // lent by the sprite cache
    VertexSet mMusicVertex;
    int32_t mScreenMode = 0;
    int32_t mPage = 0;
    int32_t mCharNo = 0;
    int32_t mItemCount = 0;
    int32_t mPageCount = 0;
    int32_t mMusicNo = 0;
    int32_t mMusicCount = 0;
    bool mMusicPlay = false;
};
