// The labels and the name of an axis drawn beside its line: their side, distance, angle,
// alignment and centring on the ticks.
#pragma once

struct PlotContext;

namespace kalvot {

// The labels of an axis from begin to end (first label and step as the scaling gives them)
// along a line of the given length that starts at (x, y), its left or lower end; axis 1 is
// the x axis, 2 and 3 vertical axes. sideFlag 0 puts them below an x axis and right of a
// vertical one, 1 above and left; the distances and tick lengths are signed for that side.
// The room the labels take across the axis (0 without labels).
int drawAxisLabels(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                   int length, int sideFlag, int x, int y, bool logarithmic, int axis);

// The name of an axis beyond its ticks and labels (labelRoom across the axis), placed along
// the given length from (x, y) by the axis's name position; nothing for a blank name.
void drawAxisName(PlotContext* ctx, const char* name, int length, int sideFlag, int x, int y,
                  int labelRoom, int axis);

} // namespace kalvot
