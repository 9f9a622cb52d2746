// A person's input as a display delivers it, turned into the messages Windows would queue:
// what a presenter calls for each event, and what tests call to act as a person with mouse
// and keyboard. The input waits in the thread's queue and finds its window when it is taken
// from there, as the capture, the focus and the windows are at that moment.
#pragma once

#include "platform/window.h"

namespace win {

// A mouse event at a point of the screen: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN or WM_MBUTTONUP. It goes to the window holding the
// capture, else to the deepest visible window under the point, in client coordinates; over a
// window's frame parts (menu bar, scroll bars, caption, border) it becomes WM_NCMOUSEMOVE,
// WM_NCLBUTTONDOWN, ... with the part (HTMENU, HTVSCROLL, ...) and the screen point. A
// disabled window takes no mouse input. A second quick press of the left button at the same
// place comes to a window whose class has CS_DBLCLKS as WM_LBUTTONDBLCLK.
void mouseInput(UINT message, POINT screen);
// The wheel turned at a point of the screen, `delta` in steps of WHEEL_DELTA (positive away
// from the person): WM_MOUSEWHEEL to the focus window, else to the active window.
void wheelInput(int delta, POINT screen);
// A key going down or up, with the character it types (0 for none), to the focus window,
// else to the active window. Keys and the wheel for a disabled window, or a window inside
// one, are refused, as its mouse input is. As on Windows, Alt (VK_MENU), F10 and the keys
// pressed while Alt is held (without Control) come as WM_SYSKEYDOWN and WM_SYSKEYUP, and so
// do all keys of an active window that is minimized (no window of it has the focus).
void keyInput(int virtualKey, bool down, wchar_t character = 0);
// A key found down or up in the display's state without its own press or release having
// come (it went down or up while another program or the window manager had the keyboard, as
// Alt of Alt+Tab): the key state follows as by keyInput, but Alt so let go is no Alt
// released alone, which opens the menu bar.
void keyFoundInput(int virtualKey, bool down);

// Where a point of the screen lies in a window (HTCLIENT, HTMENU, ...), and for HTCLIENT the
// client point.
int hitTest(HWND hwnd, POINT screen, POINT* client = nullptr);

} // namespace win
