// Map axis systems (grafmp, xaxmap, yaxmap): the range check and scaling of a map for the
// current projection, the axes whose ticks and labels stand where meridians and parallels
// cross the frame, the curved outline of round maps and its latitude labels.
#pragma once

#include <cstdlib>
#include <memory>

struct PlotContext;

namespace kalvot {

// 0 when the map range xa..xe (longitudes) by ya..ye (latitudes) suits the current projection;
// 1 after a warning when it does not: 52 when a begin is not below its end, else 2 (also for
// conical ranges whose standard parallels mirror each other about the equator, which leave the
// cone without finite constants).
int checkMapRange(PlotContext* ctx, float xa, float xe, float ya, float ye);

// The scaling of a map axis system: the linear scaling and, for a projection, the centre, the
// single scale of both directions, and the MapState fields the projections read (standard
// parallels, southAspect, the map pole of smaller azimuthal maps, conicMidRadius) and the clip
// circle of hemisphere maps.
void setMapScaling(PlotContext* ctx, float xa, float xe, float ya, float ye, float xor_, float xstp,
                   float yor, float ystp);

// The x plot position where meridian lon crosses the horizontal line at yLine, within the
// axis system's width; 1 and the position, or 0 without such a crossing. Cylindrical maps take
// the meridian's x; the others walk it in steps of one degree from the south pole.
int findMeridianCrossing(PlotContext* ctx, float lon, int yLine, int* x);
// The y plot position where parallel lat crosses the vertical line at xLine, within the axis
// system's height, walked in steps of one degree of longitude from -180; 1 or 0 as above.
int findParallelCrossing(PlotContext* ctx, float lat, int xLine, int* y);

// One map axis (1 x, 2 y) whose line starts at (x0, y0): line (not on curved outlines), ticks
// and labels at the crossings, name; side 0 puts labels below or right, 1 above or left.
void drawMapAxis(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                 const char* name, int side, int x0, int y0, int axis);

// The curved outline of round maps in frameThickness lines: the circle of hemisphere maps, the
// outer meridians of pseudo-cylindrical maps.
void drawMapFrame(PlotContext* ctx);
// Latitude labels beside the outline of pseudo-cylindrical and hemisphere maps, on the sides
// mapLabelOption chooses (0 none, 1 left, 2 right, else both).
void drawPseudoCylLabels(PlotContext* ctx, float xa, float xe, float xor_, float xstp, float ya,
                         float ye, float yor, float ystp);
void drawAzimuthalLabels(PlotContext* ctx, float xa, float xe, float xor_, float xstp, float ya,
                         float ye, float yor, float ystp);

// The outline of a pseudo-cylindrical map in plot units: up the meridian xa from ya and down
// the meridian xe from ye in steps of one degree of latitude, n points each.
struct MapOutline {
    struct Free {
        void operator()(float* p) const { std::free(p); }
    };
    std::unique_ptr<float[], Free> x, y;
    int count = 0; // 2n
};
// 1 with the outline filled in; 0 for an empty range, or after warning 53 when the buffers
// cannot be had.
int pseudoCylOutline(PlotContext* ctx, float xa, float xe, float ya, float ye, MapOutline& out);

} // namespace kalvot
