// What the axis system asks of the map layer: a user point through the map projection. It is
// defined in graphs/axis_hooks.cpp until the map projections define it.
#pragma once

struct PlotContext;

namespace kalvot {

// A user point in plot units through the map projection of a map axis system.
void userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py);

} // namespace kalvot
