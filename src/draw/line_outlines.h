// Wide lines on devices that cannot draw them: nested outlines around the pen buffer's
// polyline, 1.5 page units apart, the outermost at the full width, with caps (lineCap: 1 round,
// 2 square, other butt) and joins (lineJoin 0 miter up to miterLimit, other values cut).
#pragma once

struct PlotContext;

namespace kalvot {

// Draws the outlines of the first n points of the pen buffer for a line pageWidth page units
// wide, each piece through the clipping.
void drawLineOutlines(PlotContext* ctx, int n, int pageWidth);

// The arc of a round cap of radius r around (cx, cy) at the end of a line running in the
// direction angle (y upwards), from its left side to its right side in pieces of about 2.5
// plot units, drawn from (x, y), which follows the arc. Radii below 2.4 draw no arc.
void roundCapPoints(PlotContext* ctx, float cx, float cy, float r, float angle, float* x, float* y);

// The clip area widened on every side by the line width and 1000 plot units (within +-1e9):
// lines cut at its border, with their caps and dashes, end outside the clip area, and points
// within it keep offsets of a fraction of a plot unit in single precision.
void widenedClipWindow(const PlotContext* ctx, int window[4]);
bool withinWindow(const int window[4], float x, float y);

} // namespace kalvot
