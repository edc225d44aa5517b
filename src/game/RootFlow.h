#pragma once
// The screen flow: owns the current screen and a stack of suspended screens,
// moves and draws the current screen each frame, and carries out screen
// changes. Whoever wants a change builds and initializes the new screen and
// hands it over with the transition to show and, optionally, a music change;
// the flow runs the transition (optionally through black in two stages), the
// music change in step with it on the main window's music player, and then
// makes the new screen current.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/DIBBaseScreen.h"
#include "effect/DIBOverlap.h"

class CDIBImage;

// The music change of a screen change (272 bytes, little-endian).
struct BGMChange {
    static constexpr size_t kSize = 272;
    static constexpr size_t kNameSize = 256;
    enum : int32_t {
        kPlay = 1,     // play the named music
        kStop = 2,     // stop the playing music first
        kRestart = 4,  // start the named music even if it is already playing
    };
    std::array<uint8_t, kSize> bytes {};

    std::string Name() const;  // cut at 255 bytes when the field has no terminator
    int32_t Flags() const;
    int32_t Wait() const;      // ms before the music step
    int32_t FadeIn() const;    // ms, for the new music
    int32_t FadeOut() const;   // ms, for the stopping music
    void SetName(const char* name);
    void SetFlags(int32_t flags);
    void SetWait(int32_t ms);
    void SetFadeIn(int32_t ms);
    void SetFadeOut(int32_t ms);
};
static_assert(sizeof(BGMChange) == BGMChange::kSize);

class CRootFlow {
public:
    static constexpr int kStackSize = 256;
    static constexpr uint32_t kMidColor = 0;  // the picture between two stages: black

    // Music step states.
    enum : int32_t { kBgmWait = 0, kBgmStop = 10, kBgmStopping = 11, kBgmPlay = 20, kBgmStarting = 21, kBgmDone = 30 };

    CRootFlow();
    virtual ~CRootFlow();
    CRootFlow(const CRootFlow&) = delete;
    CRootFlow& operator=(const CRootFlow&) = delete;

    virtual bool Initialize();
    virtual void Release();

    // Starts a change to `screen` (owned from now on; null ends the program
    // when the change completes). `keep` pushes the current screen onto the
    // stack, otherwise it and every stacked screen are deleted. False when the
    // change was not started (another one is pending).
    bool ChangeScreen(const EffectParam* effect, const EffectParam* effect2, const BGMChange* bgm,
                      CDIBBaseScreen* screen, bool keep);
    // Starts a change back to the screen `count` levels down the stack. False
    // when the stack is too small (what was popped on the way is deleted) or
    // another change is pending.
    bool ReturnScreen(const EffectParam* effect, const EffectParam* effect2, const BGMChange* bgm,
                      int32_t count);
    void Move();
    void Draw(CDIBImage* target);

    CDIBBaseScreen* GetCurrentScreen() const { return mpCurrent.get(); }
    CDIBBaseScreen* GetNextScreen() const { return mpNext.get(); }
    int32_t GetStackCount() const { return mStackCount; }
    CDIBBaseScreen* GetStackScreen(int32_t index) const;
    bool IsChanging() const { return mChanging; }
    bool IsTwoStage() const { return mTwoStage; }
    bool IsBGMChange() const { return mBGMChangeOn; }
    int32_t GetBGMState() const { return mBGMState; }
    const BGMChange& GetBGMChange() const { return mBGMChange; }
    CDIBOverlap* GetOverlap() const { return mpOverlap.get(); }

private:
    // The "NoneEffect" setting (transitions off): screen changes then cut.
    bool IsNoneEffect() const;
    void TakeStartPicture();
    void StartMusicChange(const BGMChange* bgm);
    // Runs the music step; false while it holds the change back.
    bool MoveMusic();
    void CompleteChange();
    void DeleteStack();
    CDIBImage* Image(int i) const { return mpOVImage[size_t(i)].get(); }

    std::unique_ptr<CDIBBaseScreen> mpCurrent;
    std::unique_ptr<CDIBBaseScreen> mpNext;
    bool mKeep = false;
    // A change was started and has not completed (its new screen may be null).
    bool mChanging = false;
    std::array<std::unique_ptr<CDIBBaseScreen>, kStackSize> mpStack;
    int32_t mStackCount = 0;
    std::unique_ptr<CDIBOverlap> mpOverlap;
    std::array<std::unique_ptr<CDIBImage>, 2> mpOVImage;  // start and end pictures
    bool mTwoStage = false;
    uint32_t mMidColor = kMidColor;
    EffectParam mEffect2;
    bool mBGMChangeOn = false;
    BGMChange mBGMChange;
    int32_t mBGMTimer = 0;
    bool mSkip = false;
    int32_t mBGMState = kBgmWait;
};
