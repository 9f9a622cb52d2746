// Progress bars: painted by the toolkit on their main widget's window, without a window of
// their own.
#pragma once

#include <cstdint>

struct WidgetState;

namespace kalvot {

// The record's value: the scaling, the current value and the rectangle in the main
// widget's client coordinates.
struct ProgressBarValues {
    float minimum, maximum, step, value;
    float x, y, width, height;
};

// Bits of ProgressBarStyle::options.
enum : int32_t {
    ProgressSmooth = 1,
    ProgressVertical = 2,
    ProgressLabel = 4,
    ProgressBackground = 8,
    ProgressFrame = 16
};

// The record's secondValue: options and colours (0x00BBGGRR).
struct ProgressBarStyle {
    int32_t options;
    int32_t background, text, bar;
};

// Paints the progress bar at index which, or all of them for -1.
void paintProgressBar(WidgetState* state, int which);

} // namespace kalvot
