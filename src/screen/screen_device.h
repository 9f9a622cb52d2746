// Graphics windows (device codes below 101) in the device dispatch: plot units converted to the
// window's pixels (with OpenGL to float pixels), and the page ended at kalfin.
#pragma once

struct PlotContext;

namespace kalvot {

// Move (pen code 3) or draw (2) to a point in plot units.
void moveDrawScreen(PlotContext* ctx, float x, float y, int penCode);
// The polygon (plot units without the origin shift) filled in the current colour; warning 53
// when its memory cannot be had.
void fillPolygonScreen(PlotContext* ctx, float* x, float* y, int n);
// Symbol n drawn in pixels; false for the symbols OpenGL draws as vectors (the circles).
bool symbolScreen(PlotContext* ctx, int n, float x, float y, int size);
// The frame drawn in pixel lines; false with OpenGL.
bool frameScreen(PlotContext* ctx, int x, int y, int w, int h, int thickness);
// The pen width of a line width of w plot units; true when the window draws it (wide pens).
bool lineWidthScreen(PlotContext* ctx, int width);
// The page cleared to colour 0 and the current colour made again.
void eraseScreen(PlotContext* ctx);
// The end of the page by the screen end mode, its parameter and delay.
void endScreen(PlotContext* ctx);

} // namespace kalvot
