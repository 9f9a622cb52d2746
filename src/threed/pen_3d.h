// The 3-D pen: moves and draws in box coordinates, clipped as clipMode3d says (0 the box, 1 the
// view volume, 2 not at all) and cut in front of the eye before the divide, then projected onto
// the page through the pen layer. It keeps its last point between calls.
#pragma once

struct PlotContext;

namespace kalvot {

// Moves the pen to a box point (through objectMatrix when that is on).
void moveDraw3d(PlotContext* ctx, float bx, float by, float bz);
// Draws from the pen's point to a box point: the part within the clipping region and in front
// of the eye; the point becomes the pen's point, clipped or not.
void drawLine3d(PlotContext* ctx, float bx, float by, float bz);
// A polyline of n user points through the pen, in the current colour.
void drawLine3dUser(PlotContext* ctx, const float* x, const float* y, const float* z, int n);

} // namespace kalvot
