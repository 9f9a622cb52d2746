// Automatic scaling of an axis from the extremes of its data: begin, end, first label and
// step, and the label decimals and forms that go with them, for number, logarithmic, time of
// day and date axes.
#pragma once

#include "graphs/axis_labels.h"

struct PlotContext;

namespace kalvot {

// Axis 1, 2 or 3 (x, y, z). Changes the four values in place only when the axis is scaled
// automatically; the labels of the x axis are measured with `width`.
void autoScaleAxis(PlotContext* ctx, float& begin, float& end, float& firstLabel, float& step,
                   int axis, LabelWidth width = labelTextWidth);

} // namespace kalvot
