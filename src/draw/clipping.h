// Clipping of the pen layer's segments to the clip rectangle (clipWindow) or, for polar and
// round map axis systems, to the clip circle, and the stage that a visible segment goes to
// next: the hidden-line stage, the shield regions, or the device.
#pragma once

struct PlotContext;

namespace kalvot {

// The region codes of (x, y) against the rectangle x1..x2, y1..y2, one per axis: 1 below the
// low bound by more than 0.001, 3 above the high bound by more than 0.001, 2 in between.
// Returns the number of axes on which the point lies outside (0 to 2).
int clipRegionCode(float x, float y, int* codeX, int* codeY, int x1, int y1, int x2, int y2);

// 1 when the point lies outside the current clip area (a point on the circle, or within
// 0.001 of the rectangle, is inside; a point with a coordinate that is not a number is
// outside), else 0.
int outsideClipWindow(const PlotContext* ctx, float x, float y);

// Draws the visible part of the segment. The device pen stands at (x1, y1) when that point is
// inside; a move is sent only when the start had to be cut. A segment wholly outside, or with
// an end that is not a number, is dropped without a message.
void clipSegment(PlotContext* ctx, float x1, float y1, float x2, float y2);

// Cuts the segment to the rectangle window (x1, y1, x2, y2, the low bounds first) in place:
// false when nothing of it is left (or an end is not a number); startCut tells whether the
// start had to be moved.
bool cutSegmentToRectangle(const int window[4], float* x1, float* y1, float* x2, float* y2,
                           bool* startCut);

// Sends a visible segment on, the device pen standing at (x1, y1): to the hidden-line stage
// when it is on, to the shield regions when there are any, else as a draw to the device.
void drawVisibleSegment(PlotContext* ctx, float x1, float y1, float x2, float y2);

// The intersections of the line through (x1, y1) and (x2, y2) with the ellipse
// x²/a² + y²/b² = 1 around the origin: 2 (two points), 1 (a tangent: the point twice) or 0.
// A segment with |x1 - x2| below 0.1 is taken as the vertical line x = x1.
int segmentEllipseCuts(float a, float b, float x1, float y1, float x2, float y2, float xs[2],
                       float ys[2]);

// The horizon hidden-line stage on the grid of whole plot units: op 0 starts a picture (makes
// or resets the horizon), 3 moves, 2 draws the parts of the line that lie outside the range
// recorded in their columns, 999 ends the picture (frees the horizon). Other ops do nothing.
void hiddenLineSegment(PlotContext* ctx, float x, float y, int op);

} // namespace kalvot
