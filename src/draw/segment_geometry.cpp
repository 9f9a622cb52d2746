#include "draw/segment_geometry.h"

#include <cmath>

namespace kalvot {

float guardedAtan2(float dy, float dx) {
    if (std::fabs(dx) <= 1e-6f) return dy < 0.0f ? -1.570796f : 1.570796f;
    return std::atan2(dy, dx);
}

namespace {

// The other coordinate at u of the line through (u1, v1) and (u2, v2), in double precision
// as the line's value at 0 plus the slope times u, that value taken from the end nearer to u.
// Measured from a far end (a point at 1e30, say) the distance to u would be lost in rounding,
// and in single precision the products of such distances would overflow.
float coordinateAt(float u1, float v1, float u2, float v2, float u) {
    const double slope = (static_cast<double>(v2) - v1) / (static_cast<double>(u2) - u1);
    const bool fromFirst =
        std::fabs(static_cast<double>(u) - u1) <= std::fabs(static_cast<double>(u) - u2);
    const double atZero = fromFirst ? v1 - slope * u1 : v2 - slope * u2;
    return static_cast<float>(atZero + slope * u);
}

} // namespace

float xAtY(float x1, float y1, float x2, float y2, float y) {
    if (std::fabs(y2 - y1) < 1e-35f) return x1;
    return coordinateAt(y1, x1, y2, x2, y);
}

float yAtX(float x1, float y1, float x2, float y2, float x) {
    if (std::fabs(x2 - x1) < 1e-35f) return y1;
    return coordinateAt(x1, y1, x2, y2, x);
}

int segmentIntersection(const float xa[2], const float ya[2], const float xb[2], const float yb[2],
                        float* x, float* y) {
    const bool verticalA = xa[0] == xa[1];
    const bool verticalB = xb[0] == xb[1];
    if (verticalA && verticalB) return 0;
    if (verticalA || verticalB) {
        // x is the vertical line's; y lies on the other line.
        const float* xs = verticalA ? xb : xa;
        const float* ys = verticalA ? yb : ya;
        const float at = verticalA ? xa[0] : xb[0];
        const float m = (ys[1] - ys[0]) / (xs[1] - xs[0]);
        *x = at;
        *y = ys[0] + (at - xs[0]) * m;
        return 1;
    }
    const float m1 = (ya[1] - ya[0]) / (xa[1] - xa[0]);
    const float m2 = (yb[1] - yb[0]) / (xb[1] - xb[0]);
    if (std::fabs(m1 - m2) < 0.001f) return 0;
    const float q1 = ya[0] - xa[0] * m1;
    const float q2 = yb[0] - xb[0] * m2;
    *x = (q1 - q2) / (m2 - m1);
    *y = (m2 * q1 - m1 * q2) / (m2 - m1);
    return 1;
}

} // namespace kalvot
