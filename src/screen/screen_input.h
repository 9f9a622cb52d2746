// Cursor input on the current graphics window, in six modes, each a modal message loop that
// the window procedure ends: points by left clicks (1) or by the moving mouse (2), one click
// (3), the cursor and a key (4), a rectangle (5) or a line (6) dragged as a rubber band. The
// results are page pixels. Without a window to give input nothing is waited for.
#pragma once

#include "screen/screen_driver.h"

#include <string>

struct PlotContext;

namespace kalvot {

// Messages until the window procedure ends the wait with the quit message: the loop of the
// input modes and of the page's waits; `what` is what the wait is for.
void waitForQuit(const std::wstring& what);

// Points until the right button: n collected (at most capacity; overflow 1 when more came).
void inputClickPoints(PlotContext* ctx, int* xs, int* ys, int capacity, int* n, int* overflow);
// The trace of the mouse from the left button pressed to its release.
void inputMovePoints(PlotContext* ctx, int* xs, int* ys, int capacity, int* n, int* overflow);
// One left click.
void inputClick(PlotContext* ctx, int* x, int* y);
// Mode 0: the cursor placed at (x, y), then a key, character or button; 1: only placed; 2: the
// key without placing; 3: the cursor and the last key now; 4: the last key now (buttons as 0).
void inputCursorKey(PlotContext* ctx, int* x, int* y, int* key, int* mode);
// The corners of a rectangle or the ends of a line dragged with the left button.
void inputRectangle(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2);
void inputLine(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2);

// Window points to page points of a given window whose buffer scrolls (inverse: back).
void windowToPage(ScreenDriverState* state, int* xs, int* ys, int n, bool inverse);
// The band of cursor input drawn inverted on the window: a line (line 1) or a rectangle.
void rubberBand(win::HWND window, int x1, int y1, int x2, int y2, int line);
// The cursor: 1 cross, 2 arrow, 3 up arrow; other values nothing.
void setCursorShape(int shape);

// For the window procedure: the end of the running input, and the mouse in the input modes.
void endInput(ScreenWindowBlock* block);
void leftButtonPressed(ScreenDriverState* state, win::HWND window, int x, int y);
void endRubberBand(ScreenDriverState* state, win::HWND window, int x, int y);
void mouseMoved(ScreenDriverState* state, win::HWND window, int x, int y);

} // namespace kalvot
