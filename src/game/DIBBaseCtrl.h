#pragma once
// Base of every user-interface control (buttons, check boxes, scroll bars,
// image controls). A control belongs to one game object, which keeps its
// controls in a singly linked list and moves, focuses and draws them. The
// control turns the frame's input into events: in keyboard mode Enter, the
// arrows and Tab, in mouse mode the left button and cursor movement. It never
// calls its owner: on activation it raises its pushed flag for exactly one
// frame, and the owner polls IsPushed.
//
// The parent's user flag is the press lock of all its controls: set while a
// control is held down, and no other control takes the focus meanwhile.

#include <array>
#include <initializer_list>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/VertexSet.h"

class CBaseGame;
class CDIBImage;
class CDIBSprite;
class CInput;

// The creation record (little-endian), filled by the owner and passed to
// Initialize; the kinds read their own fields from offset 5668 on.
struct CtrlParam {
    static constexpr size_t kNameSize = 256;
    static constexpr int kJumpRows = 256;
    static constexpr int kJumpDirs = 5;  // up, down, left, right, Tab
    enum : size_t {
        kPartsName = 0,
        kHitName = 256,
        kID = 512,
        kNo = 516,
        kShow = 520,
        kEnable = 521,
        kX = 524,
        kY = 528,
        kColor = 532,
        kEnterSE = 536,
        kOncurSE = 537,
        kJumpNum = 540,
        kJump = 544,
        kSEKind = 5664,
        kKindFields = 5668,
        // Button: five part numbers, then the blend switch.
        kButtonParts = 5668,
        kButtonBlend = 5688,
        // Check box: ten part numbers, then the initial checked state.
        kCheckParts = 5668,
        kCheckState = 5708,
        // Scroll bar: ten part numbers, then value, direction, limits, margins.
        kScrollParts = 5668,
        kScrollValue = 5708,
        kScrollDirection = 5712,
        kScrollMin = 5716,
        kScrollMax = 5720,
        kScrollMarginStart = 5724,
        kScrollMarginEnd = 5728,
        // Image control: the part number.
        kImagePart = 5668,
        kSize = 5732,
    };
    std::array<uint8_t, kSize> bytes {};

    // Every field 0 except shown, enabled, colour 0xFFFFFFFF, both sounds on
    // and one navigation row of -1.
    static CtrlParam Default();
    // The default with the button's blend switch on.
    static CtrlParam DefaultButton();

    int32_t GetInt(size_t offset) const;
    void SetInt(size_t offset, int32_t value);
    uint8_t GetByte(size_t offset) const { return offset < kSize ? bytes[offset] : 0; }
    void SetByte(size_t offset, uint8_t value) {
        if (offset < kSize) bytes[offset] = value;
    }
    std::string GetName(size_t offset) const;  // zero-terminated within 256 bytes
    void SetName(size_t offset, const char* name);
    // Navigation: row 0..255, direction 0..4; others are ignored (-1 read).
    int32_t GetJump(int row, int dir) const;
    void SetJump(int row, int dir, int32_t id);
    // Consecutive 32-bit fields from `offset` (part number lists).
    void SetInts(size_t offset, std::initializer_list<int32_t> values);
};
static_assert(sizeof(CtrlParam) == CtrlParam::kSize);

class CDIBBaseCtrl {
public:
    static constexpr size_t kSaveSize = 5674;
    enum : int32_t { kJumpUp = 0, kJumpDown = 1, kJumpLeft = 2, kJumpRight = 3, kJumpTab = 4 };

    explicit CDIBBaseCtrl(CBaseGame* parent);
    virtual ~CDIBBaseCtrl();
    CDIBBaseCtrl(const CDIBBaseCtrl&) = delete;
    CDIBBaseCtrl& operator=(const CDIBBaseCtrl&) = delete;

