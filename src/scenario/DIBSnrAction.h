#pragma once
// A layer action: an animation that replaces the plain drawing of a layer
// (rotation, path movement, raster ripple, rain, fire). The virtual screen
// owns 256 of them; layers and the whole screen refer to one by number.
//
// Each action keeps its own time, advanced by the frame's move time (scaled
// by the "FrameSpeed" setting), and draws whatever layer asks it to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/VertexSet.h"
#include "effect/MaskedQuad.h"

class CDIBCamera;
class CDIBImage;
class CDIBSprite;
class CDIBFireEx;

// What a layer hands to its action to be drawn.
struct SnrActionDraw {
    CDIBImage* dest = nullptr;
    int32_t x = 0, y = 0, z = 0;
    CDIBImage* image = nullptr;
    int32_t w = 0, h = 0;
    uint32_t color = 0xFFFFFFFF;
    bool blend = false;
    bool anti = false;
    CDIBCamera* camera = nullptr;
};

class CDIBSnrAction {
public:
    enum : int32_t { kNone = 0, kRotation = 1, kScroll = 2, kRaster = 3, kRain = 4, kFire = 5 };
    static constexpr int kParamCount = 52;
    static constexpr int kMeshSize = 51;       // raster mesh points per side
    static constexpr int kMaxPoints = 16;      // scroll path points
    // Rain drops: the count is only bounded so that a wild number cannot ask
    // for unbounded memory; scenes use a few hundred.
    static constexpr int kMaxDrops = 100000;
    static constexpr size_t kNameSize = 64;    // drop picture name in the save record
    // Flags (1 + 1 + 4 + 1 + 1 + 1) and the setup record, before the kind's block.
    static constexpr size_t kRecordHead = 9 + kParamCount * 4;

    CDIBSnrAction();
    virtual ~CDIBSnrAction();
    CDIBSnrAction(const CDIBSnrAction&) = delete;
    CDIBSnrAction& operator=(const CDIBSnrAction&) = delete;

    virtual bool Initialize();
    virtual void Release();
    // The action's save record; null when the buffer is too small (or, for
    // Load, the record is damaged).
    virtual uint8_t* Save(std::span<uint8_t> dest) const;
    virtual const uint8_t* Load(std::span<const uint8_t> src);
    virtual bool Setup(std::span<const int32_t> record);
    virtual void Play();
    virtual void Stop();
    virtual void Move(bool skip);
    virtual void Draw(const SnrActionDraw& request);
    virtual bool IsSetup() const { return mType != 0; }
    virtual bool IsActive() const { return mActive; }
    virtual bool IsUpdated() const { return mUpdated; }
    virtual bool IsPlaying() const { return mPlaying; }
    virtual bool IsStarted() const { return mStarted; }
    virtual bool IsStopped() const { return mStopped; }

    int32_t GetType() const { return mType; }
    // Size of the kind's block after the record head in a save record.
    static size_t KindBlockSize(int32_t type);
    // The move time of one step: the frame's move time scaled by "FrameSpeed".
    static int32_t StepTime();
    const std::array<int32_t, kParamCount>& GetParam() const { return mParam; }
    int32_t GetTime() const { return mTime; }
    int32_t GetCount() const { return mCount; }
    int32_t GetFadeIn() const { return mFadeIn; }
    int32_t GetFadeOut() const { return mFadeOut; }
    // The rain's drop picture name (from the setup record).
    std::string GetDropName() const;
    CDIBFireEx* GetFire() const { return mpFire.get(); }

    // Per kind, in the order rotation, scroll, raster, rain, fire.
    bool Setup2DRot();
    void Release2DRot();
    uint8_t* Save2DRot(uint8_t* p) const;
    const uint8_t* Load2DRot(const uint8_t* p);
    void Move2DRot(int32_t s);
    void Draw2DRot(const SnrActionDraw& request);
    bool SetupScroll();
    void ReleaseScroll();
    uint8_t* SaveScroll(uint8_t* p) const;
    const uint8_t* LoadScroll(const uint8_t* p);
    void MoveScroll(int32_t s);
    void DrawScroll(const SnrActionDraw& request);
    bool SetupRaster();
    void ReleaseRaster();
    uint8_t* SaveRaster(uint8_t* p) const;
    const uint8_t* LoadRaster(const uint8_t* p);
    void MoveRaster(int32_t s);
    void DrawRaster(const SnrActionDraw& request);
    void BltRaster(const SnrActionDraw& request, const VertexSet& quad);
    bool SetupRain();
    void ReleaseRain();
    uint8_t* SaveRain(uint8_t* p) const;
    const uint8_t* LoadRain(const uint8_t* p);
    void MoveRain(int32_t s);
    void DrawRain(const SnrActionDraw& request);
    bool SetupFire();
    void ReleaseFire();
    uint8_t* SaveFire(uint8_t* p) const;
    const uint8_t* LoadFire(const uint8_t* p);
    void MoveFire(int32_t s);
    void DrawFire(const SnrActionDraw& request);

    // The final drawing of one quad shared by every kind: through the camera
    // when given, then blended, copied or tinted by the layer's settings.
    static void DrawQuad(const SnrActionDraw& request, VertexSet& quad);
    // The plain rectangle quad of a layer (x, y, w × h, the whole picture).
    static void PlainQuad(const SnrActionDraw& request, VertexSet& quad);

protected:
    bool mActive = false;
    bool mPlaying = false;
    int32_t mType = 0;
    bool mUpdated = false;
    bool mStarted = false;
    bool mStopped = false;
    bool mSkip = false;
    std::array<int32_t, kParamCount> mParam {};

    // What every kind's move does first.
    void MoveBegin();
    // The drop picture and the drops (rain), seeded with waiting times below `wait`.
    bool MakeRain(const std::string& name, int32_t wait);
    void NewDrop(size_t index, int32_t wait);

    // Kind state.
    int32_t mTime = 0;     // rotation: ms in the turn; scroll: ms along the path; raster: wave phase
    int32_t mCount = 0;    // rotation: turns done
    int32_t mFadeIn = 0;   // raster
    int32_t mFadeOut = 0;  // raster
    VertexSet mVertex;
    std::vector<VertexSet> mCell;  // raster: 50 x 50 cells
    struct MeshPoint {
        int32_t x, y, u, v;
    };
    std::vector<MeshPoint> mMesh;  // raster: 51 x 51 points
    std::unique_ptr<BlendMask> mpMask;
    CDIBSprite* mpDrop = nullptr;  // rain: from the sprite cache
    std::string mDropName;
    struct Drop {
        int32_t x, y, z, t;
        float phase, scale;
        VertexSet vertex;
    };
    std::vector<Drop> mDrops;
    std::unique_ptr<CDIBFireEx> mpFire;
};
