#pragma once
// An image control: one part of the parts image. It ignores the mouse but can
// take the keyboard focus and be activated with Enter.

#include <cstdint>

#include "game/DIBBaseCtrl.h"

class CDIBImageCtrl : public CDIBBaseCtrl {
public:
    static constexpr size_t kSaveSize = CDIBBaseCtrl::kSaveSize + 4;

    explicit CDIBImageCtrl(CBaseGame* parent);
    ~CDIBImageCtrl() override;

    bool Initialize(const CtrlParam* record) override;
    void Save(std::vector<uint8_t>& out) override;
    size_t Load(std::span<const uint8_t> in) override;
    void UpdateVertex() override;
    void UpdateRGN(CDIBImage* target) override;
    void Blt(CDIBImage* target) override;
    bool OnMouseLBtnDown() override { return false; }
    bool OnMouseLBtnUp() override { return false; }
    bool OnMouseMove() override { return false; }
    void OnLockInput() override { OnKillForcus(); }

    int32_t GetPartNo() const { return mPartNo; }
    const VertexSet& GetVertex() const { return mVertex; }

protected:
    int32_t mPartNo = 0;
    VertexSet mVertex;
};
