// The image devices (601 to 700) in the device dispatch: their plot units converted to the
// pixels of the memory raster, the raster opened at the start of the plot and exported at its
// end.
#pragma once

struct PlotContext;

namespace kalvot {

// Opens the raster of windowWidth x windowHeight pixels (24-bit colour for PPM and RGB images);
// warning 53 and level 0 when its pixels cannot be had.
void startRaster(PlotContext* ctx);
// Move (pen code 3) or draw (2) to a point in plot units.
void moveDrawRaster(PlotContext* ctx, float x, float y, int penCode);
// The polygon (plot units without the origin shift) filled in the current colour; warning 26
// when a row has too many crossings.
void fillPolygonRaster(PlotContext* ctx, float* x, float* y, int n);
// Symbols 0 to 14 drawn in pixels (false for the others); (x, y) with the origin shift.
bool symbolRaster(PlotContext* ctx, int n, float x, float y, int size);
// The frame of |thickness| pixel lines around the rectangle; (x, y) with the origin shift.
void frameRaster(PlotContext* ctx, int x, int y, int w, int h, int thickness);
// At kalfin: the page written by the image export (VIRT writes nothing and loses its 1 of
// bannerMode), then the raster freed.
void endRaster(PlotContext* ctx, int* bannerMode);

} // namespace kalvot
