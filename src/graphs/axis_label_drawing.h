// The labels and the name of an axis drawn beside its line: their side, distance, angle,
// alignment and centring on the ticks.
#pragma once

#include <optional>

struct PlotContext;

namespace kalvot {

// Where the labels of an axis stand when no linear scale places them (map axes, at the
// crossings of meridians and parallels with the axis line): the plot position along the axis
// (x on horizontal axes, y on vertical ones) of a value, or nothing when the value has no place
// on the axis and its label is left out.
class AxisPositions {
public:
    virtual std::optional<int> at(float value) = 0;

protected:
    ~AxisPositions() = default;
};

// The labels of an axis from begin to end (first label and step as the scaling gives them)
// along a line of the given length that starts at (x, y), its left or lower end; axis 1 is
// the x axis, 2 and 3 vertical axes. sideFlag 0 puts them below an x axis and right of a
// vertical one, 1 above and left; the distances and tick lengths are signed for that side.
// The room the labels take across the axis (0 without labels). With positions, each label
// stands where they place it instead of on the linear scale.
int drawAxisLabels(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                   int length, int sideFlag, int x, int y, bool logarithmic, int axis,
                   AxisPositions* positions = nullptr);

// The name of an axis beyond its ticks and labels (labelRoom across the axis), placed along
// the given length from (x, y) by the axis's name position; nothing for a blank name.
void drawAxisName(PlotContext* ctx, const char* name, int length, int sideFlag, int x, int y,
                  int labelRoom, int axis);

} // namespace kalvot
