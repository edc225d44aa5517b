#include "game/RootFlow.h"

#include "shell/BackBuffer.h"
#include "shell/MainWindow.h"
#include "shell/Trace.h"

CRootFlow::CRootFlow() { Trace("CRootFlow::CRootFlow"); }
CRootFlow::~CRootFlow() {
    Trace("CRootFlow::~CRootFlow");
    Release();
}

bool CRootFlow::Initialize() {
    Trace("CRootFlow::Initialize");
    Release();
    return true;
}

void CRootFlow::Release() {
    Trace("CRootFlow::Release");
    mpPending.reset();
    mpCurrent.reset();
}

bool CRootFlow::ChangeScreen(const EffectParam*, const EffectParam*, const void*, CDIBBaseScreen* screen,
                             bool keep) {
    Trace("CRootFlow::ChangeScreen");
    mpPending.reset(screen);
    return true;
}

void CRootFlow::Move() {
    Trace("CRootFlow::Move");
    if (mpPending) {
        mpCurrent = std::move(mpPending);
        mpCurrent->OnChangeScreen1st();
        mpCurrent->OnChangeScreen2nd();
        if (CBackBuffer* back = gpMainWindow->GetBackBuffer()) back->AddDirtyAll();
    }
    if (!mpCurrent) {
        gpMainWindow->SetForceClose(true);
        plat::PostMessage(plat::WM_CLOSE);
        return;
    }
    mpCurrent->Move();
    mpCurrent->UpdateForcus();
    mpCurrent->Update();
}

void CRootFlow::Draw(CDIBImage* target) {
    Trace("CRootFlow::Draw");
    if (mpCurrent) mpCurrent->Draw(target);
}
