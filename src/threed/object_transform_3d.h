// Geometry in box space for building 3-D objects and testing them: rotation and translation
// of object points, the optional 3x4 object matrix, user points through that matrix into the
// box, a matrix that turns the z axis along a segment, the closest point of two lines, a cube
// against the box, the side a triangle shows the viewer and the check of logarithmic axes.
#pragma once

struct PlotContext;

namespace kalvot {

// Rotates the n points about x, y and z (as objectRotationOn says, with the stored sines and
// cosines), moves them by (dx, dy, dz) and applies objectMatrix when it is on; in place.
void transformObjectPoints3d(const PlotContext* ctx, float* x, float* y, float* z, int n, float dx,
                             float dy, float dz);

// User points into box coordinates, then through objectMatrix when it is on: n points in
// place, or one point.
void userToBoxArrays3d(const PlotContext* ctx, float* x, float* y, float* z, int n);
void userToBoxObject3d(const PlotContext* ctx, float x, float y, float z, float* bx, float* by,
                       float* bz);

// The 3x4 matrix m (rows x, y, z, the translation last) applied to n points in place.
void applyMatrix3x4(float* x, float* y, float* z, int n, const float m[12]);

// The matrix that tilts the z axis along the segment from p1 to p2 of the caller's length and
// turns it to the segment's azimuth, with (p1 - p2)/2 as translation. A length of 0 keeps the
// identity rotation; a length shorter than the segment's rise tilts by at most 180 degrees.
void segmentMatrix3d(const float p1[3], const float p2[3], float length, float m[12]);

// The point of the line through p1 and p2 nearest to the line through q1 and q2; p2 for
// parallel lines.
void closestPointOnLine3d(const float p1[3], const float p2[3], const float q1[3],
                          const float q2[3], float out[3]);

// 1 when the cube of half side r around the box point lies in the closed box; 0 when not, and
// always 0 while the object matrix is on.
int sphereInsideBox3d(const PlotContext* ctx, float x, float y, float z, float r);

// 1 when the three box points run clockwise on the page (plot y grows downwards), else 0; 0
// too when a point lies at or behind the eye, where it has no place on the page.
int facesViewer3d(const PlotContext* ctx, const float x[3], const float y[3], const float z[3]);

// 1, after warning 27, when a logarithmic axis gets a value <= 0 (x checked first, then y,
// then z); else 0.
int checkLogScale3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n);

} // namespace kalvot
