/*
 * Owns a game object's controls as a singly linked list headed by mpCtrlTop, built by MakeControl
 * through AppendControl and torn down by DeleteControl or DeleteAllControls. Focus changes are
 * deferred: controls and callers store a request in mForcusRequest, and UpdateForcus applies it
 * once, with -2 clearing every focus and an ID of 0 or more handing focus to that control. Sprite
 * motions are plain timing records advanced by MoveSprtMotion with the main window's move time.
 */
#include "game/BaseGame.h"

#include <memory>

#include "game/DIBBaseCtrl.h"
#include "game/DIBButtonCtrl.h"
#include "game/DIBCheckCtrl.h"
#include "game/DIBImageCtrl.h"
#include "game/DIBScrollCtrl.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

CBaseGame::CBaseGame(CBaseGame* parent) : mpParent(parent) { Trace("CBaseGame::CBaseGame"); }

CBaseGame::~CBaseGame() {
    Trace("CBaseGame::~CBaseGame");
    DeleteAllControls();
}

bool CBaseGame::Initialize() {
    Trace("CBaseGame::Initialize");
    // Release runs first, so a second Initialize frees the controls made after the first one; -1
    // then means no pending focus request.
    Release();
    mForcusRequest = -1;
    return true;
}

void CBaseGame::Release() {
    Trace("CBaseGame::Release");
    DeleteAllControls();
}

void CBaseGame::DeleteAllControls() {
    Trace("CBaseGame::DeleteAllControls");
    CDIBBaseCtrl* c = mpCtrlTop;
    // The head is cleared before anything is deleted, so the object already holds an empty list
    // while the old nodes are freed.
    mpCtrlTop = nullptr;
    while (c) {
        CDIBBaseCtrl* next = c->GetNext();
        delete c;
        c = next;
    }
}

CDIBBaseCtrl* CBaseGame::MakeControl(int32_t kind, const CtrlParam* record) {
    Trace("CBaseGame::MakeControl");
    std::unique_ptr<CDIBBaseCtrl> control;
    switch (kind) {
        case 1: control = std::make_unique<CDIBButtonCtrl>(this); break;
        case 2: control = std::make_unique<CDIBCheckCtrl>(this); break;
        case 3: control = std::make_unique<CDIBScrollCtrl>(this); break;
        case 100: control = std::make_unique<CDIBImageCtrl>(this); break;
        default: return nullptr;
    }
    // If Initialize fails, the unique_ptr deletes the new control, so nothing is appended and the
    // caller gets null.
    if (record && !control->Initialize(record)) return nullptr;
    AppendControl(control.get());
    return control.release();
}

void CBaseGame::AppendControl(CDIBBaseCtrl* control) {
    Trace("CBaseGame::AppendControl");
    // The control becomes the tail, so any link it still carried is cut first.
    control->SetNext(nullptr);
    if (!mpCtrlTop) {
        mpCtrlTop = control;
        return;
    }
    CDIBBaseCtrl* last = mpCtrlTop;
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(control);
}

void CBaseGame::DeleteControl(int32_t id) {
    Trace("CBaseGame::DeleteControl");
    CDIBBaseCtrl* prev = nullptr;
    CDIBBaseCtrl* c = mpCtrlTop;
    while (c) {
        CDIBBaseCtrl* next = c->GetNext();
        // Every control with a matching ID is removed, not just the first one; prev always points
        // at the last node that was kept.
        if (c->GetID() == id) {
            if (prev) prev->SetNext(next);
            else mpCtrlTop = next;
            delete c;
        } else {
            prev = c;
        }
        c = next;
    }
}

int32_t CBaseGame::GetCtrlNum() {
    Trace("CBaseGame::GetCtrlNum");
    int32_t n = 0;
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) ++n;
    return n;
}

void CBaseGame::Move() { Trace("CBaseGame::Move"); }

void CBaseGame::UpdateForcus() {
    Trace("CBaseGame::UpdateForcus");
    // A control holding the press lock refuses both changes (see OnGetForcus and OnKillForcus).
    // The request is consumed in every case, including an ID that matches no control.
    if (mForcusRequest == -2) {
        for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext())
            if (c->IsForcus()) c->OnKillForcus();
    } else if (mForcusRequest >= 0) {
        if (CDIBBaseCtrl* c = GetCtrl(mForcusRequest)) c->OnGetForcus();
    }
    mForcusRequest = -1;
}

void CBaseGame::Draw(CDIBImage* target) { Trace("CBaseGame::Draw"); }

CDIBBaseCtrl* CBaseGame::GetCtrl(int32_t id) {
    Trace("CBaseGame::GetCtrl");
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext())
        if (c->GetID() == id) return c;
    return nullptr;
}

bool CBaseGame::IsForcusInAll() {
    Trace("CBaseGame::IsForcusInAll");
    // A pending request counts as focus even before UpdateForcus applies it.
    if (mForcusRequest >= 0) return true;
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext())
        if (c->IsForcus()) return true;
    return false;
}

void CBaseGame::ResetForcusInAll() {
    Trace("CBaseGame::ResetForcusInAll");
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext())
        if (c->IsForcus()) c->OnKillForcus();
}

void CBaseGame::SetAllCtrlInput(bool enable) {
    Trace("CBaseGame::SetAllCtrlInput");
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->SetInputEnable(enable);
}

void CBaseGame::Start(int32_t state) {
    Trace("CBaseGame::Start");
    mActive = true;
    mState = state;
    mStep = 0;
}

void CBaseGame::CopyImage(CDIBImage* target) { Trace("CBaseGame::CopyImage"); }

SprtMotion* CBaseGame::SetSprtMotion(SprtMotion* m, int32_t kind, int32_t duration, bool loop) {
    Trace("CBaseGame::SetSprtMotion");
    m->kind = kind;
    m->duration = duration;
    m->loop = loop ? 1 : 0;
    m->elapsed = 0;
    m->skip = 0;
    return m;
}

void CBaseGame::MoveSprtMotion(SprtMotion* m) {
    Trace("CBaseGame::MoveSprtMotion");
    m->moved = 0;
    // A finished one-shot motion returns here with moved left at 0.
    if (m->elapsed >= m->duration) return;
    // Example: duration 500, elapsed 480 and a move time of 33 give 513, which is clamped to 500,
    // or reset to 0 when looping. A one-shot motion with skip set jumps straight to the end, while
    // a looping one ignores skip.
    if (m->loop || !m->skip) m->elapsed += gpMainWindow->GetMoveTime();
    else m->elapsed = m->duration;
    if (m->elapsed >= m->duration) {
        m->elapsed = m->duration;
        if (m->loop) m->elapsed = 0;
    }
    m->moved = 1;
}
