// The PostScript and EPS writer (devices 501 "POST", 502 "PSCL", 503 "EPS" and 504 "PS"): the
// header with its DSC comments and a prolog of short procedures, the page set-up, paths of at
// most 50 points in integer device units of 1/20 mm, colours, line widths, miter limits and
// the trailer. Other layers write their own commands into the same file through the line
// buffer (writeWrappedText) after writing out the open path (opcode 9), using the prolog's
// procedures: e (filled rectangle), clp (clip rectangle), font, font2, c, ReEncodeSmall and
// GermanVec (hardware-font text), tri (triangle).
#pragma once

struct PlotContext;

namespace kalvot {

// The start of a PostScript plot: colour depth 24, the device scale that fits the page onto
// the paper (195 x 280 mm unless a paper size is given), then the header.
void psStart(PlotContext* ctx);

// flag 0: the header, the prolog and the page set-up, written straight to the plot file, and
// the path buffer opened; on failure (no memory for the path buffer) warning 53 and level 0.
// flag 1: the open path and the end of the page, then the trailer of a full document.
void psHeader(PlotContext* ctx, int flag);

// The path buffer. x and y are device units, rounded to integers (plus 0.5, truncated). op: 0
// open, 2 draw to, 3 move to, 9 write out the path and keep its last point (a draw that follows
// starts there), 999 write out and release. A path is written out at 50 points and continues
// from its last point.
void psPolyline(PlotContext* ctx, float x, float y, int op);

// The current colour, red, green and blue 0 to 255.
void psColour(PlotContext* ctx, int red, int green, int blue);
// A polygon of n points in device units filled in the current colour (even-odd rule).
void psFillPolygon(PlotContext* ctx, const float* x, const float* y, int n);
// The rectangle with the corners (x1, y1) and (x2, y2) in device units filled in the colour
// red, green, blue (0 to 255); the current colour stays.
void psFillRectangle(PlotContext* ctx, float x1, float y1, float x2, float y2, int red, int green,
                     int blue);
// The line width in device units.
void psLineWidth(PlotContext* ctx, float width);
// The miter limit: the largest ratio of miter length to line width drawn as a miter (never
// below 1, the smallest value PostScript accepts).
void psMiterLimit(PlotContext* ctx, float limit);

} // namespace kalvot
