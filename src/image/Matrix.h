#pragma once
// 4 × 4 float matrix, row-major m[r][c]. Points are row vectors on the left
// (v' = v × M), so translation lives in row 3. A new matrix is all zero.

class CVector;

class CMatrix {
public:
    float m[4][4] = {};

    CMatrix() = default;

    void SetIdentity();
    CMatrix Transposed() const;

    // out = a × b (out may be a or b).
    static void MulMatrix(CMatrix& out, const CMatrix& a, const CMatrix& b);
    // Perspective projection: field of view f (radians), far plane zf, near
    // plane zn, vertical factor s.
    void CreateProjectionMat(float f, float zf, float zn, float s);
    // Look-at view from `eye` towards `at` with the up direction `up`.
    void CreateViewMat(const CVector& eye, const CVector& at, const CVector& up);
    void CreateRotX(float theta);
    void CreateRotY(float theta);
    void CreateRotZ(float theta);
};
