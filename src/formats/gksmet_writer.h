// The GKSMET text metafile (device 201, "met"): a page line with the page size in
// centimetres, then fields of 10 characters, eight to a line: coordinates 0 to 1 (the page
// in the unit square, y upwards), pen codes 2.0 (draw) and 3.0 (move) after a point whose pen
// code changes, colours 10.0 to 98.0 behind 99.0 prefixes, and 9.0 at the end of the picture.
#pragma once

struct PlotContext;

namespace kalvot {

// The page line; the device scale is 1 / the longer page side.
void gksmetStart(PlotContext* ctx);
// A point in the unit square, with the pen code field when the pen code changes.
void gksmetPoint(PlotContext* ctx, float x, float y, int penCode);
// The colour fields of a table index (index 0 is written as 256).
void gksmetColour(PlotContext* ctx, int index);
// The end-of-picture field.
void gksmetEnd(PlotContext* ctx);

} // namespace kalvot
