#pragma once
// Transitions: the animated change from one full-screen picture (the start
// picture) to another (the end picture) over a given time. Used by the layer
// transition of the scenario, by screen changes and by the title screen.
//
// Each effect has a number (1 to 15), a set-up, an optional per-frame step
// and a draw; the dispatch by number lives in InitEffect, StepEffect, Draw and
// Release. Effects without an implementation here start nothing.

#include <array>
#include <cstdint>
#include <string>

class CDIBImage;

// The 528-byte transition record (little-endian): the effect number at 0,
// its time in milliseconds at 4 (all effects but Film), the effect's own
// parameters from 8 on. Number 0 means no transition.
struct EffectParam {
    static constexpr size_t kSize = 528;
    static constexpr size_t kNameSize = 256;
    std::array<uint8_t, kSize> bytes {};

    int32_t Kind() const { return GetInt(0); }
    int32_t Value() const { return GetInt(4); }
    void SetKind(int32_t kind) { SetInt(0, kind); }
    void SetValue(int32_t value) { SetInt(4, value); }
    // The 32-bit field at `offset`; 0 when it does not lie inside the record.
    int32_t GetInt(size_t offset) const;
    void SetInt(size_t offset, int32_t value);
    // A zero-terminated name field of up to 256 bytes at `offset`, cut at the
    // record's end when it has no terminator.
    std::string GetName(size_t offset) const;
    void SetName(size_t offset, const char* name);
};
static_assert(sizeof(EffectParam) == EffectParam::kSize);

// Speed factor of every transition: the configuration's "FrameSpeed" (1
// normal, 2 double speed, above 2 the end state at once, 0 or less half
// speed). The save data supplies it once it exists; until then it is 1.
int32_t GetTransitionFrameSpeed();
void SetTransitionFrameSpeed(int32_t speed);

class CDIBOverlap {
public:
    enum : int32_t {
        kNone = 0,
        kBlt = 1,
        kFade = 2,
        kAlpha = 3,
        kWipe = 4,
        kRotate = 5,
        kLensFlare = 6,
        kTwist = 7,
        kBound = 8,
        kKacchin = 9,
        kGlass = 10,
        kFire = 11,
        kWater = 12,
        kFilm = 13,
        kRotDoor = 14,
        kBlur = 15,
    };

    CDIBOverlap();
    virtual ~CDIBOverlap();
    CDIBOverlap(const CDIBOverlap&) = delete;
    CDIBOverlap& operator=(const CDIBOverlap&) = delete;

    // Frees the running effect's resources; the type becomes 0.
    virtual void Release();

    // Sets up the effect the record names; other numbers start nothing.
    void InitEffect(CDIBImage* from, CDIBImage* to, const EffectParam& param);
    // A cut that waits for the time.
    void InitBlt(CDIBImage* from, CDIBImage* to, int32_t time);
    // A cross-fade.
    void InitFade(CDIBImage* from, CDIBImage* to, int32_t time);

    // Advances by the move time; the frame for elapsed = duration is drawn
    // once, the call after it ends the effect.
    void Move(int32_t moveTime);
    // The current frame into the target (nothing while inactive).
    void Draw(CDIBImage* target);

    bool IsActive() const { return mActive != 0; }
    // Finish at once: the next Move jumps to the end state.
    void SetSkipRequest(bool skip) { mSkipRequest = skip ? 1 : 0; }
    bool IsSkipRequest() const { return mSkipRequest != 0; }
    int32_t GetType() const { return mType; }
    int32_t GetElapsed() const { return mElapsed; }
    int32_t GetDuration() const { return mDuration; }

    // Callers read mActive to wait for the end and set mSkipRequest to finish at once.
    uint8_t mActive = 0;
    uint8_t mSkipRequest = 0;

protected:
    // What every set-up does: pictures, type, duration, elapsed 0, active.
    void Begin(CDIBImage* from, CDIBImage* to, int32_t type, int32_t duration);
    // The per-frame step of the effects that have one (10 to 15), with the
    // speed-adjusted move time.
    void StepEffect(int32_t moveTime);
    // Whole end picture into the target.
    void CopyTo(CDIBImage* target);

    void DrawBlt(CDIBImage* target);
    void DrawFade(CDIBImage* target);

    CDIBImage* mpFromImage = nullptr;  // not owned
    CDIBImage* mpToImage = nullptr;    // not owned
    int32_t mType = kNone;
    int32_t mElapsed = 0;
    int32_t mDuration = 0;
    // Effect state of the running effect (auxiliary pictures, surfaces,
    // precomputed values) joins here with the effects that need it; Release
    // frees it by type.
};

// The cross-fade of one row: d = (f * (255 - t) + e * t) >> 8 in each of the
// four channels, t in 0..254. Two channels per multiply: each sum stays below
// 2^16 because the weights add up to 255.
void FadeRow(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t);
