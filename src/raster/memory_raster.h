// The memory raster: the drawing surface of the image devices (TIFF, IMAG, VIRT, PNG, PPM, BMP,
// GIF). Pixels are one colour index each, or four bytes red, green, blue, alpha; rows run from
// the top of the page, without gaps. The dispatch hands every primitive over in device pixels;
// at kalfin the image export reads the page back with rasterReadRect.
//
// The raster keeps its state in the screen driver's block. Colour values are indices 0 to 255
// of the loaded colour table or explicit colours 0x01BBGGRR.
#pragma once

#include <cstdint>

struct PlotContext;
struct ScreenDriverState;

namespace kalvot {

// The colour modes of rasterOpen: one index byte a pixel, four bytes RGBA, or bilevel (drawn
// as indices).
enum RasterColourMode : int { RasterIndex = 0, RasterRgba = 1, RasterBilevel = 2 };

// Opens the raster (making the screen driver's state when there is none): width x height
// pixels when sizeGiven, else 853 x 603 for a page wider than high and 603 x 853 otherwise,
// written back. Cleared to the background: with backgroundMode 2 an RGBA raster is white and
// fully transparent, anything else is zero bytes. Status 0, or 1 when the pixels cannot be had
// (sizes that are not positive or overflow count as that).
void rasterOpen(PlotContext* ctx, int pageWidthUnits, int pageHeightUnits, int* width, int* height,
                int sizeGiven, uint8_t backgroundMode, int colourMode, int* status);
// Clears the current buffer to the background.
void rasterErase(PlotContext* ctx);
// Makes a colour value current: currentIndex and currentRgb.
void rasterColour(PlotContext* ctx, int colour);
// Loads the colour table (9 entries for kind 0, 16 for kind 7, else 256 values 0x00RRGGBB)
// into the component tables; nothing without the screen driver's state.
void rasterPalette(PlotContext* ctx, int kind, const uint32_t* table);
// Releases the pixel buffers.
void rasterFree(PlotContext* ctx);

// A line in the current colour: anti-aliased on an RGBA raster with anti-aliasing on (unless
// horizontal, vertical or diagonal), clipped to clipRect when clipping is on, else plain.
void rasterLine(PlotContext* ctx, int x1, int y1, int x2, int y2);
void rasterLineAntialiased(ScreenDriverState* s, int x1, int y1, int x2, int y2);
void rasterLineClipped(ScreenDriverState* s, int x1, int y1, int x2, int y2);
// n - 1 clipped lines between consecutive points.
void rasterPolyline(ScreenDriverState* s, const int* x, const int* y, int n);

// Filled rectangle, corners included (x1 <= x2, y1 <= y2), in a colour value; clamped to
// clipRect when clipping is on. The current colour stays.
void rasterFillRect(PlotContext* ctx, int x1, int y1, int x2, int y2, int colour);
// One pixel in a colour value, when it lies inside clipRect.
void rasterPoint(PlotContext* ctx, int x, int y, int colour);
// Filled polygon of n float pixel points in the current colour, clipped to clipRect (even-odd
// rule); status 1 when a row had more than 99 crossings (the first 99 are filled).
void rasterFillPolygon(PlotContext* ctx, const float* x, const float* y, int n, int* status);
// Marker symbol 0 to 20 of size pixels at (x, y) in clipped lines of the current colour.
void rasterSymbol(PlotContext* ctx, int symbol, int x, int y, int size);
// Filled triangle; the colour value becomes the current colour.
void rasterFillTriangle(PlotContext* ctx, const int x[3], const int y[3], int colour);
// The indices (0 to 2) of a, b, c from the smallest to the largest value.
void orderThreeInts(int a, int b, int c, int* lo, int* mid, int* hi);

// One pixel in a colour value (nothing outside the raster); the transparent colour is skipped.
void rasterWritePixel(PlotContext* ctx, int x, int y, int colour);
// n pixels of row y from column x: n indices (mode 0) or n red, green, blue triples; the
// transparent colour is skipped. Pixels outside the raster are dropped.
void rasterWriteRow(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode);
// The pixel (0 outside the raster): an index (mode 0) or an explicit colour.
void rasterReadPixel(PlotContext* ctx, int x, int y, int* value, int mode);
// The rectangle of the current buffer, top row first, as indices (mode 0) or red, green, blue
// triples; pixels outside the raster read as 0.
void rasterReadRect(PlotContext* ctx, uint8_t* buffer, int x, int y, int w, int h, int mode);
// The box of all pixels that differ from the background; (W, H, -1, -1) when there are none.
void rasterContentBounds(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2);
// Replaces the raster by its rectangle (x, y, w, h): status 0, -2 no memory, -3 the rectangle
// does not lie inside the raster (nothing changes).
void cropRaster(PlotContext* ctx, int x, int y, int w, int h, int* status);

} // namespace kalvot
