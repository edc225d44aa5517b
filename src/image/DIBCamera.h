#pragma once
// The camera of one layer set: layer corners are taken as points in a 3D space
// centred on the screen, seen from a fixed eye at (0, 0, -1000) towards a
// movable target, and projected back onto the 800 × 600 screen. CAMMOVE moves
// the target and the zoom along a spline through up to 16 keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/Vector.h"

struct VertexSet;

class CDIBCamera {
public:
    static constexpr int kMaxKeys = 16;
    static constexpr size_t kRecordSize = 168;
    static constexpr float kScreenDistance = 1000.0f;

    CDIBCamera();
    virtual ~CDIBCamera();

    bool Initialize();
    void Reset();
    void ResetMove();
    // Appends key mKeyCount: position (x, y, z) in screen pixels, zoom in
    // percent. Keys beyond the 16th are ignored.
    void AddMove(float x, float y, float z, float zoomPercent);
    void StartMove(int32_t moveTime);
    // Advances a move by the frame's move time; skip jumps to its end.
    void Move(bool skip);
    // Maps each record's four corners to the screen (nothing while mUse is 0).
    void Transform(VertexSet* records, int count);

    // The 168-byte record; null when the buffer is too small.
    uint8_t* Save(std::span<uint8_t> dest) const;
    const uint8_t* Load(std::span<const uint8_t> src);

    uint8_t mUse = 0;
    uint8_t mBill = 0;
    float mXYRate = 0.0f;
    float mWRate = 0.0f;
    CVector mEye;
    CVector mTarget;
    CVector mUp;
    float mZoom = 0.0f;
    uint8_t mChanged = 0;
    uint8_t mMoving = 0;
    int32_t mMoveDuration = 0;
    int32_t mMoveElapsed = 0;
    int32_t mKeyCount = 0;
    std::array<float, kMaxKeys> mKeyZoom {};
    std::array<CVector, kMaxKeys> mKeyPos {};
};
