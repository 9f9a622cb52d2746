// Services of the screen driver that the widget toolkit and plot control call.
#pragma once

#include "platform/win_types.h"

struct PlotContext;

namespace kalvot {

// Copies the back buffers of open graphics windows (draw widgets included) to the screen.
void refreshWindows(PlotContext* ctx);
// Ends a graphics window's wait for a mouse click; returns 0.
int endWindowWait(PlotContext* ctx);

// The window procedure of graphics windows and of the "DrawWidget" class. Until graphics
// windows exist it leaves every message to the default window procedure.
win::LRESULT graphicsWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam);

// The module instance handle of the windows and window classes; never set (null).
win::HINSTANCE moduleInstance();
// No previous instance: the toolkit registers its window classes.
win::HINSTANCE previousInstance();
// The show command of every main widget: 1, show normally.
int showCommand();

// A message box with an OK button and no owner window.
void messageBox(const char* text, const char* caption);

} // namespace kalvot
