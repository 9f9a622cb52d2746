// Small geometry of segments in plot units (origin top left, y downwards), shared by the pen
// layer, the clipping and the shield regions.
#pragma once

namespace kalvot {

// The direction of (dx, dy), y upwards: atan2(dy, dx), except that a nearly vertical step
// (|dx| at most 1e-6) gives exactly 1.570796, or -1.570796 when dy < 0.
float guardedAtan2(float dy, float dx);

// The x of the line through (x1, y1) and (x2, y2) at height y, and its y at x; when the
// segment has no extent in that direction (below 1e-35), the first point's coordinate.
float xAtY(float x1, float y1, float x2, float y2, float y);
float yAtX(float x1, float y1, float x2, float y2, float x);

// The intersection of the infinite lines through the segments a and b (two points each);
// 0 when they are parallel (slopes closer than 0.001, or both vertical), else 1.
int segmentIntersection(const float xa[2], const float ya[2], const float xb[2], const float yb[2],
                        float* x, float* y);

} // namespace kalvot
