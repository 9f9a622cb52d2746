#include "draw/segment_geometry.h"

#include <cmath>

namespace kalvot {

float guardedAtan2(float dy, float dx) {
    if (std::fabs(dx) <= 1e-6f) return dy < 0.0f ? -1.570796f : 1.570796f;
    return std::atan2(dy, dx);
}

float xAtY(float x1, float y1, float x2, float y2, float y) {
    if (std::fabs(y2 - y1) < 1e-35f) return x1;
    return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

float yAtX(float x1, float y1, float x2, float y2, float x) {
    if (std::fabs(x2 - x1) < 1e-35f) return y1;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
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
