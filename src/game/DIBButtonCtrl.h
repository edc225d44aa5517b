#pragma once
// A push button: one part of the parts image per visual state (0 normal,
// 1 focused, 2 pressed, 3 disabled, 4 disabled and focused), drawn as a
// sprite quad. A button can carry captions, drawn onto a private copy of its
// five state parts (the caption sprite).

#include <array>
#include <cstdint>

#include "game/DIBBaseCtrl.h"

// The font of a text caption.
struct CaptionFont {
    const char* faceName = "";
    int height = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;
};

class CDIBButtonCtrl : public CDIBBaseCtrl {
public:
    static constexpr int kStates = 5;
    static constexpr size_t kSaveSize = CDIBBaseCtrl::kSaveSize + 24;

    explicit CDIBButtonCtrl(CBaseGame* parent);
    ~CDIBButtonCtrl() override;

    bool Initialize(const CtrlParam* record) override;
    void Release() override;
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
    bool OnMouseMove() override;
    void OnLockInput() override { OnKillForcus(); }

    // Makes the caption sprite (false: the button keeps drawing from its parts).
    bool InitCaption();
    // Draws the five state parts afresh into the caption sprite (removes all captions).
    void ResCaption();
    // Text at (x, y) of the state's part; glyphForm: per-glyph drawing, else line layout.
    void SetCaption(int32_t state, const CaptionFont& font, int32_t x, int32_t y, uint32_t color,
                    const char* text, bool glyphForm);
    // A picture drawn with `quad`, moved onto the state's part.
    void SetCaption(int32_t state, CDIBImage* source, const VertexSet& quad);

    int32_t GetState() const { return mState; }
    const VertexSet& GetVertex() const { return mVertex; }
    CDIBSprite* GetCaption() const { return mpCaption; }

protected:
    void SetRestState() { mState = mEnable ? 0 : 3; }
    void FreeCaption();

    std::array<int32_t, kStates> mStateParts {};
    int32_t mState = 0;
    VertexSet mVertex;
    CDIBSprite* mpCaption = nullptr;  // owned through the sprite cache
    bool mBlend = false;
};
