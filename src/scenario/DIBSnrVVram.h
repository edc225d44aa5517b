#pragma once
// The scenario's virtual screen: two sets of 16 layers. The shown set's
// composed 800 × 600 picture is what the screen draws; the scenario commands
// prepare the hidden set, and a layer transition (OVERLAP) blends from the
// shown picture to the hidden one, after which the sets swap and the old shown
// set returns to the defaults. A set's picture is recomposed only in frames in
// which something in it changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class CDIBCamera;
class CDIBImage;
class CDIBOverlap;
class CDIBSnrAction;
class CDIBSnrLayer;
class CSpriteCache;

class CDIBSnrVVram {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kSetCount = 2;
    static constexpr int kLayerCount = 16;
    static constexpr int kActionCount = 256;

    CDIBSnrVVram();
    virtual ~CDIBSnrVVram();
    CDIBSnrVVram(const CDIBSnrVVram&) = delete;
    CDIBSnrVVram& operator=(const CDIBSnrVVram&) = delete;

    // Pictures come from this cache (default: the scenario engine's one).
    void SetSpriteCache(CSpriteCache* cache) { mpCache = cache; }

    virtual bool Initialize();
    virtual void Release();
    // The saved block (shown set, screen action, 256 actions, 32 layers, two
    // cameras); null when the buffer is too small or the block is damaged.
    virtual uint8_t* Save(std::span<uint8_t> dest) const;
    virtual const uint8_t* Load(std::span<const uint8_t> src);
    virtual void Move(bool skip);
    virtual void Draw(CDIBImage* dest);
    virtual void Blt(CDIBImage* dest);
    virtual CDIBOverlap* GetOverlap() { return mpOverlap.get(); }
    // Action number 1..256, or null.
    virtual CDIBSnrAction* GetAction(int32_t number);
    virtual CDIBImage* GetShownImage();
    virtual CDIBImage* GetHiddenImage();
    // Layer 0..15, or null.
    virtual CDIBSnrLayer* GetShownLayer(int32_t index);
    virtual CDIBSnrLayer* GetHiddenLayer(int32_t index);
    virtual CDIBCamera* GetShownCamera();
    virtual CDIBCamera* GetHiddenCamera();
    virtual void SetScreenAction(int32_t number) { mScreenAction = number; }
    virtual int32_t GetScreenAction() { return mScreenAction; }
    // The debug monitor's layer hooks for one layer; set 0 shown, 1 hidden.
    virtual void SendToDebug_LayerInfo(int32_t set, int32_t index);

    int32_t GetShownSet() const { return mShownSet; }
    // The transition is running.
    bool IsOverlapActive() const;
    // Set 0 or 1 by its index (not by role); tests and the save block.
    CDIBSnrLayer* GetLayer(int set, int index);
    CDIBImage* GetPageImage(int set);

private:
    // Fills the set's page with 0 and draws its 16 layers through its camera.
    void Compose(int set);
    bool SkipCondition(bool skip) const;

    std::unique_ptr<CDIBOverlap> mpOverlap;
    std::array<std::unique_ptr<CDIBImage>, kSetCount> mpPageImage;
    int32_t mShownSet = 0;
    int32_t mScreenAction = 0;
    std::unique_ptr<CDIBSnrAction[]> mpAction;
    std::unique_ptr<CDIBSnrLayer[]> mpLayer;  // set 0 layers 0..15, then set 1
    std::array<std::unique_ptr<CDIBCamera>, kSetCount> mpCamera;
    // A set whose page must be recomposed at the next move even though none
    // of its layers reports a change (after a swap or a load).
    std::array<bool, kSetCount> mPageStale {};
    CSpriteCache* mpCache = nullptr;
};
