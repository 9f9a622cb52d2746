// The image devices (601 to 700) in the device dispatch: their plot units converted to the
// pixels of the memory raster, the raster opened at the start of the plot and exported at its
// end. Their operations are the table rasterOperations (devices/device_operations.h).
#pragma once

struct PlotContext;

namespace kalvot {

// The polygon (plot units without the origin shift) filled in the current colour; warning 26
// when a row has too many crossings.
void fillPolygonRaster(PlotContext* ctx, float* x, float* y, int n);

// The colour table passed to the raster: of the image devices, and of the raster of
// PostScript's and PDF's image mode.
void paletteRaster(PlotContext* ctx);

} // namespace kalvot
