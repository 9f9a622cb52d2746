// The z-buffer and shaded triangles at the device end: the routines of devices/engine_hooks.h
// (zBufferControl, line3d, shadedTriangle3d, shadedTriangle2d) and the pieces they draw with.
#pragma once

#include "devices/engine_hooks.h"

#include <cstdint>

struct ScreenDriverState;

namespace kalvot {

// The far depth every z-buffer entry starts from.
inline constexpr float farDepth = 2.0f;

// Fills the whole pixel copy with the background (white with background mode 2, else black).
void clearScreenDib(ScreenDriverState* state);

// One row of a Gouraud triangle from xa to xb (xa <= xb) with colours a and b (components 0 to
// 255) and depths za, zb at its ends: on a screen's page and on the memory raster.
void spanShadedDib(ScreenDriverState* state, double xa, double xb, int row, const double a[3],
                   const double b[3], double za, double zb);
void spanShadedRgb(ScreenDriverState* state, double xa, double xb, int row, const double a[3],
                   const double b[3], double za, double zb);
// One row of an index-interpolated triangle from x1 to x2 (x1 <= x2) with colour values c1, c2.
void spanShaded2dDib(ScreenDriverState* state, int x1, int x2, int row, double c1, double c2);
void spanShaded2dRaster(ScreenDriverState* state, int x1, int x2, int row, double c1, double c2);

// White becomes black and black white; every other colour stays.
void invertPureBlackWhite(uint8_t* red, uint8_t* green, uint8_t* blue);
// The indices (0 to 2) of a, b, c from the smallest to the largest, equal values ordered as
// orderThreeInts orders them.
void orderThreeFloats(float a, float b, float c, int* lo, int* mid, int* hi);

} // namespace kalvot
