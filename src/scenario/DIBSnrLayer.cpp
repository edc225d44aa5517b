/*
 * Keeps one scene layer: a sprite-cache picture with position, size, tint, blend and camera
 * settings, plus an optional number into a shared action table. Each setter writes the property
 * block and raises `changed`. Move turns that flag into "the action or movie changed this frame".
 * Draw packs the block into an SnrActionDraw and hands it to the action, or draws a plain quad.
 * Save and Load write and read one fixed-size record, whose length depends on whether the
 * picture's name is a movie name.
 */
#include "scenario/DIBSnrLayer.h"

#include <algorithm>
#include <cstring>

#include "image/DIBCamera.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "scenario/DIBSnrAction.h"
#include "base/Trace.h"
#include "shell/MainWindow.h"
#include "video/DIBMovie.h"

namespace {

// Floats go through their 32-bit pattern and byteio::Put32, so they are stored in the same byte
// order as the record's integer fields.
void PutFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    byteio::Put32(p, bits);
}
float GetFloat(const uint8_t* p) {
    const uint32_t bits = byteio::U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
// Letters are compared ASCII-only, ignoring case: "cdibmovie..." matches "CDIBMovie". An empty
// prefix always matches, and text that ends before the prefix does not.
bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (!*text) return false;
        const char a = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
        const char b = *prefix >= 'A' && *prefix <= 'Z' ? char(*prefix + 32) : *prefix;
        if (a != b) return false;
    }
    return true;
}

}  // namespace

CDIBSnrLayer::CDIBSnrLayer() { Trace("CDIBSnrLayer::CDIBSnrLayer"); }

CDIBSnrLayer::~CDIBSnrLayer() {
    Trace("CDIBSnrLayer::~CDIBSnrLayer");
    Release();
}

// Release comes first, so calling Initialize again gives the held cache reference back before the
// block is reset.
bool CDIBSnrLayer::Initialize() {
    Trace("CDIBSnrLayer::Initialize");
    Release();
    mProp = SnrLayerProp {};
    return true;
}

void CDIBSnrLayer::Release() {
    Trace("CDIBSnrLayer::Release");
    FreeImage();
}

// The reference is returned only when a cache is attached, but the pointer is cleared either way,
// so a second call never frees it again.
void CDIBSnrLayer::FreeImage() {
    Trace("CDIBSnrLayer::FreeImage");
    if (mProp.image && mpCache) mpCache->Free(mProp.image);
    mProp.image = nullptr;
}

// The picture is freed first, because assigning the default block would drop the pointer without
// returning its cache reference.
void CDIBSnrLayer::SetDefaultProp() {
    Trace("CDIBSnrLayer::SetDefaultProp");
    FreeImage();
    mProp = SnrLayerProp {};
}

// The old picture is always released first. A failed read therefore leaves the layer with no
// picture and returns false, while a null name clears the picture and succeeds.
bool CDIBSnrLayer::SetImage(const char* name) {
    Trace("CDIBSnrLayer::SetImage");
    FreeImage();
    if (!name) {
        mProp.changed = 1;
        return true;
    }
    CDIBSprite* sprite = mpCache ? mpCache->Read(name) : nullptr;
    if (!sprite) return false;
    mProp.image = sprite;
    mProp.changed = 1;
    return true;
}

void CDIBSnrLayer::SetPos(int32_t x, int32_t y, int32_t z) {
    Trace("CDIBSnrLayer::SetPos");
    mProp.x = x;
    mProp.y = y;
    mProp.z = z;
    mProp.changed = 1;
}

void CDIBSnrLayer::SetBaseSize(int32_t width, int32_t height) {
    Trace("CDIBSnrLayer::SetBaseSize");
    mProp.baseWidth = width;
    mProp.baseHeight = height;
    mProp.changed = 1;
}

