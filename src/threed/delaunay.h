// Delaunay triangulation of scattered points in the plane (triang): points are inserted in
// order of x into a triangulation closed around its hull by ghost triangles, which meet at a
// vertex at infinity. Each point is found along the hull from the last one, and its hole (the
// triangles whose circle holds it) is searched from there across the triangles' neighbours;
// every orientation and circle question is answered exactly. The triangles keep the slots and
// the order the earlier routine gave them: each hole is removed in the order of its scan of the
// slots. Where inserting by x would make a hole the earlier routine could not hold, or where
// following its decisions ends in a triangulation that is not Delaunay, the points are taken in
// an order that keeps every hole small.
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
