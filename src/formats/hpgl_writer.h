// HPGL plotter files (devices 401 to 405, "hpg"): a header, then commands without blanks in
// lines of at most 80 characters, never split: PU (move) or PD (draw) with the device
// integers x,y, SP with the pen of a colour (0 to 8), and PU0,0; at the end.
#pragma once

struct PlotContext;

namespace kalvot {

// The header; the device scale: 4 device units per plot unit for 401, the page fitted to an
// A4, A3, A2 or A1 plotter for 402 to 405.
void hpglStart(PlotContext* ctx);
void hpglPoint(PlotContext* ctx, int x, int y, int penCode);
// The pen of colour index 0 to 255: the foreground pen 1, indices 0 to 8 their own pen (0 none:
// the background), the others pens 1 to 8 in turn.
void hpglColour(PlotContext* ctx, int index);
void hpglEnd(PlotContext* ctx);

} // namespace kalvot
