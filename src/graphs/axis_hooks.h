// What the axis system asks of the map layer and what the map layer asks of the layers above
// it: a user point through the map projection (graphs/map_projections.cpp), and the program's
// own projection, kept by the screen driver (screen/user_callbacks.cpp).
#pragma once

struct PlotContext;

namespace kalvot {

// A user point in plot units: polar, then map axis systems through their projection, else the
// linear and logarithmic conversion of userToPlot. 0 when the point has a finite place on the
// map; 1 when it has none, so that nothing is to be drawn there: a coordinate that is not a
// finite number, or on azimuthal maps a point beyond the clip colatitude or where the
// projection runs to infinity (gnomonic from 90 degrees, stereographic at the antipode). The
// plot coordinates of map points are kept within -1e6..1e6, so even a refused point is finite
// unless its input was not a number.
int userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py);

// Calls the program's projection (setcbk "MYPR") with the addresses of x and y (longitude and
// latitude in, plot offsets from the axis system's corner out, y upwards); nothing when none
// is registered.
void callProjectionCallback(PlotContext* ctx, float* x, float* y);

} // namespace kalvot
