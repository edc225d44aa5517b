#pragma once
// A scroll bar: a bar and a knob, each with the button's five visual states,
// holding a value between mMin (the start of the track) and mMax (its end;
// mMin may be the greater). The arrows along the bar step the value, a click
// or drag on the bar sets it from the cursor.

#include <array>
#include <cstdint>

#include "game/DIBBaseCtrl.h"

class CDIBScrollCtrl : public CDIBBaseCtrl {
public:
    static constexpr int kStates = 5;
    static constexpr size_t kSaveSize = CDIBBaseCtrl::kSaveSize + 68;
    enum : int32_t { kHorizontal = 0, kVertical = 1 };

    explicit CDIBScrollCtrl(CBaseGame* parent);
    ~CDIBScrollCtrl() override;

    bool Initialize(const CtrlParam* record) override;
    void Save(std::vector<uint8_t>& out) override;
    size_t Load(std::span<const uint8_t> in) override;
    bool IsHit() override;
    void UpdateVertex() override;
    void SetEnable(bool enable) override;
    void UpdateRGN(CDIBImage* target) override;
    void Blt(CDIBImage* target) override;
    bool OnGetForcus() override;
    bool OnKillForcus() override;
    bool OnChangeInputType() override;
    bool OnKeyEnterDown() override;
    bool OnKeyEnterUp() override;
    bool OnKeyUpBtn() override;
    bool OnKeyDownBtn() override;
    bool OnKeyLeftBtn() override;
    bool OnKeyRightBtn() override;
    bool OnMouseLBtnDown() override;
    bool OnMouseMove() override;
    void OnLockInput() override { OnKillForcus(); }

    virtual int32_t GetScrollPos() { return mValue; }
    virtual void SetScrollPos(int32_t value);
    // The value for a cursor position; mMin when the bar has no usable track.
    int32_t CalcScrollPos(int32_t x, int32_t y);

    int32_t GetState() const { return mState; }
    const VertexSet& GetBarVertex() const { return mBarVertex; }
    const VertexSet& GetKnobVertex() const { return mKnobVertex; }

protected:
    void SetRestState() { mState = mEnable ? 0 : 3; }
    // Length of the track in pixels (may be 0 or less for a bad layout).
    int32_t TrackLength() const;
    // One step toward mMin (-1) or mMax (+1), never past the limit.
    void Step(int sign);

    std::array<int32_t, 2 * kStates> mStateParts {};  // bar 0..4, knob 0..4
    int32_t mState = 0;
    int32_t mValue = 0;
    int32_t mDirection = kHorizontal;
    int32_t mMin = 0;
    int32_t mMax = 0;
    int32_t mMarginStart = 0;
    int32_t mMarginEnd = 0;
    VertexSet mBarVertex;
    VertexSet mKnobVertex;
};
