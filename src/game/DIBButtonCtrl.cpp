/*
 * Runs a push button drawn as one sprite quad, whose part is chosen by mStateParts[mState]. Input
 * handlers defer to the base control and set the state only when it accepts: focus gives 1 or 4, a
 * press 2, an Enter release 1, and losing focus or a new input type 0 or 3. UpdateVertex builds
 * the quad from the caption sprite when there is one, else from the parts sprite. InitCaption
 * builds the caption sprite and gives it to the sprite cache; the SetCaption overloads draw onto
 * it and ResCaption wipes it back to the bare parts.
 */
#include "game/DIBButtonCtrl.h"

#include <algorithm>
#include <memory>

#include "shell/MainWindow.h"
#include "game/Input.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "base/Trace.h"

CDIBButtonCtrl::CDIBButtonCtrl(CBaseGame* parent) : CDIBBaseCtrl(parent) {
    Trace("CDIBButtonCtrl::CDIBButtonCtrl");
}

CDIBButtonCtrl::~CDIBButtonCtrl() {
    Trace("CDIBButtonCtrl::~CDIBButtonCtrl");
    FreeCaption();
}

void CDIBButtonCtrl::FreeCaption() {
    Trace("CDIBButtonCtrl::FreeCaption");
    if (!mpCaption) return;
    // The cache owns the caption sprite, so it is handed back there rather than deleted.
    gpMainWindow->GetSpriteCache()->Free(mpCaption);
    mpCaption = nullptr;
}

void CDIBButtonCtrl::Release() {
    Trace("CDIBButtonCtrl::Release");
    FreeCaption();
    CDIBBaseCtrl::Release();
}

bool CDIBButtonCtrl::Initialize(const CtrlParam* record) {
    Trace("CDIBButtonCtrl::Initialize");
    // A caption from an earlier Initialize is dropped before the record is read again.
    FreeCaption();
    if (!CDIBBaseCtrl::Initialize(record)) return false;
    mKind = 1;
    // Five 32-bit part numbers sit 4 bytes apart, starting at kButtonParts.
    for (int s = 0; s < kStates; ++s) mStateParts[size_t(s)] = record->GetInt(CtrlParam::kButtonParts + size_t(s) * 4);
    mBlend = record->GetByte(CtrlParam::kButtonBlend) != 0;
    mUpdate = true;
    SetRestState();
    UpdateVertex();
    return true;
}

void CDIBButtonCtrl::Save(std::vector<uint8_t>& out) {
    Trace("CDIBButtonCtrl::Save");
    SaveBase(out);
    byteio::Writer w(out);
    // Five parts and the state, at 4 bytes each, make the 24 bytes that kSaveSize adds.
    for (int32_t part : mStateParts) w.U32(uint32_t(part));
    w.U32(uint32_t(mState));
}

size_t CDIBButtonCtrl::Load(std::span<const uint8_t> in) {
    Trace("CDIBButtonCtrl::Load");
    size_t pos = LoadBase(in);
    int32_t state = 0;
    // Returns 0 when the input runs short; the saved state is clamped to 0..4, so it always
    // indexes mStateParts.
    if (pos == 0 || !ReadInts(in, pos, mStateParts) || !ReadInts(in, pos, {&state, 1})) return 0;
    mState = std::clamp(state, 0, kStates - 1);
    UpdateVertex();
    return pos;
}

bool CDIBButtonCtrl::IsHit() {
    Trace("CDIBButtonCtrl::IsHit");
    return IsHitQuad(mVertex);
}

void CDIBButtonCtrl::UpdateVertex() {
    Trace("CDIBButtonCtrl::UpdateVertex");
    // The caption copies the parts' element table, so the same part number works in either sprite.
    CDIBSprite* sprite = mpCaption ? mpCaption : mpParts;
    if (sprite) sprite->SetVertex(mVertex, mStateParts[size_t(mState)], mX, mY, mColor);
}

