// Line styles (dash patterns), line width and miter limit of the pen.
#pragma once

struct PlotContext;

namespace kalvot {

// Makes pattern (n lengths in plot units: dash, gap, dash, ...; one element is a solid line)
// the dash pattern and restarts its phase. The caller has checked it.
void setDashPattern(PlotContext* ctx, const int* pattern, int n);

// Flushes the pen and sets the line width of w plot units, on the device when it draws wide
// lines itself (lineWidth is then -w), else as outlines drawn by the pen layer.
void setLineWidth(PlotContext* ctx, int w);

} // namespace kalvot
