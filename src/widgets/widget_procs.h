// The window procedures of the toolkit: mainWidgetProc for the "MainWidget" and
// "TableWidget" windows, controlProc for every subclassed control.
#pragma once

#include "platform/win_types.h"

struct WidgetState;

namespace kalvot {

win::LRESULT mainWidgetProc(win::HWND window, win::UINT message, win::WPARAM first,
                            win::LPARAM second);
win::LRESULT controlProc(win::HWND window, win::UINT message, win::WPARAM first,
                         win::LPARAM second);

// Replaces the procedure of the window at index by controlProc, keeping the old one.
void subclassControl(WidgetState* state, int index);

} // namespace kalvot
