/*
 * Builds a natural cubic spline for each of three components over knots spaced one unit apart. Add
 * stores each point in the a coefficient of its knot. Setup solves for c, then derives b and d,
 * and must run after the last Add and before GetValue. GetValue maps t onto a segment and
 * evaluates its cubic. Clear only resets the count, so stale coefficients remain until they are
 * overwritten.
 */
#include "image/Spline.h"

#include <cmath>

#include "base/Trace.h"

void CSpline::Add(float x, float y, float z) {
    Trace("CSpline::Add");
    // Points past kMaxPoints are dropped without notice.
    if (mCount >= kMaxPoints) return;
    mCoef[0][size_t(mCount)] = {x, 0.0f, 0.0f, 0.0f};
    mCoef[1][size_t(mCount)] = {y, 0.0f, 0.0f, 0.0f};
    mCoef[2][size_t(mCount)] = {z, 0.0f, 0.0f, 0.0f};
    ++mCount;
}

void CSpline::Setup() {
    Trace("CSpline::Setup");
    const int n = mCount - 1;
    // With fewer than two points there are no segments to solve.
    if (n < 1) return;
    std::array<float, kMaxPoints> w {};
    for (auto& p : mCoef) {
        p[0].c = 0.0f;
        p[size_t(n)].c = 0.0f;
        // Natural ends: c is 0 at both ends, and inner knots take 3 × the second difference of a,
        // since the spacing is 1.
        for (int i = 1; i < n; ++i) p[size_t(i)].c = 3.0f * (p[size_t(i - 1)].a - 2.0f * p[size_t(i)].a + p[size_t(i + 1)].a);
        // Forward elimination of the tridiagonal system (diagonal 4, sides 1).
        w[0] = 0.0f;
        for (int i = 1; i < n; ++i) {
            const float r = 1.0f / (4.0f - w[size_t(i - 1)]);
            p[size_t(i)].c = (p[size_t(i)].c - p[size_t(i - 1)].c) * r;
            w[size_t(i)] = r;
        }
        // Back substitution, using the ratios w saved by the forward pass.
        for (int i = n - 1; i >= 1; --i) p[size_t(i)].c = p[size_t(i)].c - p[size_t(i + 1)].c * w[size_t(i)];
        for (int i = 0; i < n; ++i) {
            Coef& k = p[size_t(i)];
            // With unit spacing, continuity at the next knot gives a + b + c + d equal to that
            // knot's a.
            k.d = (p[size_t(i + 1)].c - k.c) / 3.0f;
            k.b = p[size_t(i + 1)].a - k.a - k.c - k.d;
        }
        p[size_t(n)].b = 0.0f;
        p[size_t(n)].d = 0.0f;
    }
}

float CSpline::GetValue(int component, float t) const {
    Trace("CSpline::GetValue");
    if (component < 0 || component > 2 || mCount <= 0) return 0.0f;
    const auto& p = mCoef[size_t(component)];
    // A single point, or any t of 1 or more, returns the last knot exactly.
    if (mCount == 1 || t >= 1.0f) return p[size_t(mCount - 1)].a;
    if (std::isnan(t)) t = 0.0f;
    // With 5 points and t = 0.6, x = 2.4, so segment 2 is used with f = 0.4. Clamping keeps a
    // negative t on segment 0.
    const float x = t * float(mCount - 1);
    int i = int(std::floor(x));
    if (i < 0) i = 0;
    if (i > mCount - 2) i = mCount - 2;
    const float f = x - float(i);
    const Coef& k = p[size_t(i)];
    return k.a + f * (k.b + f * (k.c + f * k.d));
}
