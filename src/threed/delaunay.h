// Delaunay triangulation of scattered points in the plane (triang): points are inserted in
// order of x into a triangulation closed around its hull by ghost triangles, which meet at a
// vertex at infinity. Each point is found along the hull from the last one (from the nearest in
// y of the points of its x inserted before, where there are such), and its hole (the triangles
// whose circle holds it) is searched from there across the triangles' neighbours; every
// orientation and circle question is answered exactly, and of four points on one circle the last
// by x (of equal x, the lowest) counts as outside the circle of the others, so that the triangles
// depend on the set of points alone, not on their order. The triangles keep the slots and the
// order the earlier routine gave them: each hole is removed in the order of its scan of the
// slots. Where following its decisions leaves an edge that is not Delaunay and the next points
// do not remove it, the edge is flipped, the other triangles kept in their slots. Where
// inserting by x would make a hole the earlier routine could not hold, or where the steps of the
// pass by x pass those of uniform points for the points it has inserted, or where it leaves one
// wrong edge for every few dozen points, the pass gives way to an order that keeps every hole
// small: past half the points, the rest are inserted into what it built, unless that passes an
// allowance of the steps the fast order takes; before, or then, the triangulation is made in
// that order from nothing.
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

// The work of a triangulation, in steps: each triangle whose circle or side is asked, each
// triangle removed or made, each slot looked through.
struct DelaunaySteps {
    uint64_t inOrder = 0;         // by x, the look-ahead and the repair included
    uint64_t budget = 0;          // of the pass by x, which stops once past it
    uint64_t fastOrder = 0;       // in the fast order, from nothing or from what the pass built
    uint64_t repair = 0;          // looking for the edges that are not Delaunay, and flipping them
    uint64_t wrongEdges = 0;      // edges the pass by x left not Delaunay, flipped
    uint64_t wrongRemoved = 0;    // edges it left not Delaunay that its later points removed
    uint64_t flips = 0;           // flips that made the triangulation Delaunay again
    bool madeInFastOrder = false; // from nothing
    bool handedOver = false;      // the fast order went on from what the pass by x built
    uint64_t handOverLeft = 0;    // steps of a hand-over given up (then made from nothing)
    uint64_t lookAhead = 0;       // of the look-ahead, in inOrder
    int pointsByX = 0;            // the points the pass by x inserted
    // The memory of the working tables at its peak in each stage, in bytes: what is written of
    // them (a table is zeroed memory, whose part never written takes none), each stage counting
    // what the stages before it left written; 0 for a stage not taken.
    uint64_t bytesByX = 0;         // the pass by x, the points' tables included
    uint64_t bytesLookAhead = 0;   // the look-ahead's triangulations beside the pass's
    uint64_t bytesHandOver = 0;    // the hand-over, given up or not
    uint64_t bytesFromNothing = 0; // the fast order from nothing
};

// The same, counting its steps; with fastOrderAtOnce, the triangles are made in the fast order
// without a pass by x (the pass's budget is 0).
void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3, int nmax,
                         int* ntri, int* status, DelaunaySteps* steps, bool fastOrderAtOnce);

// The budget of the pass by x for this many distinct points.
uint64_t delaunayStepBudget(int points);

} // namespace kalvot
