// Map curves (curvmp): polylines in longitude and latitude, interpolated along the projection
// (steps of a degree or great circles) and clipped at the clip colatitude of azimuthal maps;
// and the classifiers with which map images skip cells outside the map.
#pragma once

struct PlotContext;

namespace kalvot {

// Remembers the point as the last map point and moves the pen to its projection (on
// azimuthal maps only when it lies within the clip colatitude).
void mapMoveTo(PlotContext* ctx, float lon, float lat);
// A line from the last map point to (lon, lat) in the interpolation mapCurveInterpolation
// chooses (0 straight, 1 steps of about a degree, 2 great circle); the point becomes the last.
void drawMapCurvePiece(PlotContext* ctx, float lon, float lat);
// One straight piece to (lon, lat): on azimuthal maps from the last map point, in the
// projection's radius and clipped at the clip colatitude; elsewhere a draw to the projected
// point.
void drawMapSegment(PlotContext* ctx, float lon, float lat);

// The colatitudes c1, c2 (radians) of a segment's ends against the clip colatitude: 0 both
// within (also always when clipLatitudeOff is 1), -1 both beyond (nothing drawn), 1 one beyond
// and set to the limit. Gnomonic and stereographic maps are limited besides at 89 and 179
// degrees, where their radius is still finite, whatever the clipping.
int clipToLatitudeLimit(const PlotContext* ctx, float* c1, float* c2);

// 0 when all n points lie inside x1..x2 by y1..y2; 1 when all lie beyond one and the same edge;
// -1 otherwise (also for points that are not numbers).
int classifyPointsInRect(const float* xs, const float* ys, int n, float x1, float x2, float y1,
                         float y2);
// The points rotated to the map pole: 0 when every colatitude is within the clip colatitude,
// 1 when every one is beyond it, 2 when they are mixed, a colatitude is not a number, or n < 1.
int classifyByClipLatitude(PlotContext* ctx, const float* lons, const float* lats, int n);

} // namespace kalvot
