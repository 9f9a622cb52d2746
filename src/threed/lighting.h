// The lighting model of shaded 3-D surfaces: up to 8 point lights with ambient, diffuse and
// specular parts and distance attenuation, a material for each side, the colour of a lit
// vertex, the normal of a triangle and the lit corners of a polygon.
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// The colour of a point (box coordinates) with the unit normal (nx, ny, nz) under the lights
// switched on, with the front material, seen from viewPoint; each component at most 1.0. A
// light given in user coordinates is placed in the box for this, its stored form stays.
void lightVertex(const PlotContext* ctx, float x, float y, float z, float nx, float ny, float nz,
                 float* red, float* green, float* blue);

// The unit normal of the triangle of the first three points of x, y, z (left as it is when
// shorter than 1e-35); reversed 1 gives the opposite one.
void faceNormal(const float* x, const float* y, const float* z, float* nx, float* ny, float* nz,
                int reversed);

// The lit colours of n corners of a polygon: with the normal of its first three corners, or
// for litTriangleVertexNormals with corner i's own normal towards (x[i] - u[i], y[i] - v[i],
// z[i] - w[i]); reversed 1 turns the normals round. With a z-buffer or pixel access and
// z-buffer shading the corners keep their colours; otherwise the mean colour is taken: without
// either it is returned in colour (an explicit colour value) for a flat fill and the corners
// keep theirs, else every corner gets it and colour is left as it is.
void litTriangleFaceNormal(const PlotContext* ctx, const float* x, const float* y, const float* z,
                           float* red, float* green, float* blue, int n, int32_t* colour,
                           int reversed);
void litTriangleVertexNormals(const PlotContext* ctx, const float* x, const float* y,
                              const float* z, const float* u, const float* v, const float* w,
                              float* red, float* green, float* blue, int n, int32_t* colour,
                              int reversed);

// Exchanges the front and back side: the outline colours, the side colours when they are on,
// and with lighting on the reflectances and exponents of the two materials.
void swapMaterialSides(PlotContext* ctx);

} // namespace kalvot
