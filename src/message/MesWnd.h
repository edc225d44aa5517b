#pragma once
// The message window of the scenario screen: types the story text out glyph
// by glyph, shows the speaker's name plate, waits for a click with a pulsing
// icon, runs skip and auto modes, offers twelve buttons and in-window choices,
// and keeps the backlog of the last 100 pages. Its look comes from the layout
// file "MESWND"; text layout is done by CMesTextBuffer.
//
// The scenario screen feeds it a message (SetOutNameNo, SetOutVFName,
// AddOutString, AddOutFunc, OutStart) or a choice (MakeSelData, SelectStart)
// and polls IsActive until it is over.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/DIBBaseWnd.h"
#include "image/VertexSet.h"
#include "message/MesTextBuffer.h"

class CDIBImage;
class CDIBSprite;
class CSaveData;
class CSpriteCache;

class CDIBMesWnd : public CDIBBaseWnd {
public:
    static constexpr int kGlyphCount = 512;
    static constexpr int kItemCount = 256;
    static constexpr int kBLPages = 100;
    static constexpr int kSelMax = 10;
    static constexpr int kSelTime = 500;
    static constexpr int kSelBaseID = 12;
    static constexpr int kNameSize = 256;
    enum : int32_t {
        kVoiceBtn, kBLPrevBtn, kBLNextBtn, kQSaveBtn, kQLoadBtn, kSaveBtn,
        kLoadBtn, kSkipChk, kAutoChk, kSystemBtn, kToTitleBtn, kExitBtn, kButtonCount
    };

    explicit CDIBMesWnd(CBaseGame* parent);
    ~CDIBMesWnd() override;

    bool Initialize() override;
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void Blt(CDIBImage* target) override;
    bool IsForcusInAll() override;
    int32_t Reaction(int32_t answer, int32_t yes) override;
    void MoveOpenClose() override;
    void Open(bool animate) override;
    void Close(bool animate) override;
    virtual void FirstForcus() {}

    // Message assembly.
    bool SetOutNameNo(int32_t n);
    void SetOutVFName(const char* name);
    // False when the item list is full; texts longer than 511 bytes are cut.
    bool AddOutString(const char* text);
    bool AddOutFunc(int32_t code);
    bool OutStart(int32_t kidokuNo);
    // Choices.
    bool MakeSelData(int32_t index, bool enable, int32_t x, int32_t y, const int32_t parts[5]);
    bool SelectStart(int32_t valNo, int32_t count, const char* partsName, const char* hitName);
    // Some choice below `count` is enabled.
    bool HasEnabledChoice(int32_t count) const {
        for (int i = 0; i < count && i < kSelMax; ++i)
            if (mSelEnable[size_t(i)]) return true;
        return false;
    }
    void SetMesSkip(bool on);
    void SetMesAuto(bool on);

    bool IsMesSkip() const { return mSkip; }
    bool IsMesAuto() const { return mAuto; }
    bool IsShow() const { return mShow; }
    bool IsWaitClick() const { return mWaitClick; }
    bool IsClicked() const { return mClicked; }
    bool IsBackLog() const { return mBackLog; }
    void SetCtrlActive(bool on) { mCtrlActive = on; }
    CMesTextBuffer* GetTextBuffer() const { return mpTextBuffer.get(); }
    CDIBImage* GetWndImage() const { return mpWndImage.get(); }
    int32_t GetAutoTime() const { return mAutoTime; }
    int32_t GetPC() const { return mPC; }
    int32_t GetTypeCount() const { return mTypeCount; }
    int32_t GetSelTime() const { return mSelTime; }
    const GlyphRecord& GetGlyph(int i) const { return mGlyph[size_t(i)]; }
    int32_t GetShowNameNo() const { return mShowNameNo; }
    const VertexSet& GetWndVertex() const { return mWndVertex; }
    const VertexSet& GetWaitVertex() const { return mWaitVertex; }
    // Backlog inspection.
    int32_t GetBLTop() const { return mBLTop; }
    int32_t GetBLNext() const { return mBLNext; }
    int32_t GetBLView() const { return mBLView; }
    int32_t GetBLCount() const { return (mBLNext - mBLTop + kBLPages) % kBLPages; }
    const GlyphRecord& GetBLRecord(int page, int i) const { return (*mBLPage)[size_t(page)][size_t(i)]; }
    const char* GetBLVoice(int page) const { return mBLVoice[size_t(page)].data(); }
    // Auto time for the records from `pc` on (see CalcAutoTime).
    int32_t CalcAutoTime(int32_t pc) const;

