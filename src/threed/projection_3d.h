// The 3-D axis system's spaces and projection: user values on the three axes, the box centred
// at the origin with edges of boxLengths, and one 4x4 view matrix that takes box points to
// homogeneous clip coordinates (X, Y, Z, W), divided by W into plot coordinates of the page.
#pragma once

#include "kernel/view3d_state.h" // eyeCutW3d: cut at it before the divide (threed/clipping_3d.h)

struct PlotContext;

namespace kalvot {

// Stores the six begins and ends in axisScaling3d and the ascending user extents of the three
// axes in userExtents3d (data extremes of automatically scaled logarithmic axes).
void setAxisRanges3d(PlotContext* ctx, float xa, float xe, float ya, float ye, float za, float ze);

// The point looked at (focusBox) and the eye (viewPoint) in box coordinates, from their modes;
// an eye in the closed box gets warning 33 and the default view point. Lights given in user
// coordinates or angles are converted the same way.
void setViewPoint3d(PlotContext* ctx, float xa, float xe, float ya, float ye, float za, float ze);

// The view matrix (row by row) of an eye, a focus, a twist about the line of sight (radians),
// the half opening angle (radians), the near and far distances (far < 0: no far plane), the
// size of a parallel projection and the parallel flag.
void setViewMatrix3d(const float eye[3], const float focus[3], float twist, float halfAngle,
                     float nearDistance, float farDistance, float orthoSize, int parallel,
                     float matrix[16]);

// One user point in box coordinates (log10 first on a logarithmic axis), and back.
void userToBox3d(const PlotContext* ctx, float x, float y, float z, float* bx, float* by,
                 float* bz);
void boxToUser3d(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y,
                 float* z);

// A box point through viewMatrix into homogeneous coordinates.
void transform4x4(const PlotContext* ctx, float bx, float by, float bz, float* X, float* Y,
                  float* Z, float* W);

// A homogeneous point (its X, Y and W) in plot coordinates, without the flip of a page measured
// from the bottom. False, with both coordinates not a number (no line goes to or from such a
// point), when W < eyeCutW3d.
bool homogeneousToPlot(const PlotContext* ctx, float X, float Y, float W, float* px, float* py);

// A user point (project3d) or box point (point3dToPlot, on the calling thread's plot) in plot
// coordinates, y from the bottom when the program measures it so. False, with both
// coordinates not a number, for a point at or behind the eye.
bool project3d(const PlotContext* ctx, float x, float y, float z, float* px, float* py);
bool point3dToPlot(float bx, float by, float bz, float* px, float* py);

// Where a box point lies per axis: 1 below the box, 2 inside (a face counts), 3 above.
enum BoxRegionCode : int { BelowBox = 1, InsideBox = 2, AboveBox = 3 };
// The codes of the three coordinates; the result is how many lie outside (0 to 3).
int boxRegionCodes3d(const PlotContext* ctx, float bx, float by, float bz, int* cx, int* cy,
                     int* cz);

} // namespace kalvot
