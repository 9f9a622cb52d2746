// The pen layer: all line drawing in plot units goes through the pen, which adds the origin
// shift, cuts the line into dashes, offsets the passes of thick curves, projects onto a plane
// in space and applies the shielding layer's affine transform, and collects the points in the
// 100-point pen buffer. A flush clips each segment, sends it on to the device and draws wide
// lines as nested outlines with their caps and joins.
#pragma once

struct PlotContext;

namespace kalvot {

inline constexpr int penBufferSize = 100;

// Move and draw of the pen in plot units; the origin shift is added here. Dashes, curve
// offsets and dash colours apply. A point with a coordinate that is not a number leaves a gap:
// no line goes to or from it, the next draw is a move, and the dash phase goes on as after any
// move. (So it is in the buffer below: such a point ends the polyline, the next starts anew.)
void penMove(PlotContext* ctx, float x, float y);
void penDraw(PlotContext* ctx, float x, float y);

// Flushes the pen buffer and starts it at a point that already includes the origin shift.
void bufferMove(PlotContext* ctx, float x, float y);
// Appends a point that already includes the origin shift; a point repeating the last one
// replaces it (a move and one draw to the same place stay a dot).
void bufferDraw(PlotContext* ctx, float x, float y);
// Appends a point that already includes the origin shift, without that test (as xdraw does).
void bufferPoint(PlotContext* ctx, float x, float y);

// Renders and empties the pen buffer. Called before every colour, width or style change, by
// kalfin, sendbf and erase, and whenever the buffer is full. A draw into the emptied buffer
// continues from the last point flushed.
void flushPolyline(PlotContext* ctx);

// A line between two plot points through the pen (no flip of y, no level check); a colour that
// per-dash colours changed is set back.
void drawSegment(PlotContext* ctx, int x1, int y1, int x2, int y2);
// The closed outline of a polygon through the pen; the colour is set back as by drawSegment.
void strokePolygon(PlotContext* ctx, const float* x, const float* y, int n);

// The next line starts with the first element of the dash pattern.
void resetDashPhase(PlotContext* ctx);

// The shielding layer's affine map x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5, in place.
void applyAffineTransform(const PlotContext* ctx, float* x, float* y);
// A point of the plane in space (set up by the 3-D axis system) projected onto the page, in
// place. A point at or behind the eye (W below eyeCutW3d) has no place on the page: false, and
// both coordinates become not a number, so that no line goes to or from it.
bool projectPlanePoint(const PlotContext* ctx, float* x, float* y);
// The part of a polygon on the plane in space that lies in front of the eye (W >= 2 eyeCutW3d),
// in plot points before the projection, into at most capacity points (n + 1 suffice for a
// convex polygon); the number of points, 0 when no part lies there or capacity is too small.
int cutPlanePolygonAtEye(const PlotContext* ctx, const float* x, const float* y, int n, float* xo,
                         float* yo, int capacity);

} // namespace kalvot
