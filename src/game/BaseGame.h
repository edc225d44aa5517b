#pragma once
// The game object: a screen or an in-screen window with its list of controls,
// a focus request, a small state machine and timed sprite motions.

#include <cstdint>

class CDIBBaseCtrl;
struct CtrlParam;
class CDIBImage;

// Timing record of an animated part, moved by MoveSprtMotion.
struct SprtMotion {
    uint8_t active = 0;     // set and read by the owner only
    int32_t kind = 0;       // what the owner animates
    int32_t duration = 0;   // milliseconds
    int32_t elapsed = 0;    // milliseconds
    uint8_t loop = 0;       // restart at the end
    uint8_t skip = 0;       // jump to the end at the next move
    uint8_t moved = 0;      // the last move changed elapsed
};

class CBaseGame {
public:
    explicit CBaseGame(CBaseGame* parent);
    virtual ~CBaseGame();
    CBaseGame(const CBaseGame&) = delete;
    CBaseGame& operator=(const CBaseGame&) = delete;

    virtual bool Initialize();
    virtual void Release();
    // Kind 1 button, 2 check box, 3 scroll bar, 100 image control; with a
    // record the control is initialized from it. Null (list unchanged) on failure.
    virtual CDIBBaseCtrl* MakeControl(int32_t kind, const CtrlParam* record);
    virtual void DeleteControl(int32_t id);
    virtual int32_t GetCtrlNum();
    virtual void Move();
    virtual void UpdateForcus();
    virtual void Draw(CDIBImage* target);
    virtual CDIBBaseCtrl* GetCtrl(int32_t id);
    virtual bool IsForcusInAll();
    virtual void ResetForcusInAll();
    virtual void SetAllCtrlInput(bool enable);
    virtual void Start(int32_t state);
    virtual bool IsActive() { return mActive; }
    virtual CBaseGame* GetParent() { return mpParent; }
    virtual uint8_t GetUserFlag() { return mUserFlag; }
    virtual void SetUserFlag(uint8_t flag) { mUserFlag = flag; }
    virtual int32_t GetForcusRequest() { return mForcusRequest; }
    virtual void SetForcusRequest(int32_t request) { mForcusRequest = request; }
    virtual CDIBBaseCtrl* GetCtrlTop() { return mpCtrlTop; }
    virtual void CopyImage(CDIBImage* target);
    virtual int32_t Reaction(int32_t a, int32_t b) { return 0; }
    virtual SprtMotion* SetSprtMotion(SprtMotion* motion, int32_t kind, int32_t duration, bool loop);
    virtual void MoveSprtMotion(SprtMotion* motion);

    int32_t GetState() const { return mState; }
    int32_t GetStep() const { return mStep; }

protected:
    // Appends a control made by MakeControl (or by a subclass) to the list.
    void AppendControl(CDIBBaseCtrl* control);
    void DeleteAllControls();

    bool mActive = false;
    int32_t mState = 0;
    int32_t mStep = 0;
    CBaseGame* mpParent = nullptr;
    uint8_t mUserFlag = 0;
    int32_t mForcusRequest = 0;
    CDIBBaseCtrl* mpCtrlTop = nullptr;  // owned: the whole list
};
