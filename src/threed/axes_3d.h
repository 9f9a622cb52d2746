// The axes of a 3-D axis system: in the back planes of the box (axes3dMode 0), each a 2-D axis
// drawn on a plane in space, or on box edges (axes3dMode 1 to 3), drawn in page coordinates;
// and the plane in space itself (grfini ... grffin), onto which the pen layer maps 2-D output.
#pragma once

struct PlotContext;

namespace kalvot {

// Starts a plane in space through three box points: p1 the lower left, p2 the lower right and
// p3 the upper right corner of the 2-D axis area mapped onto it. The level becomes 1.
void startPlaneInSpace(PlotContext* ctx, const float p1[3], const float p2[3], const float p3[3]);
// Ends the plane in space: the 3-D axis system at level 3 again. Warning 34 when no plane is
// active (nothing changes then).
void endPlaneInSpace(PlotContext* ctx);

// The case of the back planes (1 to 27) that a view point in box coordinates gives: the x and
// y codes compare with half the box lengths, the z code with the whole height.
int backPlaneCase3d(const PlotContext* ctx, const float viewPoint[3]);

// One axis's cell of the back-plane table: the three corners of its plane (1 to 8, the first
// the lower left of the 2-D area), whether it runs backwards in its plane, and the label
// selection it takes while drawn.
struct BackPlaneCell {
    int corners[3];
    int reverse;
    int labelSelection;
};
// The cell of axis 1 (x), 2 (y) or 3 (z) in case 1 to 27.
BackPlaneCell backPlaneCell3d(int viewCase, int axis);

// The three axes in the back planes that the view point sees, with the graf3d arguments.
void drawBackPlanes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya,
                      float ye, float yor, float ystep, float za, float ze, float zor, float zstep);

// The three axes on box edges, with the graf3d arguments; the result is not used (0).
int drawAxes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
               float yor, float ystep, float za, float ze, float zor, float zstep);

} // namespace kalvot
