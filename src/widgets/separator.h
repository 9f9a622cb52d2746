// Separators: lines between widgets, painted by the toolkit, and separators in popup menus.
#pragma once

#include <cstdint>

struct WidgetState;

namespace kalvot {

enum : uint8_t { SeparatorHorizontal = 0, SeparatorVertical = 1 };
enum : uint8_t { LineStan = 0, LineSing, LineDoub, LineDash, LineDdas };

// The place and look of a separator line, held by its record's value.
struct SeparatorGeometry {
    int32_t x, y, width, height;
    int32_t orientation;
    int32_t style;
};

// Paints the separator line at index which, or all of them for -1.
void paintSeparators(WidgetState* state, int which);

} // namespace kalvot
