/*
 * Runs a virtual screen of two layer sets, one shown and one hidden. Each set has a page image, a
 * camera and kLayerCount layers, and all layers share one 256-entry action table and one overlap
 * transition. Initialize must run before use, since Move, Draw, Save and Load only check that
 * layers exist. Move advances cameras, actions and layers, recomposes the pages that changed and
 * steps the transition. When the transition ends, Move empties the old shown set and swaps which
 * set is shown. Draw and Blt then put the transition, a screen action or the shown page onto a
 * destination. Save and Load chain the action, layer and camera records after an 8-byte header.
 */
#include "scenario/DIBSnrVVram.h"

#include <cstring>

#include "game/Input.h"
#include "image/DIBCamera.h"
#include "image/DIBImage.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "save/SaveData.h"
#include "effect/DIBOverlap.h"
#include "scenario/DIBSnrAction.h"
#include "scenario/DIBSnrLayer.h"
#include "shell/MainWindow.h"
#include "game/BackBuffer.h"
#include "scenario/DebugMonitor.h"
#include "video/DIBMovie.h"
#include "base/Trace.h"

namespace {

// The monitor is returned only when loaded, so callers can skip all reporting by testing for null.
CDebugMonitor* Monitor() {
    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
    return m->IsLoaded() ? m : nullptr;
}

// The monitor takes camera rates as the float's raw 32-bit pattern in an int.
int32_t FloatBits(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

}  // namespace

CDIBSnrVVram::CDIBSnrVVram() { Trace("CDIBSnrVVram::CDIBSnrVVram"); }

CDIBSnrVVram::~CDIBSnrVVram() {
    Trace("CDIBSnrVVram::~CDIBSnrVVram");
    Release();
}

// Release first makes a repeated Initialize start clean. Actions are built before layers because
// every layer gets a span over the action array. Any failed step returns false and leaves the
// partly built state for Release.
bool CDIBSnrVVram::Initialize() {
    Trace("CDIBSnrVVram::Initialize");
    Release();
    if (!mpCache) mpCache = gpMainWindow->GetSpriteCache();
    mpOverlap = std::make_unique<CDIBOverlap>();
    for (auto& page : mpPageImage) {
        page = std::make_unique<CDIBImage>();
        if (!page->Create(kWidth, kHeight) || !page->GetBits()) return false;
        page->FillFull(0);
    }
    mShownSet = 0;
    mScreenAction = 0;
    mpAction = std::make_unique<CDIBSnrAction[]>(kActionCount);
    for (int i = 0; i < kActionCount; ++i)
        if (!mpAction[size_t(i)].Initialize()) return false;
    mpLayer = std::make_unique<CDIBSnrLayer[]>(kSetCount * kLayerCount);
    for (int i = 0; i < kSetCount * kLayerCount; ++i) {
        CDIBSnrLayer& layer = mpLayer[size_t(i)];
        layer.SetActions(std::span<CDIBSnrAction>(mpAction.get(), kActionCount));
        layer.SetSpriteCache(mpCache);
        if (!layer.Initialize()) return false;
    }
    for (auto& camera : mpCamera) {
        camera = std::make_unique<CDIBCamera>();
        if (!camera->Initialize()) return false;
    }
    // Pages start black and not stale; every layer is then reported to the monitor.
    mPageStale = {};
    for (int set = 0; set < kSetCount; ++set)
        for (int i = 0; i < kLayerCount; ++i) SendToDebug_LayerInfo(set, i);
    return true;
}

void CDIBSnrVVram::Release() {
    Trace("CDIBSnrVVram::Release");
    // Layers give their pictures back before the actions they point at go.
    mpLayer.reset();
    mpAction.reset();
    for (auto& camera : mpCamera) camera.reset();
    mpOverlap.reset();
    for (auto& page : mpPageImage) page.reset();
    mShownSet = 0;
    mScreenAction = 0;
}

// Screen action numbers are 1-based like layer action numbers; 0 or anything past 256 is none.
CDIBSnrAction* CDIBSnrVVram::GetAction(int32_t number) {
    Trace("CDIBSnrVVram::GetAction");
    if (!mpAction || number < 1 || number > kActionCount) return nullptr;
    return &mpAction[size_t(number - 1)];
}

// Layers are stored set by set: set 1, index 3 is entry kLayerCount + 3.
CDIBSnrLayer* CDIBSnrVVram::GetLayer(int set, int index) {
    Trace("CDIBSnrVVram::GetLayer");
    if (!mpLayer || set < 0 || set >= kSetCount || index < 0 || index >= kLayerCount) return nullptr;
    return &mpLayer[size_t(set * kLayerCount + index)];
}

CDIBImage* CDIBSnrVVram::GetPageImage(int set) {
    Trace("CDIBSnrVVram::GetPageImage");
    if (set < 0 || set >= kSetCount) return nullptr;
    return mpPageImage[size_t(set)].get();
}

CDIBImage* CDIBSnrVVram::GetShownImage() {
    Trace("CDIBSnrVVram::GetShownImage");
    return GetPageImage(mShownSet);
}
// The hidden set is the other of 0 and 1, found by XOR with 1: with set 0 shown, set 1 is hidden.
CDIBImage* CDIBSnrVVram::GetHiddenImage() {
    Trace("CDIBSnrVVram::GetHiddenImage");
    return GetPageImage(mShownSet ^ 1);
}
CDIBSnrLayer* CDIBSnrVVram::GetShownLayer(int32_t index) {
    Trace("CDIBSnrVVram::GetShownLayer");
    return GetLayer(mShownSet, index);
}
CDIBSnrLayer* CDIBSnrVVram::GetHiddenLayer(int32_t index) {
    Trace("CDIBSnrVVram::GetHiddenLayer");
    return GetLayer(mShownSet ^ 1, index);
}
// Unlike the page and layer getters, the camera getters do not range-check and rely on mShownSet
// being 0 or 1.
CDIBCamera* CDIBSnrVVram::GetShownCamera() {
    Trace("CDIBSnrVVram::GetShownCamera");
    return mpCamera[size_t(mShownSet)].get();
}
CDIBCamera* CDIBSnrVVram::GetHiddenCamera() {
    Trace("CDIBSnrVVram::GetHiddenCamera");
    return mpCamera[size_t(mShownSet ^ 1)].get();
}

bool CDIBSnrVVram::IsOverlapActive() const {
    Trace("CDIBSnrVVram::IsOverlapActive");
    return mpOverlap && mpOverlap->IsActive();
}

// Effects are skipped when the caller asks, when the effect-skip key is down, or when the saved
// configuration disables effects.
bool CDIBSnrVVram::SkipCondition(bool skip) const {
    Trace("CDIBSnrVVram::SkipCondition");
    if (skip) return true;
    if (gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kEffectSkip)) return true;
    return gpMainWindow->GetSaveData()->mConfigEx.noneEffect != 0;
}

