// The shared model behind the window layer: window objects, classes, the per-thread queue
// and the waiting step. Only the platform's own sources include this header.
#pragma once

#include <stddef.h> // surface.h uses size_t without including its header

#include "platform/message.h"
#include "platform/surface.h"
#include "platform/utf8.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

// Per-window state of a built-in control class.
struct ControlData {
    virtual ~ControlData() = default;
    // The height the control takes when asked for `requested` (a combo box keeps its field
    // height and remembers the rest as the dropped list).
    virtual int fitHeight(int requested) { return requested; }
};

struct ScrollBarState {
    int min = 0;
    int max = 100;
    int pos = 0;
};

struct WindowClass {
    std::wstring name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool builtIn = false;
};

// Where a parent's many children lie, for the hit test (window_hit_test.cpp).
struct ChildIndex;
struct ChildIndexDeleter {
    void operator()(ChildIndex* index) const;
};

struct Window {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    int id = 0;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    HINSTANCE instance = nullptr;
    std::wstring text;
    RECT rect{}; // parent's client coordinates for a child, screen coordinates otherwise
    LONG_PTR userData = 0;
    HFONT font = nullptr;
    ScrollBarState horizontalBar, verticalBar;
    std::unique_ptr<ControlData> control;
    Surface surface; // the pixels of the part of the client area that can be seen
    RECT kept{};     // that part, client coordinates
    // Creation order: later ones lie on top. A child is appended as it is created (its handle
    // is new) and removed as it is destroyed; the hit test's index relies on that.
    std::vector<HWND> children;
    std::unique_ptr<ChildIndex, ChildIndexDeleter> childIndex; // made by a hit test
    HWND lastFocus = nullptr; // focus to give back when the window is activated again
    bool paintPending = false;
    bool erasePending = false;
    RECT update{};           // client coordinates; empty when nothing waits to be painted
    bool destroying = false; // WM_DESTROY sent or being sent
    bool destroyed = false;  // gone; kept only while a procedure of it runs
    int procedureDepth = 0;

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

// Windows and menus share one space of small handle numbers.
uintptr_t newHandleNumber();

// The window of a handle, also while it is being destroyed; null once it is destroyed.
Window* liveWindow(HWND hwnd);
// The window object of a handle while it still exists in memory (destroyed ones included).
Window* anyWindow(HWND hwnd);
// Every window object in creation order.
std::vector<Window*> allWindows();
// A window's request for WM_PAINT (its paintPending) is made and ended only through these.
void requestPaint(Window* window);
void endPaintRequest(Window* window);
// The first window of the thread, in creation order (hwnd alone when given), whose paint
// request is answered now: visible and not being destroyed. Null when there is none.
Window* nextPaintRequest(DWORD thread, HWND hwnd);
// The windows that the message scans (paint requests, the pointer's tool tips) have looked at
// since the process began: a test bounds the work of a message with it.
void countExamined();
long long windowsExamined();
// The topmost visible child of `parent` whose rectangle holds `point` (the parent's client
// coordinates); null when none does. A parent of many children finds it through an index of
// where they lie, made again after they change, so that it looks at the children near the
// point only.
HWND childAt(Window& parent, POINT point);
// A child's rectangle changed: its parent's index is made again.
void childMoved(const Window& child);
// The windows that hit tests have looked at since the process began: a test bounds the work
// of a pointer's message with it.
void countHitTested();
long long windowsHitTested();
std::vector<HWND> topLevelWindows();

// Calls a procedure for a window, keeping the window object alive until it returns.
LRESULT callProcedure(Window* window, WNDPROC procedure, UINT message, WPARAM wParam,
                      LPARAM lParam);

std::shared_ptr<WindowClass> findClass(std::wstring_view name);
void registerBuiltInClass(const WindowClass& windowClass);
bool equalNoCase(std::wstring_view a, std::wstring_view b);
// Copies a text into a caller's buffer of `room` characters, the terminator included, cut
// to fit; returns the characters copied. Without a buffer or room nothing is written.
size_t copyText(std::wstring_view text, wchar_t* buffer, size_t room);

// Whether a point lies in a rectangle (left and top edges in, right and bottom out).
// A rectangle with no area: nothing lies inside it.
inline bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND topLevelOf(HWND hwnd);
void activateWindow(HWND hwnd);
// The top-level window lost the activation: another of the program's windows became active,
// or the window system gave the keyboard to another program. As when a window is no longer in
// front on Windows, a menu open in it closes, and a press that one of its windows follows
// ends: a dropped list closes, a held button or scroll bar is let go. The keys typed next go
// where the keyboard went.
void lostActivation(HWND hwnd);
// The window manager minimized a top-level window (iconified it) or brought it back: while
// minimized it holds no keyboard focus, and the activation it held goes to the next window
// that is shown. Brought back, it takes the activation when the window system gives it the
// keyboard.
void setMinimized(HWND hwnd, bool minimized);
// Queues a key of the input (input.h): a system key when it is Alt or F10 or Alt is held.
// `found`: the key was found down or up in the display's state (keyFoundInput).
void postKeyInput(int virtualKey, bool down, wchar_t character, bool found);
// Whether the Alt key taken last (WM_SYSKEYUP of VK_MENU) was pressed and released with no
// other key or mouse button between, which opens the menu bar.
bool altReleasedAlone();
// The frame and caption around a window, and everything around its client area (frame,
// caption, client edge, menu bar, scroll bars), as insets from the window rectangle.
RECT frameInsets(const Window& window);
RECT clientInsets(const Window& window);
POINT clientOrigin(const Window& window); // in screen coordinates
// Where the frame parts of a window lie, in window coordinates (empty when absent).
struct FrameLayout {
    RECT menuBar{};
    RECT verticalBar{};
    RECT horizontalBar{};
    RECT client{};
};
FrameLayout frameLayout(const Window& window);
// A resized window's height passes through its control's fitHeight.
void setWindowRect(Window& window, RECT rect, bool resized);
// The rectangle of a window at (x, y) of that size, held within maxWindowSide: a place either
// way, a size from 0.
RECT boundedRect(long long x, long long y, long long width, long long height);
void setCursor(POINT point);

// Built-in controls, and the drawing services they paint with.
void ensureControlClasses();
void installPainting();
void registerTooltipClass();
// The WM_COMMAND notification a control sends to its parent.
void notifyParent(HWND control, WORD code);
// Messages every built-in control answers alike (its font); true when handled.
bool commonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The state of a built-in control, created with its window.
template <typename T> T* controlData(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w == nullptr ? nullptr : dynamic_cast<T*>(w->control.get());
}
template <typename T> T* createControlData(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return nullptr;
    w->control = std::make_unique<T>();
    return static_cast<T*>(w->control.get());
}
// Line height of list and combo box items, and the height of a combo box's field.
inline constexpr int kItemHeight = 16;
inline constexpr int kFieldHeight = kItemHeight + 6;
// The lines of a list box or a combo box and the one selected (-1 for none). The answers are
// those of the LB_ and CB_ messages, whose error value is -1 for both.
struct ItemList {
    // A list that drops its first line as it takes a new one (a window that keeps the latest
    // lines) costs no more than one that only grows.
    std::deque<std::wstring> items;
    int selection = -1;

