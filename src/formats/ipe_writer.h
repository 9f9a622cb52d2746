// The IPE writer (device 802 "IPE"): an XML document of the Ipe drawing editor (file format
// 70010) in points, y upwards, on paper of the page's size, which the document's style sheet
// gives as its layout. Lines become path objects of at most 100 points in the one layer
// "alpha", filled areas filled paths, and characters of the standard fonts text labels, set by
// LaTeX: the label's special characters are escaped for LaTeX and for XML. The document is
// written in UTF-8, the encoding XML takes when the declaration names none.
#pragma once

struct PlotContext;

namespace kalvot {

// The path operations: 1 the document's header; 2 draw to (x, y); 3 move to (x, y); 6 and 9
// write out the path, keeping its last point as the start of the next; 999 write out the path
// and end the document; any other writes out the path and moves to (x, y). At 100 points a path
// is written out and goes on from its last point. Without memory for the path the header's
// caller gets warning 53 and level 0.
void ipeVector(PlotContext* ctx, float x, float y, int op);
// The colour of the next path, after the open one is written out.
void ipeSetColour(PlotContext* ctx, int red, int green, int blue);
// The colour as Ipe writes it: three numbers separated by blanks, "1" for 255, "0" for 0, else
// the fraction of 255 with three decimals. At most size - 1 characters and a terminator; returns
// the length.
int ipeColour(int red, int green, int blue, char* text, int size);
// A rectangle filled in red, green, blue with the corners (x1, y1) and (x2, y2) in points.
void ipeRect(PlotContext* ctx, float x1, float y1, float x2, float y2, int red, int green,
             int blue);
// A polygon of n points in points filled and outlined in the current colour.
void ipePolygon(PlotContext* ctx, const float* x, const float* y, int n);
// One character of the standard font (code 32 to 187) at the base point (x, y) of its cell in
// plot units, w plot units wide.
void ipeText(PlotContext* ctx, int code, float x, float y, float w);

} // namespace kalvot
