// What the axis system asks of the layers around it: the automatic scaling, ticks, labels and
// names of an axis, the map projections and the curves' attribute cycle. Each is defined in
// graphs/axis_hooks.cpp until its layer defines it; meanwhile no axis is scaled automatically
// and axes are drawn as bare lines.
#pragma once

struct PlotContext;

namespace kalvot {

// Changes begin, end, first label and step of axis 1, 2 or 3 in place when the axis is scaled
// automatically.
void autoScaleAxis(PlotContext* ctx, float& begin, float& end, float& firstLabel, float& step,
                   int axis);

// The width of the widest label of axis 1, 2 or 3 from firstLabel to end in steps of step, in
// plot units.
int measureAxisLabels(PlotContext* ctx, float end, float firstLabel, float step, int axis);

// The ticks of an axis whose line starts at (x, y) (its left or lower end), with tick lengths
// signed by the side they go to.
void drawTicks(PlotContext* ctx, float begin, float end, float firstLabel, float step, int length,
               int minorLength, int majorLength, int ticks, int x, int y, bool logarithmic,
               int tickPosition, int axis);

// The labels of an axis on the side sideFlag chooses (0 below an x axis and right of a y axis,
// 1 above and left); the room they take across the axis.
int drawAxisLabels(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                   int length, int sideFlag, int x, int y, bool logarithmic, int axis);

// The name of an axis beyond its labels (labelRoom).
void drawAxisName(PlotContext* ctx, const char* name, int length, int sideFlag, int x, int y,
                  int labelRoom, int axis);

// A user point in plot units through the map projection of a map axis system.
void userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py);

// The attribute cycle of curves starts again with the next axis system.
void resetCurveCycle(PlotContext* ctx);

} // namespace kalvot
