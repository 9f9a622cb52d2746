// The z-buffer of the 3-D routines started and ended for the plot: zbfini and zbffin, and at
// kalfin.
#pragma once

struct PlotContext;

namespace kalvot {

// Mode 0 starts the z-buffer: image mode opened on the page (on PostScript and PDF over a
// raster of the page, whose size and scale replace the window's until the end) and the depths
// made; status 1 after warning 120 when it runs already, or when image mode cannot be opened,
// which leaves everything as it was. Mode 1 ends it (status 1 and warning 115 when it does not
// run). Mode 2 resets the depths.
void beginEndZBuffer(PlotContext* ctx, int mode, int* status);

} // namespace kalvot
