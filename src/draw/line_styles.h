// Line styles (dash patterns), line width and miter limit of the pen.
#pragma once

struct PlotContext;

namespace kalvot {

// Makes pattern (n lengths in plot units: dash, gap, dash, ...; one element is a solid line)
// the dash pattern and restarts its phase. The caller has checked it.
void setDashPattern(PlotContext* ctx, const int* pattern, int n);

// Selects line style n (0 to 7, else warning 2): its dashes, in page units, become the dash
// pattern (lintyp).
void setLineStyle(PlotContext* ctx, int n);

// Flushes the pen and sets the line width of w plot units, on the device when it draws wide
// lines itself (lineWidth is then -w), else as outlines drawn by the pen layer.
void setLineWidth(PlotContext* ctx, int w);

} // namespace kalvot
