#pragma once
// Transitions: the animated change from one full-screen picture (the start
// picture) to another (the end picture) over a given time. Used by the layer
// transition of the scenario, by screen changes and by the title screen.
//
// Each effect has a number (1 to 15), a set-up, an optional per-frame step
// and a draw; the dispatch by number lives in InitEffect, StepEffect, Draw and
// Release. Numbers outside 1..15 start nothing. Every effect shows the end
// picture unchanged in its last frame (elapsed = duration), and a time of 0
// or less ends the effect at its first move.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/VertexSet.h"
#include "platform/Platform.h"

class CDIBImage;
class CDIBSprite;
class CDIBFire;
class CDIBWater;
class CDIBFilm;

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

// Speed factor of every transition and action: the configuration's
// "FrameSpeed" (1 normal, 2 double speed, above 2 the end state at once, 0 or
// less half speed). Read from the save data at each use, so a change in the
// option screen acts at the next frame; Set writes the setting itself.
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
    // Mask-driven fades: mode 0 through a mixed picture, 1 hard mask, 2 soft
    // mask with the vague width (1..255). A mask that cannot be read (or is
    // smaller than the pictures) gives a plain Fade.
    void InitAlpha(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, const char* mask,
                   int32_t vague = 255);
    // A growing (mode 0) or shrinking (mode 1) shape; no shape: a Fade.
    void InitWipe(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, const char* shape);
    // The end picture spins in growing from the centre.
    void InitRotate(CDIBImage* from, CDIBImage* to, int32_t time, int32_t direction);
    // A cross-fade with lens-flare rings and a flash; no flare picture: a Fade.
    void InitLensFlare(CDIBImage* from, CDIBImage* to, int32_t time, const char* flare, int32_t flashStart,
                       int32_t flashEnd, int32_t mirror);
    // The start picture twists and shrinks into the centre.
    void InitTwist(CDIBImage* from, CDIBImage* to, int32_t time, int32_t twist);
    // The end picture shakes along (dx, dy).
    void InitBound(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode, int32_t trips, int32_t dx,
                   int32_t dy);
    // The end picture's halves slide in and bounce.
    void InitKacchin(CDIBImage* from, CDIBImage* to, int32_t time, int32_t orientation);
    // The start picture shatters into 81 pieces.
    void InitGlass(CDIBImage* from, CDIBImage* to, int32_t time, int32_t direction);
    void InitFire(CDIBImage* from, CDIBImage* to, int32_t time);
    void InitWater(CDIBImage* from, CDIBImage* to, int32_t time);
    // Old film: fade in over the start picture, hold, close onto the end picture.
    void InitFilm(CDIBImage* from, CDIBImage* to, const char* film1, const char* film2, int32_t fadeIn,
                  int32_t hold, int32_t closing);
    // A revolving door about axis 0 (vertical), 1 (horizontal) or 2 (screen plane).
    void InitRotDoor(CDIBImage* from, CDIBImage* to, int32_t time, int32_t axis);
    // A motion blur of the start picture while the end picture fades in.
    void InitBlur(CDIBImage* from, CDIBImage* to, int32_t time, int32_t mode);

    // Advances by the move time; the frame for elapsed = duration is drawn
    // once, the call after it ends the effect.
    void Move(int32_t moveTime);
    // The current frame into the target (nothing while inactive). With
    // `limit` (the back buffer's dirty list, exclusive edges) an effect that
    // can redraws only those rectangles: the caller promises the target still
    // holds the previous frame of this effect everywhere else.
    void Draw(CDIBImage* target, const std::vector<plat::Rect>* limit = nullptr);
    // The part of the picture whose value this frame changes from the one
    // drawn before (exclusive edges), for the back buffer's dirty region: the
    // whole picture, except for a fade after its first frame, where pixels
    // equal in both pictures keep their value and only the box around the
    // differing ones changes. Call after Move.
    plat::Rect ChangedBounds();
    // The start or end picture changed under the running effect: the next
    // frame is redrawn whole and the differing box found again.
    void PicturesChanged();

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
    void EndAtOnce();
    // The per-frame step of the effects that have one (10 to 15), with the
    // speed-adjusted move time.
    void StepEffect(int32_t moveTime);
    // Whole end picture into the target.
    void CopyTo(CDIBImage* target);

    // elapsed / duration, 1 for a duration of 0 or less.
    double Progress() const;
    // A picture from the sprite cache (null for an empty name or a failure).
    static CDIBSprite* ReadPicture(const std::string& name);
    static void FreePicture(CDIBSprite*& picture);
    // The common part of the three pictures (normally 800 x 600).
    bool CommonSize(const CDIBImage* target, int& w, int& h) const;
    // The end picture through mToVertex, blended.
    void BlendTo(CDIBImage* target);

    void DrawBlt(CDIBImage* target);
    void DrawFade(CDIBImage* target, const std::vector<plat::Rect>* limit);
    // The box around the pixels where the start and end pictures differ.
    plat::Rect DiffBounds();
    void DrawAlpha(CDIBImage* target);
    void DrawWipe(CDIBImage* target);
    void DrawRotate(CDIBImage* target);
    void DrawLensFlare(CDIBImage* target);
    void DrawTwist(CDIBImage* target);
    void DrawBound(CDIBImage* target);
    void DrawKacchin(CDIBImage* target);
    void DrawGlass(CDIBImage* target);
    void DrawFire(CDIBImage* target);
    void DrawWater(CDIBImage* target);
    void DrawFilm(CDIBImage* target);
    void DrawRotDoor(CDIBImage* target);
    void DrawBlur(CDIBImage* target);
    void StepGlass();
    void StepFire(int32_t moveTime);
    void StepWater(int32_t moveTime);
    void StepFilm(int32_t moveTime);
    void StepRotDoor();
    void StepBlur();

    CDIBImage* mpFromImage = nullptr;  // not owned
    CDIBImage* mpToImage = nullptr;    // not owned
    int32_t mType = kNone;
    int32_t mElapsed = 0;
    int32_t mDuration = 0;

    // Effect state of the running effect; Release frees and clears it.
    struct GlassPiece {
        int16_t x, y, w, h;    // the piece of the start picture
        float dir[3];          // flight direction
        float speed[3];        // turn speeds about Z, X, Y
    };
    CDIBSprite* mpPicture = nullptr;             // mask, shape or flare (from the cache)
    std::array<CDIBSprite*, 2> mpFilmPicture {};  // film overlay and scratches
    std::array<std::unique_ptr<CDIBImage>, 2> mpWork;  // mixed picture, wipe shape, blur pages
    std::unique_ptr<CDIBFire> mpFire;
    std::unique_ptr<CDIBWater> mpWater;
    std::unique_ptr<CDIBFilm> mpFilm;
    std::vector<GlassPiece> mPieces;
    std::vector<VertexSet> mPieceVertex;
    VertexSet mToVertex;        // the end picture's record (blends, Bound, RotDoor)
    std::array<int32_t, 4> mArg {};  // the effect's parameters (mode, counts, times)
    std::array<float, 4> mAngle {};  // Rotate: the screen corners' angles
    int32_t mIndex = 0;         // Blur: current page; RotDoor and Film: which picture
    bool mReportedWhole = false;  // ChangedBounds has reported the whole picture
    bool mDrawn = false;          // and a whole frame was drawn into the back buffer after that
    bool mDiffKnown = false;
    plat::Rect mDiff;           // DiffBounds, kept while the pictures stay as they are
};

// The cross-fade of one row: d = (f * (255 - t) + e * t) >> 8 in each of the
// four channels, t in 0..254, on the surface's vector rows.
void FadeRow(uint32_t* d, const uint32_t* f, const uint32_t* e, int n, uint32_t t);
