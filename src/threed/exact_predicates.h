// Exact orientation and in-circle tests on points with float coordinates, as the Delaunay
// triangulation needs them: a floating-point evaluation whose error bound proves its sign in
// nearly every case, and exact integer arithmetic where it does not. Floats are integers times a
// power of two, so the exact answer needs no more than a few machine words for nearby points.
#pragma once

namespace kalvot {

// The sign of (b - a) x (c - a): 1 when a, b, c turn counter-clockwise, -1 clockwise, 0 when
// they lie on one line.
int orientationSign(float ax, float ay, float bx, float by, float cx, float cy);

// For a, b, c counter-clockwise: 1 when d lies strictly inside their circle, -1 strictly
// outside, 0 on it (the sign is reversed for a clockwise triangle).
int inCircleSign(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy);

} // namespace kalvot
