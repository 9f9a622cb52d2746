// 3-D clipping: segments and polygons cut to the axis box in box coordinates (clip mode 0),
// segments cut to the view volume in homogeneous coordinates (clip mode 1), and segments and
// polygons cut in front of the eye (W >= eyeCutW3d) before they are divided by W.
#pragma once

struct PlotContext;

namespace kalvot {

// The most vertices a polygon of up to 8 vertices can have after the six box planes: each
// plane cuts a convex polygon into one with at most one vertex more. The arrays handed to
// clipPolygonToBox must hold this many.
inline constexpr int maxClippedPolygon3d = 14;

// 1 when the homogeneous point lies outside the view volume -W <= X <= W, -W <= Y <= W,
// 0 <= Z <= W; else 0.
int outsideViewVolume(float X, float Y, float Z, float W);

// Cuts the homogeneous segment of two ends to the view volume: 1 with the arrays holding the
// visible part, 0 when nothing is visible (the arrays unchanged).
int clipSegmentHomogeneous(float x[2], float y[2], float z[2], float w[2]);

// Box plane numbers 1 to 6: x = -Lx/2, x = +Lx/2, y = -Ly/2, y = +Ly/2, z = -Lz/2, z = +Lz/2.
// 1 when the point lies on the inner side of plane number `plane` placed at h (on it counts);
// any other plane number gives 1.
int insidePlane3d(float x, float y, float z, float h, int plane);

// The meeting point of the segment with the plane x = h (its y and z), y = h (x and z) or
// z = h (x and y); 0. A segment parallel to the plane and off it gives 1 and leaves the outputs.
int intersectPlaneX3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v);
int intersectPlaneY3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v);
int intersectPlaneZ3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v);

// Cuts the box segment of two ends to the box: 1 with the arrays holding the part inside, 0
// when none lies inside.
int clipSegment3d(const PlotContext* ctx, float x[2], float y[2], float z[2]);

// One pass of polygon clipping against box plane number `plane` placed at h, from the n input
// vertices into at most capacity output vertices; the number of output vertices, 0 when the
// polygon needs more than capacity (it is dropped) or n < 1. Cut vertices get interpolated
// colours while the z-buffer or image mode is active; otherwise the colour outputs are left as
// they are.
int clipPolygon3d(const PlotContext* ctx, const float* xi, const float* yi, const float* zi,
                  const float* ri, const float* gi, const float* bi, int n, float* xo, float* yo,
                  float* zo, float* ro, float* go, float* bo, int capacity, float h, int plane);

// The polygon of n vertices clipped against the six box planes in place; the arrays hold
// maxClippedPolygon3d vertices. The number of vertices left.
int clipPolygonToBox(const PlotContext* ctx, float* x, float* y, float* z, float* r, float* g,
                     float* b, int n);

// Cuts the homogeneous segment where W falls below eyeCutW3d, so that the part left can be
// divided by W: 1 with the arrays holding that part, 0 when no part lies in front of the eye
// (the arrays unchanged).
int clipSegmentAtEye(float x[2], float y[2], float z[2], float w[2]);

// Cuts the homogeneous polygon of n vertices where W falls below eyeCutW3d, into at most
// capacity vertices (n + 1 suffice for a convex polygon); the number of vertices, 0 when none
// lies in front of the eye or the polygon needs more than capacity. Colours (r, g, b, each
// input and output may be null together) are interpolated at the cut.
int clipPolygonAtEye(const float* xi, const float* yi, const float* zi, const float* wi,
                     const float* ri, const float* gi, const float* bi, int n, float* xo, float* yo,
                     float* zo, float* wo, float* ro, float* go, float* bo, int capacity);

} // namespace kalvot