// The page is cleared to 0 and the layers drawn in index order, so higher indices cover lower
// ones. Compose also clears the set's stale flag.
void CDIBSnrVVram::Compose(int set) {
    Trace("CDIBSnrVVram::Compose");
    CDIBImage* page = mpPageImage[size_t(set)].get();
    page->FillFull(0);
    CDIBCamera* camera = mpCamera[size_t(set)].get();
    for (int i = 0; i < kLayerCount; ++i) mpLayer[size_t(set * kLayerCount + i)].Draw(page, camera);
    mPageStale[size_t(set)] = false;
}

void CDIBSnrVVram::Move(bool skip) {
    Trace("CDIBSnrVVram::Move");
    if (!mpLayer) return;
    const bool skipNow = SkipCondition(skip);
    // Dirty starts from the stale flags, so a page emptied at the end of a transition is
    // recomposed here.
    std::array<bool, kSetCount> dirty = mPageStale;
    for (int set : {mShownSet, mShownSet ^ 1}) {
        mpCamera[size_t(set)]->Move(skipNow);
        if (mpCamera[size_t(set)]->mChanged) dirty[size_t(set)] = true;
    }
    for (int i = 0; i < kActionCount; ++i) mpAction[size_t(i)].Move(skipNow);
    for (int set = 0; set < kSetCount; ++set)
        for (int i = 0; i < kLayerCount; ++i) {
            CDIBSnrLayer& layer = mpLayer[size_t(set * kLayerCount + i)];
            // IsChanged is read before layer.Move, because Move replaces the flag with this
            // frame's action or movie state.
            if (layer.IsChanged()) dirty[size_t(set)] = true;
            layer.Move();
        }
    for (int set = 0; set < kSetCount; ++set)
        if (dirty[size_t(set)]) Compose(set);
    // The transition's pictures are these pages: a recomposed one invalidates
    // what it knows of their differences.
    if (mpOverlap->IsActive() && (dirty[0] || dirty[1])) mpOverlap->PicturesChanged();

    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    if (mpOverlap->IsActive()) {
        if (skipNow) mpOverlap->SetSkipRequest(true);
        mpOverlap->Move(gpMainWindow->GetMoveTime());
        if (!mpOverlap->IsActive()) {
            if (CDebugMonitor* m = Monitor()) m->OVDOnLayOverlap();
            // The outgoing set's layers return to defaults, giving back their pictures, before the
            // sets swap. The new hidden camera is then reset.
            for (int i = 0; i < kLayerCount; ++i) mpLayer[size_t(mShownSet * kLayerCount + i)].SetDefaultProp();
            mShownSet ^= 1;
            mpCamera[size_t(mShownSet ^ 1)]->Reset();
            // The emptied set's page still holds the old scene; it is made
            // black at the next move, so a transition to an empty set shows
            // an empty screen rather than a scene from before.
            mPageStale[size_t(mShownSet ^ 1)] = true;
            // Set number 1 means the hidden set to SendToDebug_LayerInfo, which after the swap is
            // the set just emptied.
            for (int i = 0; i < kLayerCount; ++i) SendToDebug_LayerInfo(1, i);
        }
        const plat::Rect r = mpOverlap->ChangedBounds();
        if (r.right > r.left && r.bottom > r.top) {
            // ChangedBounds has exclusive right and bottom edges, while DirtyRect takes the last
            // covered pixel: left 10, right 20 becomes 10..19.
            DirtyRect d {r.left, r.top, r.right - 1, r.bottom - 1};
            back->AddDirtyRect(d);
        }
    } else {
        // A screen action redraws the whole picture every frame (Draw), so
        // the whole picture is reported: anything drawn over it is then
        // redrawn everywhere too.
        bool update = dirty[size_t(mShownSet)];
        if (!update && mScreenAction && GetAction(mScreenAction)) update = true;
        if (update) back->AddDirtyAll();
    }
    // Movies shown by several layers advanced once; the next frame moves them again.
    for (int i = 0; i < kSetCount * kLayerCount; ++i)
        if (CDIBMovie* movie = mpLayer[size_t(i)].GetMovie()) movie->ClearMoved();
}

