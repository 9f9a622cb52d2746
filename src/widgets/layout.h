// Layout: where the next widget of a parent goes.
#pragma once

#include "platform/window.h"

#include <initializer_list>

struct WidgetState;

namespace kalvot {

// The farthest a widget lies from its parent's corner either way, and its largest width or
// height, in pixels: what a window can have a side. The options are held within it and every
// placement is bounded by it, so that the sums of the layout stay within 32 bits.
inline constexpr int maxWidgetExtent = win::maxWindowSide;
// A position, or a size, of any value held within maxWidgetExtent (a size within 0 too).
using win::boundedPosition;
using win::boundedSize;
// Pixels computed in floating point, held as boundedPosition holds them; not a number is 0.
int boundedPixels(double pixels);
// Whether every value lies from low to maxWidgetExtent; else false after the box "Bad value"
// with the caption.
bool extentsAccepted(std::initializer_list<long long> values, long long low, const char* caption);

// Places a new child of parent p: on entry w and h hold the wanted size, on return
// x, y, w, h are the window's rectangle in the main widget, within maxWidgetExtent (a wanted
// height beyond it is bounded after the box "Bad value" of the routine). The widget being placed is
// the last record; returns 0.
int placeWidget(WidgetState* state, int p, int* x, int* y, int* w, int* h);
// The same for the widget whose own records begin at index self (it may have none yet):
// only records below self count as its earlier siblings.
int placeWidgetAt(WidgetState* state, int p, int self, int* x, int* y, int* w, int* h);

} // namespace kalvot
