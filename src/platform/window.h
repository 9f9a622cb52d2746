// Windows and window classes: creation and destruction, procedures and subclassing, text,
// rectangles, visible and enabled state, focus and keyboard state.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace win {

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using ATOM = WORD;
using SHORT = int16_t;

struct Surface;

// Integer resources (icons, cursors) named by number instead of by text.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id));
}
inline WORD LOWORD(UINT_PTR v) {
    return static_cast<WORD>(v & 0xFFFF);
}
inline WORD HIWORD(UINT_PTR v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Signed client coordinates packed into a mouse message's lParam.
inline int GET_X_LPARAM(LPARAM l) {
    return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(l)));
}
inline int GET_Y_LPARAM(LPARAM l) {
    return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(l)));
}

// The largest width or height of a window, and the farthest its corner lies from its parent's
// either way, in pixels: what an X window can have (its sides and place are 16-bit). Windows are
// made and moved within it, so that the sums of their rectangles stay within 32 bits.
inline constexpr int maxWindowSide = 32767;
// A position of any value held within maxWindowSide either way, and a width or height held
// from 0 to it.
inline constexpr int boundedPosition(long long pixels) {
    return static_cast<int>(pixels < -maxWindowSide  ? -maxWindowSide
                            : pixels > maxWindowSide ? maxWindowSide
                                                     : pixels);
}
inline constexpr int boundedSize(long long pixels) {
    return static_cast<int>(pixels < 0 ? 0 : pixels > maxWindowSide ? maxWindowSide : pixels);
}

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008; // a second quick press comes as WM_LBUTTONDBLCLK

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Window and class fields.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GCL_HBRBACKGROUND = -10;
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;

// Stock icon and cursor resources.
inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDC_UPARROW = MAKEINTRESOURCEW(32516);

// Virtual keys.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12; // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_PACKET = 0xE7;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTW {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// WM_WINDOWPOSCHANGING: a top-level window about to come in front of the others is asked
// first; SWP_NOZORDER added to flags keeps it where it lies.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Classes are process-wide and found by name (letter case ignored) whatever the instance.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);
// The class fields take and give full-width values, so a brush handle is never cut.
LONG_PTR SetClassLongW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetClassLongPtrW(HWND hwnd, int index);

HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

// Handles are small integers (a window can be handed out as a 32-bit number). For a child
// window `menu` is its control identifier; a top-level window created with a parent is
// owned by that window's top-level ancestor.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// The window and everything it owns go: owned windows first, then WM_DESTROY to the window
// and to its children (parents before children), then WM_NCDESTROY (children first). A window
// whose procedure is running stays readable until that procedure returns.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Copies at most maxCount - 1 characters and a terminator; returns the characters copied.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);

BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Whether the window is minimized: the window manager iconified it (platform/presenter.h).
BOOL IsIconic(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// The window's rectangle in screen coordinates; the client rectangle from (0, 0), less the
// frame, caption, menu bar, border and scroll bars that the style implies.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Grows a client rectangle into the window rectangle that a window of this style has.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// The deepest visible window under a screen point, topmost windows first.
HWND WindowFromPoint(POINT point);
BOOL GetCursorPos(POINT* point);
// Moves the mouse pointer to a point of the screen (on a display too).
BOOL SetCursorPos(int x, int y);
// The shape of the mouse pointer from now on (a cursor of LoadCursorW, or null for none);
// returns the previous shape.
HCURSOR SetCursor(HCURSOR cursor);

// A child's parent; for a pop-up window its owner; otherwise none.
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
// The child (at any depth) with this control identifier.
HWND GetDlgItem(HWND parent, int id);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);

// The keyboard focus: WM_KILLFOCUS to the window losing it, then WM_SETFOCUS to the window
// receiving it; the focus window's top-level ancestor becomes the active window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
// Activates the top-level window of hwnd and brings it to the top, the keyboard with it.
BOOL SetForegroundWindow(HWND hwnd);
// High bit set while the key is down, as of the last key message taken from the queue.
SHORT GetKeyState(int virtualKey);

// Painting requests. The update rectangle of a window (client coordinates) grows to take in
// each rectangle invalidated (the whole client area for a null one); a paint request is
// answered by one WM_PAINT (from UpdateWindow or from the message queue), and BeginPaint
// or ValidateRect ends it.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);

// The mouse capture: while a window holds it, the mouse input of the thread goes to it
// wherever the pointer is. Taking it from another window sends that one WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// For the drawing layer: the window's pixel surface (its client area, sized by that layer),
// whether its background still has to be erased (the request is taken), the rectangle
// waiting to be painted (empty when none), and the end of a paint request.
Surface* windowSurface(HWND hwnd);
bool takeEraseRequest(HWND hwnd);
RECT updateRect(HWND hwnd);
void validateWindow(HWND hwnd);

// Drawing services the window layer calls while painting, installed by the drawing layer
// when the first window class is looked up; until then nothing is drawn. fillRect accepts
// a system colour index + 1 as brush.
struct PaintServices {
    HDC (*getDC)(HWND hwnd) = nullptr;
    void (*releaseDC)(HWND hwnd, HDC dc) = nullptr;
    void (*fillRect)(HDC dc, const RECT& rect, HBRUSH brush) = nullptr;
    // What WM_PAINT does for a window without painting of its own: begin painting (which
    // erases as requested) and end it.
    void (*paintDefault)(HWND hwnd) = nullptr;
    // The window is gone: the contexts over its pixels end.
    void (*windowGone)(HWND hwnd) = nullptr;
    // The window, or one of its parents, moved or changed size: the pixels kept of it and of its
    // children follow what can be seen now, and what comes into sight is to be painted.
    void (*windowMoved)(HWND hwnd) = nullptr;
};
void setPaintServices(const PaintServices& services);
const PaintServices& paintServices();

} // namespace win
