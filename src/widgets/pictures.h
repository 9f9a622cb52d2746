// Pictures of labels, buttons and menus: bitmaps built from RGB pixel data, icons loaded
// from icon files, and the label or push button that shows one.
#pragma once

#include "platform/win_types.h"

#include <string>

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

// The widget of type TypeLabel or TypePushButton that shows picture (of imageType
// IMAGE_BITMAP or IMAGE_ICON) for parent, checked already: its window of height h takes tip as
// its text and, unless empty, as its tooltip. The record owns a bitmap; a button is
// subclassed and takes the focus when no control has it. Returns the ID.
int addPictureWidget(WidgetState* state, int parent, int type, const std::wstring& tip,
                     win::UINT imageType, void* picture, int h);

} // namespace kalvot