// The transition takes precedence over a screen action, which takes precedence over a plain copy
// of the shown page.
void CDIBSnrVVram::Draw(CDIBImage* dest) {
    Trace("CDIBSnrVVram::Draw");
    if (!dest || !mpLayer) return;
    if (mpOverlap->IsActive()) {
        // Into the back buffer only the dirty rectangles are redrawn; any
        // other picture gets the whole frame.
        const CBackBuffer* back = gpMainWindow->GetBackBuffer();
        const bool intoBack = back->GetImage() == dest;
        mpOverlap->Draw(dest, intoBack ? back->GetDirtyList() : nullptr);
        return;
    }
    CDIBImage* shown = GetShownImage();
    // The destination is cleared and the whole shown page handed to the action as its picture at
    // full size, with no tint.
    if (CDIBSnrAction* action = mScreenAction ? GetAction(mScreenAction) : nullptr) {
        dest->FillFull(0);
        SnrActionDraw r;
        r.dest = dest;
        r.image = shown;
        r.w = shown->GetWidth();
        r.h = shown->GetHeight();
        r.color = 0xFFFFFFFF;
        action->Draw(r);
        return;
    }
    const std::vector<plat::Rect>* list = gpMainWindow->GetBackBuffer()->GetDirtyList();
    if (list) {
        // The back buffer's list holds exclusive right and bottom edges.
        for (const plat::Rect& r : *list)
            shown->Copy(dest, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
        shown->Copy(dest, 0, 0, 0, 0, kWidth, kHeight);
    }
}

// Without a transition or screen action, Blt always copies the whole shown page and ignores the
// dirty list.
void CDIBSnrVVram::Blt(CDIBImage* dest) {
    Trace("CDIBSnrVVram::Blt");
    if (!dest || !mpLayer) return;
    if (mpOverlap->IsActive() || (mScreenAction && GetAction(mScreenAction))) {
        Draw(dest);
        return;
    }
    GetShownImage()->Copy(dest, 0, 0, 0, 0, kWidth, kHeight);
}

// The monitor check comes before Trace, so nothing is traced when no monitor is loaded. Set 0
// reports the shown layers and any other value the hidden ones.
void CDIBSnrVVram::SendToDebug_LayerInfo(int32_t set, int32_t index) {
    CDebugMonitor* m = Monitor();
    if (!m) return;
    Trace("CDIBSnrVVram::SendToDebug_LayerInfo");
    const CDIBSnrLayer* layer = set == 0 ? GetShownLayer(index) : GetHiddenLayer(index);
    if (!layer) return;
    const SnrLayerProp& p = layer->GetProp();
    if (p.image)
        m->OVDOnUpdateLayImage(set, index, p.image->GetName(), p.image->GetWidth(), p.image->GetHeight(),
                               p.image->GetBits());
    else
        m->OVDOnUpdateLayImage(set, index, "", 0, 0, nullptr);
    m->OVDOnUpdateLayDrawPos(set, index, p.x, p.y, p.z);
    m->OVDOnUpdateLayDrawSize(set, index, p.baseWidth, p.baseHeight);
    m->OVDOnUpdateLayColor(set, index, p.color);
    m->OVDOnUpdateLayBlend(set, index, p.blend);
    m->OVDOnUpdateLayAnti(set, index, p.anti);
    m->OVDOnUpdateLayActListNo(set, index, p.action);
    m->OVDOnUpdateLayCamera(set, index, p.camera);
    m->OVDOnUpdateLayCamBill(set, index, p.camBill);
    m->OVDOnUpdateLayCamXYRate(set, index, FloatBits(p.camXYRate));
    m->OVDOnUpdateLayCamWRate(set, index, FloatBits(p.camWRate));
}

// Header: shown set, then screen action number. Then come 256 action records, every layer's
// record, and both cameras. Each Save gets the remaining span, and the first null stops the chain
// and is returned.
uint8_t* CDIBSnrVVram::Save(std::span<uint8_t> dest) const {
    Trace("CDIBSnrVVram::Save");
    if (!mpLayer || dest.size() < 8) return nullptr;
    uint8_t* p = dest.data();
    uint8_t* const end = dest.data() + dest.size();
    byteio::Put32(p, uint32_t(mShownSet));
    byteio::Put32(p + 4, uint32_t(mScreenAction));
    p += 8;
    for (int i = 0; i < kActionCount && p; ++i) p = mpAction[size_t(i)].Save({p, size_t(end - p)});
    for (int i = 0; i < kSetCount * kLayerCount && p; ++i) p = mpLayer[size_t(i)].Save({p, size_t(end - p)});
    for (int set = 0; set < kSetCount && p; ++set) p = mpCamera[size_t(set)]->Save({p, size_t(end - p)});
    return p;
}

const uint8_t* CDIBSnrVVram::Load(std::span<const uint8_t> src) {
    Trace("CDIBSnrVVram::Load");
    if (!mpLayer || src.size() < 8) return nullptr;
    const uint8_t* p = src.data();
    const uint8_t* const end = src.data() + src.size();
    const int32_t shown = byteio::S32(p);
    const int32_t screenAction = byteio::S32(p + 4);
    // Only 0 or 1 is accepted as the shown set, because the hidden set is found by XOR with 1.
    if (shown != 0 && shown != 1) return nullptr;
    p += 8;
    // A running transition belongs to the scene being left.
    for (int i = 0; i < 3 && mpOverlap->IsActive(); ++i) {
        mpOverlap->SetSkipRequest(true);
        mpOverlap->Move(0);
    }
    for (int i = 0; i < kActionCount && p; ++i) p = mpAction[size_t(i)].Load({p, size_t(end - p)});
    for (int i = 0; i < kSetCount * kLayerCount && p; ++i) p = mpLayer[size_t(i)].Load({p, size_t(end - p)});
    for (int set = 0; set < kSetCount && p; ++set) p = mpCamera[size_t(set)]->Load({p, size_t(end - p)});
    mShownSet = shown;
    // A number outside the table is no screen action.
    mScreenAction = screenAction >= 1 && screenAction <= kActionCount ? screenAction : 0;
    // Both pages are rebuilt from the loaded layers, and the whole screen is marked dirty, since
    // everything on it may differ.
    Compose(0);
    Compose(1);
    gpMainWindow->GetBackBuffer()->AddDirtyAll();
    return p;
}