    // Backlog (MesWndBackLog.cpp).
    void PushBLBuffer();
    void AddBLBuffer();
    void OnClickBLPREVBTN();
    void OnClickBLNEXTBTN();
    void LeaveBackLog();
    void MoveBackLog();
    void UpdateEnableBLUpDownBtn();

protected:
    // Answer numbers of the confirmation screen's questions.
    enum : int32_t { kAnswerTitle = 0, kAnswerExit = 1 };
    // SYSTEM opens a screen of its own; its owner wires it here.
    virtual void OnScreenButton(int32_t id) {}
    // SYSTEM: the option screen over the scenario screen.
    void OnSystemButton();
    // The buttons that leave the window (MesWndButtons.cpp).
    void OnQuickSave();
    void OnQuickLoad();
    void OpenSaveLoad(bool saveMode);
    // Pushes the confirmation screen with `question`; its answer comes back
    // to Reaction with `answer`.
    void AskConfirm(int32_t question, int32_t answer);
    // The yes answer to "back to the title screen".
    void OnToTitle();
    // Takes the next save's thumbnail from the story's picture (layers only).
    void TakeThumbnail();
    void MoveText();
    void MoveSelect();
    void MovePutNull();
    void MovePutPage();
    void MovePutWord();
    void MovePutClear();
    void MovePutClick();
    bool OnClickWait();
    void MoveWaitAnime();
    bool MoveButtons();
    void UpdateWndImage(bool full);
    void UpdateWndImageVB();
    void UpdataNameVB();
    // Draws records into a text image: from `first`, `count` of them (or all
    // with -1), stopping at the first that is not a character.
    void UpdateTextImage(const GlyphRecord* first, int count, bool clear, int imageNo);
    void ClearTextImage(int imageNo);
    void UpdateEnableQLoadBtn();
    void DeleteSelButtons();
    void AddDirty(const VertexSet& quad);
    // Reports to the back buffer what changed on screen since the last frame:
    // the whole window when it moved, faded, opened, closed or changed its
    // look; otherwise the changed part of its picture (new glyphs), the
    // controls that changed and the wait icon when it took a step.
    void MarkChanges();
    // Open/close offset and alpha of the moment.
    void GetOpenCloseState(int32_t& offset, uint32_t& alpha) const;
    int32_t Step() const;
    CSaveData* Save() const { return mpSave; }

    std::unique_ptr<CDIBImage> mpWndImage;
    std::array<std::unique_ptr<CDIBImage>, 2> mpTextImage;
    std::array<std::array<int32_t, 4>, 2> mTextBox {};  // drawn area of each text image (l, t, r, b), r < l: none
    CDIBSprite* mpPartsSprite = nullptr;  // lent by the sprite cache
    CDIBSprite* mpNameSprite = nullptr;
    std::array<std::array<int32_t, 2>, 22> mCtrlPos {};
    CDIBSprite* mpFontSprite = nullptr;
    int32_t mTextImageNo = 0;
    int32_t mWndX = 0, mWndY = 0;
    bool mSkip = false;
    bool mAuto = false;
    int32_t mAutoTime = 0;
    bool mShow = true;
    int32_t mKidokuNo = -1;
    std::array<char, kNameSize> mVoiceName {};
    std::unique_ptr<CMesTextBuffer> mpTextBuffer;
    std::array<GlyphRecord, kGlyphCount> mGlyph {};
    VertexSet mWndVertex;
    int32_t mPC = 0;
    int32_t mTypePos = 0, mTypeEnd = 0;
    int32_t mPageTime = 0, mPageScroll = 0, mPageState = 0;
    int32_t mTypeCount = 0;
    // Backlog.
    bool mBLRecord = false;
    bool mBackLog = false;
    std::unique_ptr<std::array<std::array<GlyphRecord, kGlyphCount>, kBLPages>> mBLPage;
    std::array<std::array<char, kNameSize>, kBLPages> mBLVoice {};
    std::array<int32_t, kBLPages> mBLName {};
    std::array<GlyphRecord, kGlyphCount> mBLWork {};
    int32_t mBLWorkNum = 0;
    std::array<char, kNameSize> mBLWorkVoice {};
    int32_t mBLWorkName = -1;
    int32_t mBLView = 0, mBLTop = 0, mBLNext = 0;
    // Name plate.
    int32_t mNameNo = -1, mShowNameNo = -1;
    VertexSet mNameVertex;
    bool mReady = false;
    bool mContinue = false;
    bool mWaitClick = false;
    VertexSet mWaitVertex;
    int32_t mWaitTime = 0;
    // What the back buffer was last told of the window (MarkChanges).
    struct ShownState {
        VertexSet wnd, name, wait;
        bool visible = false, waitClick = false, backLog = false;
        int32_t nameNo = -1;
    };
    ShownState mShown;
    std::vector<uint32_t> mWndShadow;  // the window picture as last reported
    uint32_t mWndImageVersion = 0;     // bumped by every change of mpWndImage
    uint32_t mShadowVersion = ~0u;
    // The message being assembled.
    int32_t mOutNameNo = -1;
    std::array<char, kNameSize> mOutVFName {};
    std::unique_ptr<std::array<MesItem, kItemCount>> mOutItem;
    int32_t mOutItemNum = 0;
    // Choices.
    std::array<char, kNameSize> mSelPartsName {}, mSelHitName {};
    int32_t mSelValNo = 0, mSelNum = 0;
    std::array<std::array<int32_t, 2>, kSelMax> mSelPos {};
    std::array<std::array<int32_t, 5>, kSelMax> mSelParts {};
    std::array<bool, kSelMax> mSelEnable {};
    int32_t mSelTime = 0;
    bool mReturnSave = false;
    bool mClicked = false;
    bool mCtrlActive = false;
    CSaveData* mpSave = nullptr;  // not owned
};
