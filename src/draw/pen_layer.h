// The pen layer: moves and draws in plot units gathered into polylines of up to 100 points
// (the pen buffer) and sent to the device dispatch.
#pragma once

struct PlotContext;

namespace kalvot {

// Renders and empties the pen buffer. Called before every colour, width or style change,
// by kalfin, sendbf and erase.
void flushPolyline(PlotContext* ctx);
// Flushes the pen buffer and starts it at a point that already includes the origin shift.
void bufferMove(PlotContext* ctx, float x, float y);

} // namespace kalvot
