// Shielding: regions of the page (texts, legends, symbols, rectangles, ...) that the lines
// drawn later stop at. The pen layer hands every visible segment to blankSegment while at
// least one region exists (shieldRegionCount not 0).
#pragma once

struct PlotContext;

namespace kalvot {

// Draws the segment, the device pen standing at (x1, y1), with the shielded parts left out.
void blankSegment(PlotContext* ctx, float x1, float y1, float x2, float y2);

// The move (pen 3) and draw (pen 2) of the hidden-line stage: a draw goes through the shield
// regions from the last point given here; (x, y) becomes the last point.
void blankMoveDraw(PlotContext* ctx, float x, float y, int pen);

} // namespace kalvot
