#pragma once
// A layer action: an animation that replaces the plain drawing of a layer
// (rotation, path movement, raster ripple, rain, fire). The virtual screen
// owns 256 of them; layers and the whole screen refer to one by number.
//
// This is the common frame of every kind: the flags, the setup record, the
// save record and the plain drawing of a layer quad. The five kinds are
// filled in with the transitions and actions work; until then an action of
// any kind draws its layer plainly and reports no picture updates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class CDIBCamera;
class CDIBImage;
struct VertexSet;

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
    static constexpr int kParamCount = 52;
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
    // The kind's saved block, kept as read until the kinds are built.
    std::array<uint8_t, 72> mKindBlock {};
};
