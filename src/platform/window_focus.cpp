// The keyboard focus, the active window and the mouse capture.
#include "platform/window.h"

#include "platform/menu_internal.h"
#include "platform/presenter.h"
#include "platform/window_table.h"

namespace win {

namespace detail {

namespace {

// The active window becomes hwnd (null: none); the window that was active loses the
// activation.
void setActive(HWND hwnd) {
    const HWND previous = table().active;
    table().active = hwnd;
    if (previous != nullptr && previous != hwnd) lostActivation(previous);
}

} // namespace

void lostActivation(HWND hwnd) {
    closeMenuOf(hwnd);
    const HWND capture = GetCapture();
    if (capture != nullptr && isWithin(capture, hwnd)) ReleaseCapture();
}

// The most recently active window that can take activation again, other than `except`: a
// minimized window stays as it is, as on Windows, where the next window that is shown takes
// the activation.
void activateNext(HWND except) {
    auto& order = table().activation;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = liveWindow(*it);
        if (*it != except && w != nullptr && !w->destroying && (w->style & WS_VISIBLE) &&
            !(w->style & (WS_DISABLED | WS_MINIMIZE))) {
            activateWindow(*it);
            return;
        }
    }
    setActive(nullptr);
}

void activateWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return;
    bringToTop(hwnd);
    removeHandle(table().activation, hwnd);
    table().activation.push_back(hwnd);
    setActive(hwnd);
    presenter().windowChanged(hwnd);
    // A minimized window may be active, but none of its windows has the keyboard focus: its
    // keys come to it as system keys (input.h), which press nothing in it.
    if (w->style & WS_MINIMIZE) {
        if (table().focus != nullptr) SetFocus(nullptr);
        return;
    }
    // The focus goes back where it was when the window was last active.
    HWND focus = table().focus;
    if (focus != nullptr && topLevelOf(focus) == hwnd) return;
    HWND target = w->lastFocus;
    Window* t = liveWindow(target);
    if (t == nullptr || t->destroying || topLevelOf(target) != hwnd) target = hwnd;
    SetFocus(target);
}

void setMinimized(HWND hwnd, bool minimized) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying || w->isChild() ||
        ((w->style & WS_MINIMIZE) != 0) == minimized)
        return;
    if (!minimized) {
        w->style &= ~WS_MINIMIZE;
        return;
    }
    w->style |= WS_MINIMIZE;
    auto& t = table();
    if (t.focus != nullptr && isWithin(t.focus, hwnd)) SetFocus(nullptr);
    if (t.active == hwnd) activateNext(hwnd);
}

} // namespace detail

BOOL IsIconic(HWND hwnd) {
    detail::Window* w = detail::liveWindow(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

HWND SetFocus(HWND hwnd) {
    auto& t = detail::table();
    HWND previous = t.focus;
    if (hwnd == nullptr) {
        t.focus = nullptr;
        if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return nullptr;
    if (previous == hwnd) return previous;
    HWND top = detail::topLevelOf(hwnd);
    if (t.active != top) {
        detail::setActive(top);
        detail::bringToTop(top);
        detail::removeHandle(t.activation, top);
        t.activation.push_back(top);
    }
    if (Window* topWindow = liveWindow(top)) topWindow->lastFocus = hwnd;
    t.focus = hwnd;
    if (previous != nullptr && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (t.focus == hwnd && IsWindow(hwnd))
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    return detail::table().focus;
}

BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::activateWindow(detail::topLevelOf(hwnd));
    return TRUE;
}

HWND GetActiveWindow() {
    return detail::table().active;
}

HWND SetCapture(HWND hwnd) {
    auto& t = detail::table();
    HWND previous = t.capture;
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return previous;
    t.capture = hwnd;
    if (previous != nullptr && previous != hwnd && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    auto& t = detail::table();
    HWND previous = t.capture;
    t.capture = nullptr;
    if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND capture = detail::table().capture;
    return IsWindow(capture) ? capture : nullptr;
}

} // namespace win
