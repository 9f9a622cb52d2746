// Pictures of labels, buttons and menus: bitmaps built from RGB pixel data, icons loaded
// from icon files.
#pragma once

#include "platform/win_types.h"

struct WidgetState;

namespace kalvot {

// A bitmap compatible with the current main widget's window holding width x height pixels
// of three bytes red, green, blue, rows from the top; null when it cannot be made.
win::HBITMAP makeRgbBitmap(WidgetState* state, const unsigned char* data, int width, int height);

// The icon of an icon file in the given size (0, 0: its own size), or null.
win::HICON loadIconFile(const wchar_t* file, int width, int height);
// The height of an icon in its own size, from its colour bitmap (a monochrome icon has
// none: its mask holds the AND and XOR halves one above the other).
int iconHeight(win::HICON icon);

} // namespace kalvot
