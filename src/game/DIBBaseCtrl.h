#pragma once
// Base of every user-interface control. A control belongs to one game object,
// which keeps its controls in a singly linked list and moves, focuses and
// draws them. (Only the part the game objects need is here so far; the
// control kinds fill in the rest.)

#include <cstdint>

class CBaseGame;
class CDIBImage;

class CDIBBaseCtrl {
public:
    explicit CDIBBaseCtrl(CBaseGame* parent) : mpParent(parent) {}
    virtual ~CDIBBaseCtrl() = default;

    virtual bool Initialize(const uint8_t* record) { return true; }
    virtual void Release() {}
    virtual void SetNext(CDIBBaseCtrl* next) { mpNext = next; }
    virtual void SetInputEnable(bool enable) { mInputEnable = enable; }
    virtual void Move() {}
    virtual void UpdateRGN(CDIBImage* target) {}
    virtual void Draw(CDIBImage* target, bool force) { mUpdate = false; }
    virtual void Blt(CDIBImage* target) {}
    virtual bool OnGetForcus() { mForcus = true; return true; }
    virtual bool OnKillForcus() { mForcus = false; return true; }
    virtual CBaseGame* GetParent() { return mpParent; }
    virtual CDIBBaseCtrl* GetNext() { return mpNext; }
    virtual int32_t GetID() { return mID; }
    virtual bool IsForcus() { return mForcus; }
    virtual bool IsShow() { return mShow; }

protected:
    CBaseGame* mpParent = nullptr;
    CDIBBaseCtrl* mpNext = nullptr;
    bool mUpdate = false;
    int32_t mID = 0;
    bool mForcus = false;
    bool mShow = false;
    bool mInputEnable = true;
};
