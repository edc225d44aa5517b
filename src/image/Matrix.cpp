/*
 * Builds 4 x 4 float transforms: identity, transpose, product, perspective projection, look-at
 * view and rotations about each axis. Every Create method overwrites all sixteen entries, so
 * nothing from earlier calls leaks in. Under the header's v × M convention, MulMatrix(out, a, b)
 * applies a before b.
 */
#include "image/Matrix.h"

#include <cmath>

#include "image/Vector.h"
#include "base/Trace.h"

void CMatrix::SetIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

CMatrix CMatrix::Transposed() const {
    CMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = m[c][r];
    return t;
}

// The product is built in a temporary and copied last, which is what lets out alias a or b.
void CMatrix::MulMatrix(CMatrix& out, const CMatrix& a, const CMatrix& b) {
    CMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    out = r;
}

// The divide is by w = z, since m[2][3] = 1. Depth zn then maps to 0 and zf to 1, and f = pi/2
// gives m[0][0] = 1. Note the far-then-near argument order.
void CMatrix::CreateProjectionMat(float f, float zf, float zn, float s) {
    Trace("CMatrix::CreateProjectionMat");
    *this = CMatrix();
    m[0][0] = 1.0f / std::tan(f / 2.0f);
    m[1][1] = m[0][0] * s;
    m[2][2] = zf / (zf - zn);
    m[3][2] = -zn * m[2][2];
    m[2][3] = 1.0f;
}

// The axes go in as columns, and row 3 holds minus their dot products with eye. So eye maps to the
// origin and at lands on the +z axis.
void CMatrix::CreateViewMat(const CVector& eye, const CVector& at, const CVector& up) {
    Trace("CMatrix::CreateViewMat");
    CVector zaxis = at - eye;
    zaxis.Normalize3();
    CVector xaxis = up.Cross(zaxis);
    xaxis.Normalize3();
    CVector yaxis = zaxis.Cross(xaxis);
    yaxis.Normalize3();
    m[0][0] = xaxis.x, m[0][1] = yaxis.x, m[0][2] = zaxis.x, m[0][3] = 0.0f;
    m[1][0] = xaxis.y, m[1][1] = yaxis.y, m[1][2] = zaxis.y, m[1][3] = 0.0f;
    m[2][0] = xaxis.z, m[2][1] = yaxis.z, m[2][2] = zaxis.z, m[2][3] = 0.0f;
    m[3][0] = -xaxis.Dot3(eye);
    m[3][1] = -yaxis.Dot3(eye);
    m[3][2] = -zaxis.Dot3(eye);
    m[3][3] = 1.0f;
}

// With row vectors, theta = pi/2 takes (0, 1, 0) to (0, 0, -1).
void CMatrix::CreateRotX(float theta) {
    Trace("CMatrix::CreateRotX");
    SetIdentity();
    m[1][1] = std::cos(theta);
    m[1][2] = -std::sin(theta);
    m[2][1] = std::sin(theta);
    m[2][2] = std::cos(theta);
}

void CMatrix::CreateRotY(float theta) {
    Trace("CMatrix::CreateRotY");
    SetIdentity();
    m[0][0] = std::cos(theta);
    m[0][2] = std::sin(theta);
    m[2][0] = -std::sin(theta);
    m[2][2] = std::cos(theta);
}

void CMatrix::CreateRotZ(float theta) {
    Trace("CMatrix::CreateRotZ");
    SetIdentity();
    m[0][0] = std::cos(theta);
    m[0][1] = -std::sin(theta);
    m[1][0] = std::sin(theta);
    m[1][1] = std::cos(theta);
}
