// The pixel routines of image mode and the bitmap dump of the page (public in kalvot.h).
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Whether image mode works on a screen's pixel copy: a screen device, or a screen whose
// transparency group draws into the raster meanwhile.
bool imageModeOnScreen(const PlotContext* ctx);

// Pixels x .. x + n - 1 of row y, from array (indices, or red, green, blue triples in
// pixelRgbMode), cut to the page: columns left of 0 and from the width on are dropped, a row
// outside the page is skipped. The row writer of wpxrow, with image mode open.
void writeRowCut(PlotContext* ctx, const uint8_t* array, int x, int y, long long n);

} // namespace kalvot
