// Delaunay triangulation of scattered points in the plane (triang): points are inserted in
// order of x into a triangulation closed around its hull by ghost triangles, which meet at a
// vertex at infinity, so that the triangles along the hull are all found; a triangle whose
// circumcircle lies wholly left of the current point is complete and never tested again. The
// triangles not yet complete are kept in a list in slot order, so that each point is tested
// against them alone.
#pragma once

#include <cstdint>

namespace kalvot {

enum : int {
    DelaunayOk = 0,
    DelaunayTooFewSlots = 1, // nmax < 2n + 1
    DelaunayNoMemory = 2,
    DelaunayTooManyEdges = 3,
    DelaunayCollinear = 4,
    DelaunayBadPoints = 5 // n < 1, or a point that is not a finite number
};

// Triangulates the n points into at most nmax triangles (i1[k], i2[k], i3[k]) of 1-based point
// numbers; ntri the number made, 0 after any failure.
void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3, int nmax,
                         int* ntri, int* status);

} // namespace kalvot