void CDIBButtonCtrl::SetEnable(bool enable) {
    Trace("CDIBButtonCtrl::SetEnable");
    CDIBBaseCtrl::SetEnable(enable);
    mState = mForcus ? (mEnable ? 1 : 4) : (mEnable ? 0 : 3);
}

void CDIBButtonCtrl::UpdateRGN(CDIBImage* target) {
    Trace("CDIBButtonCtrl::UpdateRGN");
    // With a target, only flagged buttons add areas. The old quad is added before the rebuild and
    // the new one after, so a moved button is restored where it was and drawn where it is. A
    // hidden button adds only its old quad.
    if (target && !mUpdate) return;
    AddDirtyQuad(target, mVertex);
    if (!mShow) return;
    UpdateVertex();
    AddDirtyQuad(target, mVertex);
}

void CDIBButtonCtrl::Blt(CDIBImage* target) {
    Trace("CDIBButtonCtrl::Blt");
    CDIBSprite* sprite = mpCaption ? mpCaption : mpParts;
    if (!mShow || !sprite || !target) return;
    if (mBlend) sprite->StretchBltBlend(target, mVertex, false);
    else sprite->StretchBltCopy(target, mVertex, false);
}

bool CDIBButtonCtrl::OnGetForcus() {
    Trace("CDIBButtonCtrl::OnGetForcus");
    if (!CDIBBaseCtrl::OnGetForcus()) return false;
    mState = mEnable ? 1 : 4;
    return true;
}

bool CDIBButtonCtrl::OnKillForcus() {
    Trace("CDIBButtonCtrl::OnKillForcus");
    if (!CDIBBaseCtrl::OnKillForcus()) return false;
    SetRestState();
    return true;
}

bool CDIBButtonCtrl::OnChangeInputType() {
    Trace("CDIBButtonCtrl::OnChangeInputType");
    if (!CDIBBaseCtrl::OnChangeInputType()) return false;
    SetRestState();
    return true;
}

bool CDIBButtonCtrl::OnKeyEnterDown() {
    Trace("CDIBButtonCtrl::OnKeyEnterDown");
    if (!CDIBBaseCtrl::OnKeyEnterDown()) return false;
    mState = 2;
    return true;
}

bool CDIBButtonCtrl::OnKeyEnterUp() {
    Trace("CDIBButtonCtrl::OnKeyEnterUp");
    if (!CDIBBaseCtrl::OnKeyEnterUp()) return false;
    mState = 1;
    return true;
}

bool CDIBButtonCtrl::OnMouseLBtnDown() {
    Trace("CDIBButtonCtrl::OnMouseLBtnDown");
    if (!CDIBBaseCtrl::OnMouseLBtnDown()) return false;
    mState = 2;
    return true;
}

bool CDIBButtonCtrl::OnMouseMove() {
    Trace("CDIBButtonCtrl::OnMouseMove");
    CInput* in = Input();
    const bool pressed = IsLocked() && in && in->keys[plat::VK_LBUTTON].down;
    if (!CDIBBaseCtrl::OnMouseMove()) return false;
    if (pressed) mState = IsHit() ? 2 : 0;  // the pressed look only while on the button
    return true;
}

// ---- captions -----------------------------------------------------------------------

