// Scales: a title label, the scroll bar (the scale's record) and a value label that keeps
// the minimum and maximum.
#pragma once

struct WidgetState;

namespace kalvot {

// The scroll position of value on a scale from minimum to maximum with range 0 to steps,
// rounded to the nearest step or truncated; a vertical scale has its maximum at the top.
// A range of one value shows it at 0.
int scalePosition(float minimum, float maximum, float value, int steps, bool vertical,
                  bool rounded);
// The value of the scale at index at the scroll position, with range 0 to steps: the
// minimum at the left and at the bottom.
float scaleValue(const WidgetState* state, int index, int position, int steps);
// Shows value in the value label that follows the scale at index, unless the label hides it.
void showScaleValue(WidgetState* state, int index, float value);

} // namespace kalvot
