// The 3-D axis system (graf3d): its scaling and projection set up, the listing of points
// outside its scaling, the colour of shaded primitives and the exchange of two axes' settings
// that the back planes use.
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Counts the points that are not numbers (when they are recognised) and lists the points
// outside the user extents of the three axes on the warning stream (when listing is on).
void listOutOfScaling3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n);

// The colour of a shaded 3-D primitive; with the z-buffer or image mode active the n entries
// of r, g and b get its fractions.
int32_t shadeColour3d(PlotContext* ctx, float* r, float* g, float* b, int n);

// Exchanges the settings of two axes (1 x, 2 y, 3 z): lines, ticks, labels, user labels, name
// places and colours; not the lengths, names or date settings. The same axis twice, or an axis
// outside 1 to 3, changes nothing.
void swapAxisSettings(PlotContext* ctx, int a, int b);

} // namespace kalvot
