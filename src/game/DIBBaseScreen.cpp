/*
 * Runs a full screen over two images the size of the back buffer: a background, and a draw image
 * that holds the composed frame and a dirty region. Each frame, Move clears the region and moves
 * the controls. Update then has the controls mark their changed areas, restores those areas from
 * the background, redraws the controls and passes the same areas to the back buffer as dirty
 * rectangles. Draw copies the draw image out per dirty rectangle, or whole when there is no list.
 * Initialize must succeed first; until then Update, Draw and CopyImage return at once.
 */
#include "game/DIBBaseScreen.h"

#include <cstring>

#include "game/DIBBaseCtrl.h"
#include "game/BackBuffer.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

CDIBBaseScreen::CDIBBaseScreen(CBaseGame* parent) : CBaseGame(parent) {
    Trace("CDIBBaseScreen::CDIBBaseScreen");
}

CDIBBaseScreen::~CDIBBaseScreen() { Trace("CDIBBaseScreen::~CDIBBaseScreen"); }

bool CDIBBaseScreen::Initialize() {
    Trace("CDIBBaseScreen::Initialize");
    // On failure no image is made, so Update, Draw and CopyImage later find null images and do
    // nothing.
    if (!CBaseGame::Initialize()) {
        gpMainWindow->ErrorETC("CDIBBaseScreen", "CBaseGame::Initialize()");
        return false;
    }
    mpBackImage = std::make_unique<CDIBImage>();
    mpBackImage->Create(CBackBuffer::kWidth, CBackBuffer::kHeight);
    // Create reports failure only through a null bit pointer.
    if (!mpBackImage->GetBits()) {
        gpMainWindow->ErrorMemory("CDIBBaseScreen", "mpBackImage");
        return false;
    }
    // Both images start with the same fill, so the first restore from the background leaves the
    // draw image unchanged.
    mpBackImage->FillFull(0xFF000000u);
    mpDrawImage = std::make_unique<CDIBImage>();
    mpDrawImage->Create(CBackBuffer::kWidth, CBackBuffer::kHeight);
    if (!mpDrawImage->GetBits()) {
        gpMainWindow->ErrorMemory("CDIBBaseScreen", "mpDrawImage");
        return false;
    }
    mpDrawImage->FillFull(0xFF000000u);
    // Only the draw image keeps a dirty region.
    mpDrawImage->CreateRGN();
    return true;
}

void CDIBBaseScreen::Release() {
    Trace("CDIBBaseScreen::Release");
    CBaseGame::Release();
    mpBackImage.reset();
    mpDrawImage.reset();
}

void CDIBBaseScreen::GetCallEffectParam(EffectParam* param) {
    Trace("CDIBBaseScreen::GetCallEffectParam");
    param->bytes.fill(0);
}

void CDIBBaseScreen::OnChangeScreen1st() { Trace("CDIBBaseScreen::OnChangeScreen1st"); }
void CDIBBaseScreen::OnChangeScreen2nd() { Trace("CDIBBaseScreen::OnChangeScreen2nd"); }

void CDIBBaseScreen::Move() {
    Trace("CDIBBaseScreen::Move");
    // Cleared before the controls move, so the region gathers only this frame's changes.
    if (mpDrawImage) mpDrawImage->ClearRGN();
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->Move();
}

void CDIBBaseScreen::Update() {
    Trace("CDIBBaseScreen::Update");
    if (!mpDrawImage || !mpBackImage) return;
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->UpdateRGN(mpDrawImage.get());
    mpDrawImage->UpdateRegionData();
    // Copying the background over each region rectangle erases the controls' old pictures; these
    // rectangles exclude right and bottom.
    if (const auto* rects = mpDrawImage->GetRegionData()) {
        for (const plat::Rect& r : *rects)
            mpBackImage->Copy(mpDrawImage.get(), r.left, r.top, r.left, r.top, r.right - r.left,
                              r.bottom - r.top);
    }
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->Draw(mpDrawImage.get(), false);
    mpDrawImage->UpdateRegionData();
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    if (const auto* rects = mpDrawImage->GetRegionData(); rects && back) {
        for (const plat::Rect& r : *rects) {
            // The back buffer takes inclusive corners: a region rectangle with left 10 and right
            // 20 becomes a dirty rectangle with right 19.
            DirtyRect d {r.left, r.top, r.right - 1, r.bottom - 1};
            back->AddDirtyRect(d);
        }
    }
}

void CDIBBaseScreen::Draw(CDIBImage* target) {
    Trace("CDIBBaseScreen::Draw");
    if (!mpDrawImage || !target) return;
    const std::vector<plat::Rect>* list = gpMainWindow->GetBackBuffer()->GetDirtyList();
    if (list) {
        // List rectangles exclude right and bottom: width = right - left.
        for (const plat::Rect& r : *list)
            mpDrawImage->Copy(target, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
        mpDrawImage->Copy(target, 0, 0, 0, 0, mpDrawImage->GetWidth(), mpDrawImage->GetHeight());
    }
}

void CDIBBaseScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBBaseScreen::CopyImage");
    if (!mpBackImage || !target) return;
    // Shown controls are drawn in list order, so later ones cover earlier ones.
    mpBackImage->Copy(target, 0, 0, 0, 0, mpBackImage->GetWidth(), mpBackImage->GetHeight());
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext())
        if (c->IsShow()) c->Blt(target);
}
