#pragma once
// Four-float vector of the camera and the 3D transitions. Points are row
// vectors multiplied on the left of a matrix (v × M).

class CMatrix;

class CVector {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    CVector() = default;
    CVector(float vx, float vy, float vz, float vw = 0.0f) : x(vx), y(vy), z(vz), w(vw) {}

    // √(x² + y² + z²).
    float Length() const;
    // x, y, z divided by the length; w := 0. A zero vector stays zero.
    void Normalize3();
    // Cross product of x, y, z; w of the result is 0.
    CVector Cross(const CVector& other) const;
    // Dot product of x, y, z.
    float Dot3(const CVector& other) const { return x * other.x + y * other.y + z * other.z; }
    // x, y, z scaled; w kept.
    CVector operator*(float s) const { return CVector(x * s, y * s, z * s, w); }
    CVector operator-(const CVector& o) const { return CVector(x - o.x, y - o.y, z - o.z, w - o.w); }
    CVector operator+(const CVector& o) const { return CVector(x + o.x, y + o.y, z + o.z, w + o.w); }
    // v × M with all four components.
    CVector MulVecMatrix(const CMatrix& m) const;
};
