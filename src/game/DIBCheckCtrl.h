#pragma once
// A check box: the button's five visual states while unchecked (0 to 4) and
// the same five plus 5 while checked (5 to 9). Activation toggles it; the
// owner reads the new value through GetCheck when IsPushed reports it.

#include <array>
#include <cstdint>

#include "game/DIBBaseCtrl.h"

class CDIBCheckCtrl : public CDIBBaseCtrl {
public:
    static constexpr int kStates = 10;
    static constexpr size_t kSaveSize = CDIBBaseCtrl::kSaveSize + 45;

    explicit CDIBCheckCtrl(CBaseGame* parent);
    ~CDIBCheckCtrl() override;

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
    bool OnMouseLBtnDown() override;
    bool OnMouseLBtnUp() override;
    bool OnMouseMove() override;
    void OnLockInput() override { OnKillForcus(); }

    virtual bool GetCheck() { return mCheck; }
    virtual void SetCheck(bool check);

    int32_t GetState() const { return mState; }
    const VertexSet& GetVertex() const { return mVertex; }

protected:
    // One of the button's states (0 to 4), shifted by 5 while checked.
    void SetLook(int32_t buttonState) { mState = buttonState + (mCheck ? 5 : 0); }
    void SetRestState() { SetLook(mEnable ? 0 : 3); }

    std::array<int32_t, kStates> mStateParts {};
    int32_t mState = 0;
    bool mCheck = false;
    VertexSet mVertex;
};
