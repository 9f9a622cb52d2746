// Frames: rectangles of one or more lines around an area (axis systems, texts, legends, shield
// regions), optionally rotated.
#pragma once

struct PlotContext;

namespace kalvot {

// A frame of |thickness| lines around the rectangle from (x, y) to (x + w - 1, y + h - 1) in
// plot units, each line one plot unit outside the last (inside for a negative thickness; 0 draws
// nothing), rotated by angle degrees counter-clockwise about (x, y), in frameColour unless it is
// -1.
void drawFrame(PlotContext* ctx, int x, int y, int w, int h, int thickness, float angle);

} // namespace kalvot
