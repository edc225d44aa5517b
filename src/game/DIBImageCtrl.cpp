/*
 * Shows one fixed part, mPartNo, of the shared parts sprite, blended at the control's position. It
 * saves the part number after the base data as 4 bytes, matching kSaveSize.
 */
#include "game/DIBImageCtrl.h"

#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "base/Trace.h"

CDIBImageCtrl::CDIBImageCtrl(CBaseGame* parent) : CDIBBaseCtrl(parent) { Trace("CDIBImageCtrl::CDIBImageCtrl"); }
CDIBImageCtrl::~CDIBImageCtrl() { Trace("CDIBImageCtrl::~CDIBImageCtrl"); }

bool CDIBImageCtrl::Initialize(const CtrlParam* record) {
    Trace("CDIBImageCtrl::Initialize");
    if (!CDIBBaseCtrl::Initialize(record)) return false;
    mKind = 100;
    mPartNo = record->GetInt(CtrlParam::kImagePart);
    mUpdate = true;
    UpdateVertex();
    return true;
}

void CDIBImageCtrl::Save(std::vector<uint8_t>& out) {
    Trace("CDIBImageCtrl::Save");
    SaveBase(out);
    byteio::Writer(out).U32(uint32_t(mPartNo));
}

size_t CDIBImageCtrl::Load(std::span<const uint8_t> in) {
    Trace("CDIBImageCtrl::Load");
    size_t pos = LoadBase(in);
    // Returns 0 on short input; the part number is taken as stored.
    if (pos == 0 || !ReadInts(in, pos, {&mPartNo, 1})) return 0;
    UpdateVertex();
    return pos;
}

void CDIBImageCtrl::UpdateVertex() {
    Trace("CDIBImageCtrl::UpdateVertex");
    if (mpParts) mpParts->SetVertex(mVertex, mPartNo, mX, mY, mColor);
}

void CDIBImageCtrl::UpdateRGN(CDIBImage* target) {
    Trace("CDIBImageCtrl::UpdateRGN");
    // As in the other controls: with a target, only a flagged control adds areas, first the old
    // quad and then, if shown, the rebuilt one.
    if (target && !mUpdate) return;
    AddDirtyQuad(target, mVertex);
    if (!mShow) return;
    UpdateVertex();
    AddDirtyQuad(target, mVertex);
}

void CDIBImageCtrl::Blt(CDIBImage* target) {
    Trace("CDIBImageCtrl::Blt");
    if (!mShow || !mpParts || !target) return;
    mpParts->StretchBltBlend(target, mVertex, false);
}
