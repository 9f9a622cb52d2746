// Tooltips of icon and image widgets.
#pragma once

#include "platform/win_types.h"

namespace kalvot {

// Attaches a tooltip showing text to window; the text is copied.
void addTooltip(win::HWND window, const wchar_t* text);

} // namespace kalvot
