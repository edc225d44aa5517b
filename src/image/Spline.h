#pragma once
// Natural cubic spline with uniform knots through up to 100 points of three
// components. Used by the camera path and by the path movement of actions.

#include <array>

class CSpline {
public:
    static constexpr int kMaxPoints = 100;

    CSpline() = default;

    // Appends a point; points beyond the 100th are ignored.
    void Add(float x, float y, float z);
    // Computes the coefficients of every segment.
    void Setup();
    // Component 0..2 at t in 0..1 (t >= 1 gives the last point exactly).
    float GetValue(int component, float t) const;
    int GetCount() const { return mCount; }
    void Clear() { mCount = 0; }

private:
    struct Coef {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    };
    std::array<std::array<Coef, kMaxPoints>, 3> mCoef {};
    int mCount = 0;
};