// Each channel is clamped to 0..255 and packed as ARGB: (300, -5, 128, 0) gives 0xFF008000.
void CDIBSnrLayer::SetColor(int32_t a, int32_t r, int32_t g, int32_t b) {
    Trace("CDIBSnrLayer::SetColor");
    auto c = [](int32_t v) { return uint32_t(std::clamp(v, 0, 255)); };
    mProp.color = (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
    mProp.changed = 1;
}

void CDIBSnrLayer::SetBlend(uint8_t on) {
    Trace("CDIBSnrLayer::SetBlend");
    mProp.blend = on;
    mProp.changed = 1;
}

void CDIBSnrLayer::SetAnti(uint8_t on) {
    Trace("CDIBSnrLayer::SetAnti");
    mProp.anti = on;
    mProp.changed = 1;
}

void CDIBSnrLayer::SetAction(int32_t action) {
    Trace("CDIBSnrLayer::SetAction");
    mProp.action = action;
    mProp.changed = 1;
}

void CDIBSnrLayer::SetCameraState(uint8_t camera, uint8_t bill, float xyRate, float wRate) {
    Trace("CDIBSnrLayer::SetCameraState");
    mProp.camera = camera;
    mProp.camBill = bill;
    mProp.camXYRate = xyRate;
    mProp.camWRate = wRate;
    mProp.changed = 1;
}

// Action numbers are 1-based, so 1 maps to entry 0 and 256 to entry 255. Zero, negatives, numbers
// past the table and an empty span all give null.
CDIBSnrAction* CDIBSnrLayer::GetActionObject() const {
    Trace("CDIBSnrLayer::GetActionObject");
    const int32_t n = mProp.action;
    if (n < 1 || size_t(n) > mpActions.size()) return nullptr;
    return &mpActions[size_t(n - 1)];
}

bool CDIBSnrLayer::IsMovieImage() const {
    Trace("CDIBSnrLayer::IsMovieImage");
    return mProp.image && StartsWithNoCase(mProp.image->GetClassName(), "CDIBMovie");
}

CDIBMovie* CDIBSnrLayer::GetMovie() const {
    Trace("CDIBSnrLayer::GetMovie");
    // The class-name test gates the cast, and dynamic_cast still yields null if the picture is not
    // really a CDIBMovie.
    return IsMovieImage() ? dynamic_cast<CDIBMovie*>(mProp.image) : nullptr;
}

bool CDIBSnrLayer::IsMovieName(const char* name) {
    Trace("CDIBSnrLayer::IsMovieName");
    const size_t n = name ? std::strlen(name) : 0;
    // Only the last four characters are compared, ignoring case: "OP.MPG" is a movie name, while
    // "mpg" (three characters) and null are not.
    return n >= 4 && StartsWithNoCase(name + n - 4, ".mpg");
}

// A setter's mark lasts one Move: the virtual screen reads IsChanged before calling this, and this
// then overwrites it. A movie stays changed every frame, and any other layer is changed only while
// its action reports an update.
void CDIBSnrLayer::Move() {
    Trace("CDIBSnrLayer::Move");
    if (IsMovieImage()) {
        // The movie advances by the frame's move time (once a frame, however
        // many layers show it); its picture changes every frame.
        if (CDIBMovie* movie = GetMovie()) movie->Move(uint32_t(gpMainWindow->GetMoveTime()));
        mProp.changed = 1;
        return;
    }
    const CDIBSnrAction* action = GetActionObject();
    mProp.changed = action && action->IsUpdated() ? 1 : 0;
}

// The set's shared camera takes this layer's settings before each draw, so each layer draws with
// its own. A base size of 0 falls back to the picture's own width or height.
void CDIBSnrLayer::Draw(CDIBImage* dest, CDIBCamera* camera) {
    Trace("CDIBSnrLayer::Draw");
    if (!mProp.image || !dest) return;
    if (camera) {
        camera->mUse = mProp.camera;
        camera->mBill = mProp.camBill;
        camera->mXYRate = mProp.camXYRate;
        camera->mWRate = mProp.camWRate;
    }
    SnrActionDraw r;
    r.dest = dest;
    r.x = mProp.x;
    r.y = mProp.y;
    r.z = mProp.z;
    r.image = mProp.image;
    r.w = mProp.baseWidth ? mProp.baseWidth : mProp.image->GetWidth();
    r.h = mProp.baseHeight ? mProp.baseHeight : mProp.image->GetHeight();
    r.color = mProp.color;
    r.blend = mProp.blend != 0;
    r.anti = mProp.anti != 0;
    r.camera = camera;
    if (CDIBSnrAction* action = GetActionObject()) {
        action->Draw(r);
        return;
    }
    VertexSet quad;
    CDIBSnrAction::PlainQuad(r, quad);
    CDIBSnrAction::DrawQuad(r, quad);
}

// Layout: byte 0 is changed and bytes 1..64 are the name. For a movie, bytes 65..69 hold the rate
// and pause flag. Then come 40 bytes of properties, so 65+40=105 and 70+40=110. With no picture,
// the name is empty and the plain 105-byte record is written.
uint8_t* CDIBSnrLayer::Save(std::span<uint8_t> dest) const {
    Trace("CDIBSnrLayer::Save");
    const char* name = mProp.image ? mProp.image->GetName() : "";
    const bool movie = IsMovieName(name);
    const size_t size = movie ? kMovieRecordSize : kRecordSize;
    if (dest.size() < size) return nullptr;
    uint8_t* p = dest.data();
    // Zero fill makes the name's padding and terminator zero whatever the name's length.
    std::memset(p, 0, size);
    p[0] = mProp.changed;
    // Names of 64 bytes or more do not fit; they are cut to 63 and a terminator.
    std::memcpy(p + 1, name, std::min(std::strlen(name), kNameSize - 1));
    size_t at = 65;
    if (movie) {
        // Playback rate and pause flag of the movie.
        const CDIBMovie* m = GetMovie();
        PutFloat(p + 65, m ? m->GetRate() : 0.0f);
        p[69] = m && m->IsPause() ? 1 : 0;
        at = 70;
    }
    byteio::Put32(p + at, uint32_t(mProp.x));
    byteio::Put32(p + at + 4, uint32_t(mProp.y));
    byteio::Put32(p + at + 8, uint32_t(mProp.z));
    byteio::Put32(p + at + 12, uint32_t(mProp.baseWidth));
    byteio::Put32(p + at + 16, uint32_t(mProp.baseHeight));
    byteio::Put32(p + at + 20, mProp.color);
    p[at + 24] = mProp.blend;
    p[at + 25] = mProp.anti;
    byteio::Put32(p + at + 26, uint32_t(mProp.action));
    p[at + 30] = mProp.camera;
    p[at + 31] = mProp.camBill;
    PutFloat(p + at + 32, mProp.camXYRate);
    PutFloat(p + at + 36, mProp.camWRate);
    return p + size;
}

// Defaults are restored before any check, so a too-short buffer returns null and leaves a cleared
// layer. The plain size is checked first because the name, which sets the real size, lies inside
// it.
const uint8_t* CDIBSnrLayer::Load(std::span<const uint8_t> src) {
    Trace("CDIBSnrLayer::Load");
    SetDefaultProp();
    if (src.size() < kRecordSize) return nullptr;
    const uint8_t* p = src.data();
    char name[kNameSize] = {};
    std::memcpy(name, p + 1, kNameSize - 1);  // always terminated
    const bool movie = IsMovieName(name);
    const size_t size = movie ? kMovieRecordSize : kRecordSize;
    if (src.size() < size) return nullptr;
    mProp.changed = p[0];
    // A picture that cannot be read leaves the layer without one; the rest
    // of the scene still loads.
    if (name[0] && mpCache) mProp.image = mpCache->Read(name);
    // The movie extras are applied only when the loaded picture really is a movie. A zero pause
    // byte leaves the pause state unchanged.
    if (CDIBMovie* m = movie ? GetMovie() : nullptr) {
        m->SetRate(GetFloat(p + 65));
        if (p[69]) m->SetPause(true);
    }
    // Properties start at 70 after a movie's 5 extra bytes, else at 65, matching Save's offsets.
    const size_t at = movie ? 70 : 65;
    mProp.x = byteio::S32(p + at);
    mProp.y = byteio::S32(p + at + 4);
    mProp.z = byteio::S32(p + at + 8);
    mProp.baseWidth = byteio::S32(p + at + 12);
    mProp.baseHeight = byteio::S32(p + at + 16);
    mProp.color = byteio::U32(p + at + 20);
    mProp.blend = p[at + 24];
    mProp.anti = p[at + 25];
    mProp.action = byteio::S32(p + at + 26);
    mProp.camera = p[at + 30];
    mProp.camBill = p[at + 31];
    mProp.camXYRate = GetFloat(p + at + 32);
    mProp.camWRate = GetFloat(p + at + 36);
    return p + size;
}
