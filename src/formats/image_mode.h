// Image mode: pixel access to the picture being drawn, opened by imgini and closed by imgfin
// (public in kalvot.h). Screens work on a copy of the window's pixels, the image devices on
// their raster; PostScript and PDF files get a raster of the page for the time image mode is
// open, which is written into the file as an image when it closes. Images included into a plot
// are drawn through it.
#pragma once

struct PlotContext;

namespace kalvot {

// Opens and closes image mode as imgini and imgfin do, under the routine name in force;
// status 0, or 1 after the warning.
int openImageMode(PlotContext* ctx);
int closeImageMode(PlotContext* ctx);

// Draws the image file of the type (3 BMP, 4 GIF, 8 PNG, 9 TIFF) with its upper-left corner at
// (x, y) in a box of width x height plot units; the image has pixelWidth x pixelHeight pixels.
// On PostScript and PDF the image becomes a raster of that many pixels placed in the box; on
// the other devices it is drawn at the box's corner in its own size, scaled into the box, or
// over the whole page, as includeImageMode chooses, and cut to includeCropRect when
// includeImageOption is set. A rotated page exchanges the box's position and size. Returns the
// reader's status after its warning (36, 53, 123) under the name "incfil"; a failure of image
// mode gives 1 after its own warning.
int includeImageFile(PlotContext* ctx, const char* file, int type, int x, int y, int width,
                     int height, int pixelWidth, int pixelHeight);

} // namespace kalvot