    // Appends a line; its position.
    LRESULT add(LPARAM text);
    // Removes a line; the number of lines left, or -1.
    LRESULT erase(WPARAM at);
    // Copies a line and its terminator to `buffer`; its length, or -1.
    LRESULT copy(WPARAM index, LPARAM buffer) const;
    // The line equal to `text` (letter case ignored), searching on from after `start`; -1 when
    // none is.
    LRESULT findExact(WPARAM start, LPARAM text) const;
};
// Paints the lines of a list from line `top` down, `indent` pixels in, in the context's
// colours and in `font` (already selected); the line `marked` is highlighted.
void paintItemLines(HDC dc, const ItemList& list, int top, int marked, int indent,
                    const RECT& client, HFONT font);

// The state of a window's own bar (SB_HORZ, SB_VERT) or of a scroll bar control (SB_CTL).
ScrollBarState* scrollBarOf(HWND hwnd, int bar);

// Menus attached to windows.
void destroyMenuTree(HMENU menu);
HMENU createSystemMenu();
bool closeAllowed(const Window& window);

// A window's client pixels, sized to its client area now (null for no window).
Surface* clientPixels(HWND hwnd);
// A window's client pixels go: an OpenGL rendering context that draws for them lets go of the
// window (opengl.cpp).
void openGlSurfaceGone(HWND hwnd);

// The queue of the calling thread.
void postInput(const MSG& msg);
// Nothing is queued: ask the observer for input, or wait for the display, or fail.
void waitForInput(const std::wstring& waitingFor);
// Forgets every window, menu and queued message of the process, without messages.
void resetWindows();
void resetQueue();
void resetMenus();
void resetDialogs();
void resetLibraries();

// The scripted answers to the open dialogs (the latest unanswered one); false with the reason.
bool answerMessageBox(int button, std::wstring* error);
bool answerFileDialog(const std::wstring* path, std::wstring* error);
std::wstring describeOpenDialogs();
// The window that takes a person's input in place of a disabled top-level window: the open
// dialog that holds it (on to the innermost dialog that takes input), else a visible window
// that it owns and that takes input; null when there is none.
HWND windowHolding(HWND disabled);

} // namespace win::detail
