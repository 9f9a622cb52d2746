// The SVG writer (device 801 "SVG"): an SVG 1.0 document in device units of the page fitted
// into the window size, y downwards. Lines are collected into line and polyline elements of at
// most 50 points inside groups that carry the stroke colour and width; filled polygons and
// rectangles become polygon and rect elements; characters of the standard fonts become text
// elements inside groups that carry the font. Groups never nest: opening one kind closes the
// other, and a colour, width or font change closes the open one.
#pragma once

struct PlotContext;

namespace kalvot {

// The path operations: 1 the document's header (x, y: the page's width and height in device
// units less one); 2 draw to (x, y); 3 move to (x, y); 6 write out the path, close the group and
// make x the stroke width of the next; 9 write out the path, keeping its last point as the
// start of the next; 999 write out the path and end the document. At 50 points a path is
// written out and goes on from its last point. Without memory for the path the header's
// caller gets warning 53 and level 0.
void svgVector(PlotContext* ctx, float x, float y, int op);
// 0 closes the open group, 1 makes a stroke group current, 2 a text group of the current font.
void svgGroup(PlotContext* ctx, int mode);
// The colour of the next group.
void svgColour(PlotContext* ctx, int red, int green, int blue);
// A rectangle filled in red, green, blue, in device units.
void svgRect(PlotContext* ctx, float x, float y, float w, float h, int red, int green, int blue);
// A polygon of n points in device units filled in the current colour.
void svgPolygon(PlotContext* ctx, const float* x, const float* y, int n);
// One character of the standard font (code 32 to 187) at the base point (x, y) of its cell in
// plot units, w plot units wide.
void svgText(PlotContext* ctx, int code, float x, float y, float w);

} // namespace kalvot
