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

// Whether Tab may give the focus to the widget at index: of a focusable kind (text fields,
// push, OK and Quit buttons, lists, and the dialogs' fields and buttons), with a window in
// container, shown and enabled.
bool canTakeFocus(const WidgetState* state, int index, win::HWND container);

// Escape presses the button with this ID (a push or OK button) in its window, as it presses
// a Cancel button: for a window whose program says so on it, because that button only
// closes the window and applies nothing. Any other window keeps Escape's own rule (Cancel
// where there is one, otherwise nothing). False for an ID that is no such button.
bool escapePresses(int id);

// Replaces the procedure of the window at index by controlProc, keeping the old one.
void subclassControl(WidgetState* state, int index);

} // namespace kalvot
