// The axes of a 3-D axis system: in the back planes of the box (axes3dMode 0) or on box
// edges (axes3dMode 1 to 3).
#pragma once

struct PlotContext;

namespace kalvot {

// The three axes in the back planes that the view point sees, with the graf3d arguments.
void drawBackPlanes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya,
                      float ye, float yor, float ystep, float za, float ze, float zor, float zstep);

// The three axes on box edges, with the graf3d arguments; the result is not used.
int drawAxes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
               float yor, float ystep, float za, float ze, float zor, float zstep);

} // namespace kalvot
