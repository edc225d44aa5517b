/*
 * Gives CVector its length, normalization, cross product and row-vector × matrix product. The 3D
 * operations use only x, y and z, while MulVecMatrix uses all four components.
 */
#include "image/Vector.h"

#include <cmath>

#include "image/Matrix.h"

float CVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void CVector::Normalize3() {
    const float len = Length();
    // A zero vector has no direction; leave it zero instead of making NaNs.
    if (len > 0.0f) {
        x /= len;
        y /= len;
        z /= len;
    }
    // w is cleared even when the vector was zero.
    w = 0.0f;
}

CVector CVector::Cross(const CVector& o) const {
    return CVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x, 0.0f);
}

// Each result component is (x, y, z, w) dotted with one matrix column. With w = 1, row 3 is added
// in full; with w = 0, it is ignored.
CVector CVector::MulVecMatrix(const CMatrix& m) const {
    CVector r;
    r.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0];
    r.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1];
    r.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2];
    r.w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + w * m.m[3][3];
    return r;
}
