// Layout: where the next widget of a parent goes.
#pragma once

struct WidgetState;

namespace kalvot {

// Places a new child of parent p: on entry w and h hold the wanted size, on return
// x, y, w, h are the window's rectangle in the main widget. The widget being placed is
// the last record; returns 0.
int placeWidget(WidgetState* state, int p, int* x, int* y, int* w, int* h);
// The same for the widget at index self, whose earlier siblings lie below it.
int placeWidgetAt(WidgetState* state, int p, int self, int* x, int* y, int* w, int* h);

} // namespace kalvot