bool CDIBButtonCtrl::InitCaption() {
    Trace("CDIBButtonCtrl::InitCaption");
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    FreeCaption();
    if (!mpParts) return false;
    // The caption is as wide as the widest state part and as tall as all five stacked: parts of
    // 40x20, 40x20, 42x20, 40x20 and 40x20 give 42x100.
    int width = 0, height = 0;
    for (int32_t part : mStateParts) {
        const CDIBSprite::Element e = mpParts->GetElement(part);
        width = std::max(width, int(e.w));
        height += std::max(0, int(e.h));
    }
    // False leaves mpCaption null, so the button keeps drawing from the parts.
    if (width <= 0 || height <= 0) return false;
    auto sprite = std::make_unique<CDIBSprite>();
    sprite->Create(width, height);
    if (!sprite->GetBits()) return false;
    sprite->FillFull(0);
    const int count = mpParts->GetElementCount();
    // Copies the whole element table, with at least four values per element, so every part number
    // keeps its meaning.
    if (!sprite->InitSprtInfo(count, std::max<int>(4, mpParts->GetValuesPerElement()))) return false;
    for (int i = 0; i < count; ++i) *sprite->GetElementPtr(i) = mpParts->GetElement(i);
    // The state parts keep their sizes and are stacked from the top in state order.
    int y = 0;
    for (int32_t part : mStateParts) {
        CDIBSprite::Element* e = sprite->GetElementPtr(part);
        // A part number missing from the table is skipped. If two states share a part, its element
        // ends at the later slot.
        if (!e) continue;
        e->x = 0;
        e->y = int16_t(y);
        y += std::max<int>(0, e->h);
    }
    sprite->SetTempName();
    // The raw pointer is taken before the cache receives the sprite; if adding fails, mpCaption
    // stays null.
    CDIBSprite* raw = sprite.get();
    if (!cache->AddSprite(sprite)) return false;
    mpCaption = raw;
    // The new sprite is still blank, so the parts' pixels are copied in before the quad is
    // rebuilt.
    ResCaption();
    UpdateVertex();
    mUpdate = true;
    return true;
}

void CDIBButtonCtrl::ResCaption() {
    Trace("CDIBButtonCtrl::ResCaption");
    if (!mpCaption || !mpParts) return;
    for (int32_t part : mStateParts) {
        const CDIBSprite::Element src = mpParts->GetElement(part);
        const CDIBSprite::Element dst = mpCaption->GetElement(part);
        // Each slot is cleared to 0 and refilled from its source part, which erases any caption
        // drawn earlier.
        mpCaption->FillBox(0, dst.x, dst.y, dst.w, dst.h);
        mpParts->Copy(mpCaption, dst.x, dst.y, src.x, src.y, src.w, src.h);
    }
    mUpdate = true;
}

void CDIBButtonCtrl::SetCaption(int32_t state, const CaptionFont& font, int32_t x, int32_t y, uint32_t color,
                                const char* text, bool glyphForm) {
    Trace("CDIBButtonCtrl::SetCaption");
    if (!mpCaption || state < 0 || state >= kStates || !text) return;
    const CDIBSprite::Element e = mpCaption->GetElement(mStateParts[size_t(state)]);
    // A null face name is replaced before the call.
    mpCaption->BeginDrawString(font.faceName ? font.faceName : "", font.height, font.weight, font.italic,
                               font.underline, font.strikeOut, font.escapement);
    // Offsets are relative to the state's slot: a slot at y 40 with y 5 draws at row 45.
    if (glyphForm) mpCaption->DrawString(e.x + x, e.y + y, color, text);
    else mpCaption->DrawString2(e.x + x, e.y + y, color, text);
    mpCaption->EndDrawString();
    mUpdate = true;
}

void CDIBButtonCtrl::SetCaption(int32_t state, CDIBImage* source, const VertexSet& quad) {
    Trace("CDIBButtonCtrl::SetCaption");
    if (!mpCaption || state < 0 || state >= kStates || !source) return;
    const CDIBSprite::Element e = mpCaption->GetElement(mStateParts[size_t(state)]);
    // The quad is moved by the slot's origin and narrowed to 16-bit coordinates.
    VertexSet moved = quad;
    for (int i = 0; i < 4; ++i) {
        moved.x[i] = int16_t(moved.x[i] + e.x);
        moved.y[i] = int16_t(moved.y[i] + e.y);
    }
    source->StretchBltBlend(mpCaption, moved, false);
    mUpdate = true;
}
