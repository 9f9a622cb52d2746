// The pixel routines of image mode and the bitmap dump of the page (public in kalvot.h).
#pragma once

struct PlotContext;

namespace kalvot {

// Whether image mode works on a screen's pixel copy: a screen device, or a screen whose
// transparency group draws into the raster meanwhile.
bool imageModeOnScreen(const PlotContext* ctx);

} // namespace kalvot
