// The drawing primitives of the screen driver, in device pixels (origin top left, y down):
// through the window's drawing context, into the pixel copy of image mode, or with OpenGL for
// device 81. Also the window fonts and the mapping of the library's character codes 127 to 264
// onto the codes of the window system's fonts.
#pragma once

#include "devices/engine_hooks.h"

#include <cstdint>

struct PlotContext;
struct ScreenDriverState;

namespace kalvot {

// Pen code 2 draws to the point, 3 moves to it, 999 (and any other) writes out the buffered
// polyline; points are gathered 100 at a time. Nothing with OpenGL.
void screenPolyline(PlotContext* ctx, int x, int y, int code);
// One line with OpenGL (one point when both ends lie within half a pixel).
void glSegment(PlotContext* ctx, float x1, float y1, float x2, float y2);
// Lines between consecutive points, or one pixel (n 1 and moveOnly 0), and one pixel, into the
// pixel copy of image mode in the current colour; pixels outside the page are left out.
void dibLine(ScreenDriverState* state, const int* xs, const int* ys, int n, bool moveOnly);
void dibPixel(ScreenDriverState* state, int x, int y);

// One pixel, a filled rectangle of w x h pixels at (x, y), in a colour value; the whole page
// in colour 0.
void screenPoint(PlotContext* ctx, int x, int y, int colour);
void screenFillRect(PlotContext* ctx, int x, int y, int w, int h, int colour);
void screenErase(PlotContext* ctx);
// A filled polygon of n float points in the current colour; status 1 when its memory cannot be
// had (nothing drawn) or, with OpenGL, a row crosses more than 99 edges.
void screenFillPolygon(PlotContext* ctx, const float* xs, const float* ys, int n, int* status);
void glScanlineFill(ScreenDriverState* state, const float* xs, const float* ys, int n, int* status);
// The OpenGL row buffer (4 bytes for each pixel of a page row), made on first use; false when
// its memory cannot be had.
bool glRowBufferReady(ScreenDriverState* state);
// n pixels of red, green, blue, alpha onto page row y from column x.
void glDrawRgba(const ScreenDriverState* state, int x, int y, int n, const uint8_t* rgba);
// Plot symbol 0 to 23 centred on (x, y), size pixels across.
void screenSymbol(PlotContext* ctx, int symbol, int x, int y, int size);
// A filled triangle in a colour value, which becomes current.
void screenTriangle(PlotContext* ctx, const int xs[3], const int ys[3], int colour);

// Window fonts: createWindowFont, screenText and screenTextExtent (devices/engine_hooks.h).
// The code of the window system's font for a library code: codes below 127, and every code
// when unicodeFlag is not 0, as they are; 127 to 190 Latin letters; 191 to 264 two-byte codes
// (mode other than 1), or blanks and the copyright sign (mode 1, window fonts).
int mapSpecialChar(int code, int unicodeFlag, int mode);
// Deletes the window font (and its OpenGL display lists); the displaced font goes back.
void deleteWindowFont(ScreenDriverState* state);
// A sum of pixel coordinates, kept within the range of int: beyond it lies off every surface.
int saturated(int64_t v);

} // namespace kalvot