    virtual bool Initialize(const CtrlParam* record);
    virtual void Release();
    // Appends the save block; Load reads it back and returns the bytes used (0: too short).
    virtual void Save(std::vector<uint8_t>& out);
    virtual size_t Load(std::span<const uint8_t> in);
    virtual bool IsHit();
    virtual void UpdateVertex() {}
    virtual void SetNext(CDIBBaseCtrl* next) { mpNext = next; }
    virtual bool SetParts(const char* fileName);
    virtual bool SetHitFName(const char* fileName);
    virtual void SetShow(bool show);
    virtual void SetEnable(bool enable);
    virtual void SetPos(int32_t x, int32_t y);
    virtual void SetColor(uint32_t color);
    virtual void SetEnterSE(bool on) { mEnterSE = on; }
    virtual void SetOncurSE(bool on) { mOncurSE = on; }
    virtual int32_t GetJumpToCtrlID(int32_t direction);
    virtual void SetInputEnable(bool enable) { mInputEnable = enable; }
    virtual void Move();
    virtual void UpdateRGN(CDIBImage* target) {}
    virtual void Draw(CDIBImage* target, bool force);
    virtual void Blt(CDIBImage* target) {}
    virtual bool OnGetForcus();
    virtual bool OnKillForcus();
    virtual CBaseGame* GetParent() { return mpParent; }
    virtual CDIBBaseCtrl* GetNext() { return mpNext; }
    virtual bool IsUpdate() { return mUpdate; }
    virtual void SetUpdate() { mUpdate = true; }
    // The owner has put the change on screen (owners that blit controls themselves).
    void ClearUpdate() { mUpdate = false; }
    virtual int32_t GetKind() { return mKind; }
    virtual int32_t GetID() { return mID; }
    virtual int32_t GetNo() { return mNo; }
    virtual bool IsForcus() { return mForcus; }
    virtual bool IsShow() { return mShow; }
    virtual bool IsEnable() { return mEnable; }
    virtual void GetPos(int32_t& x, int32_t& y) { x = mX, y = mY; }
    virtual bool IsEnterSE() { return mEnterSE; }
    virtual bool IsOncurSE() { return mOncurSE; }
    virtual int32_t GetJumpTbl(int32_t row, int32_t direction);
    virtual bool IsPushed() { return mPushed; }
    virtual void OnLockInput() {}
    virtual bool OnKeyInput();
    virtual bool OnMouseInput();
    virtual bool OnChangeInputType();
    virtual bool OnKeyEnterDown();
    virtual bool OnKeyEnterUp();
    virtual bool OnKeyUpBtn() { return OnKeyJump(kJumpUp); }
    virtual bool OnKeyDownBtn() { return OnKeyJump(kJumpDown); }
    virtual bool OnKeyLeftBtn() { return OnKeyJump(kJumpLeft); }
    virtual bool OnKeyRightBtn() { return OnKeyJump(kJumpRight); }
    virtual bool OnKeyTabBtn() { return OnKeyJump(kJumpTab); }
    virtual bool OnMouseLBtnDown();
    virtual bool OnMouseLBtnUp();
    virtual bool OnMouseMove();

    CDIBSprite* GetParts() const { return mpParts; }
    const char* GetHitFName() const { return mHitFName.data(); }
    int32_t GetJumpNum() const { return mJumpNum; }

protected:
    // The frame's input, or null without a main window.
    static CInput* Input();
    static void PlaySE(int index);
    bool IsLocked() const;
    void SetLock(bool on);
    // The activation: sound, latch, press lock released.
    void Activate();
    bool OnKeyJump(int32_t direction);
    // Region under the cursor when the control is a convex quad: mNo inside, -1 outside.
    bool IsHitQuad(const VertexSet& quad);
    // Adds a quad to the image's dirty region, or with no image to the back buffer's.
    static void AddDirtyQuad(CDIBImage* target, const VertexSet& quad);
    // Reads `count` 32-bit values of a kind's save block; false when too short.
    static bool ReadInts(std::span<const uint8_t> in, size_t& pos, std::span<int32_t> out);
    // Base block (kSaveSize bytes) written and read field by field.
    void SaveBase(std::vector<uint8_t>& out);
    size_t LoadBase(std::span<const uint8_t> in);

    CBaseGame* mpParent = nullptr;
    CDIBBaseCtrl* mpNext = nullptr;
    bool mUpdate = false;
    int32_t mInputType = 0;
    bool mPushLatch = false;
    CDIBSprite* mpParts = nullptr;  // borrowed from the sprite cache
    std::array<char, 256> mHitFName {};
    int32_t mKind = 0;
    int32_t mID = 0;
    int32_t mNo = 0;
    bool mForcus = false;
    bool mShow = false;
    bool mEnable = false;
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mColor = 0;
    bool mEnterSE = false;
    bool mOncurSE = false;
    int32_t mJumpNum = 0;
    std::array<std::array<int32_t, CtrlParam::kJumpDirs>, CtrlParam::kJumpRows> mJump {};
    bool mPushed = false;
    bool mInputEnable = true;
    uint8_t mSEKind = 0;
};
