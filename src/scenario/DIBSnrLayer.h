#pragma once
// One layer of a layer set of the virtual screen: a cached picture drawn at a
// position and size with a tint and a blend mode, optionally through an action
// and through the set's camera. Every setter raises `changed`, which makes the
// virtual screen recompose the layer's set.

#include <cstddef>
#include <cstdint>
#include <span>

class CDIBMovie;
class CDIBCamera;
class CDIBImage;
class CDIBSnrAction;
class CDIBSprite;
class CSpriteCache;

// The property block; SetDefaultProp restores it whole.
struct SnrLayerProp {
    uint8_t changed = 0;
    CDIBSprite* image = nullptr;  // one sprite-cache reference held
    int32_t x = 0, y = 0, z = 0;
    int32_t baseWidth = 0, baseHeight = 0;  // 0: the picture's own size
    uint32_t color = 0xFFFFFFFF;            // tint and opacity; 0xFFFFFFFF none
    uint8_t blend = 1;
    uint8_t anti = 0;
    int32_t action = 0;  // 1..256, 0 none
    uint8_t camera = 1;
    uint8_t camBill = 0;
    float camXYRate = 1.0f;
    float camWRate = 1.0f;
};

class CDIBSnrLayer {
public:
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kRecordSize = 105;
    static constexpr size_t kMovieRecordSize = 110;
    static constexpr int kActionCount = 256;

    CDIBSnrLayer();
    virtual ~CDIBSnrLayer();
    CDIBSnrLayer(const CDIBSnrLayer&) = delete;
    CDIBSnrLayer& operator=(const CDIBSnrLayer&) = delete;

    // The virtual screen's action table (not owned) and the cache pictures
    // come from; both must outlive the layer.
    void SetActions(std::span<CDIBSnrAction> actions) { mpActions = actions; }
    void SetSpriteCache(CSpriteCache* cache) { mpCache = cache; }

    virtual bool Initialize();
    virtual void Release();
    // The 105-byte record (110 with a movie picture); null when the buffer
    // is too small or the record is damaged.
    virtual uint8_t* Save(std::span<uint8_t> dest) const;
    virtual const uint8_t* Load(std::span<const uint8_t> src);
    virtual void SetDefaultProp();
    virtual void Move();
    virtual void Draw(CDIBImage* dest, CDIBCamera* camera);
    virtual bool SetImage(const char* name);
    virtual void SetPos(int32_t x, int32_t y, int32_t z);
    virtual void SetBaseSize(int32_t width, int32_t height);
    virtual void SetColor(int32_t a, int32_t r, int32_t g, int32_t b);
    virtual void SetBlend(uint8_t on);
    virtual void SetAnti(uint8_t on);
    virtual void SetAction(int32_t action);
    virtual void SetCameraState(uint8_t camera, uint8_t bill, float xyRate, float wRate);
    virtual const SnrLayerProp& GetProp() const { return mProp; }
    virtual bool IsChanged() const { return mProp.changed != 0; }

    // The layer's action, or null (none, or a number outside the table).
    CDIBSnrAction* GetActionObject() const;
    // The picture is a movie surface (its class name begins with "CDIBMovie").
    bool IsMovieImage() const;
    // The movie picture shown, or null.
    CDIBMovie* GetMovie() const;
    // The name a picture is saved under: a movie record is one whose name
    // ends in ".mpg", the names the cache makes movie surfaces for.
    static bool IsMovieName(const char* name);

private:
    void FreeImage();

    std::span<CDIBSnrAction> mpActions;
    CSpriteCache* mpCache = nullptr;
    SnrLayerProp mProp;
};
