// Where windows are and whether they show: the frame and client insets, showing and
// enabling, moving and sizing, coordinates, and the window under a point.
#include "platform/window.h"

#include "platform/metrics.h"
#include "platform/presenter.h"
#include "platform/window_table.h"

#include <algorithm>
#include <utility>

namespace win {

namespace detail {

// A captioned top-level window comes on the screen whole when it is shown: no larger than the
// screen and moved onto it, so that its caption and its buttons are within reach (a window
// placed for a larger screen, or beside another window, could otherwise lie partly outside).
void keepOnScreen(Window* w) {
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared: a test
    // for any bit would also accept a window with just a border.
    if (w->isChild() || (w->style & WS_CAPTION) != WS_CAPTION) return;
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const RECT& r = w->rect;
    // The size is cut first, so that the upper limits given to clamp below cannot fall under 0. On
    // a screen 1024 wide, a window 300 wide at 900 moves to 724, and one 1200 wide becomes 1024
    // wide at 0.
    const LONG width = std::min(r.right - r.left, screenWidth);
    const LONG height = std::min(r.bottom - r.top, screenHeight);
    const LONG left = std::clamp(r.left, LONG{0}, screenWidth - width);
    const LONG top = std::clamp(r.top, LONG{0}, screenHeight - height);
    if (left != r.left || top != r.top || width != r.right - r.left || height != r.bottom - r.top)
        SetWindowPos(w->handle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The result holds four thicknesses, not a rectangle. Just one frame style counts, in the order
// thick, dialog, border, and a full caption adds its height to the top.
RECT frameInsets(const Window& window) {
    int frameX = 0, frameY = 0;
    if (window.style & WS_THICKFRAME) {
        frameX = GetSystemMetrics(SM_CXFRAME);
        frameY = GetSystemMetrics(SM_CYFRAME);
    } else if (window.style & WS_DLGFRAME) {
        frameX = GetSystemMetrics(SM_CXFIXEDFRAME);
        frameY = GetSystemMetrics(SM_CYFIXEDFRAME);
    } else if (window.style & WS_BORDER) {
        frameX = GetSystemMetrics(SM_CXBORDER);
        frameY = GetSystemMetrics(SM_CYBORDER);
    }
    RECT insets{frameX, frameY, frameX, frameY};
    if ((window.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

// Adds up the same parts that frameLayout lays out, so a change to one needs the same change in
// the other. A child window's menu value is left out, since Windows uses it there as the control's
// identifier.
RECT clientInsets(const Window& window) {
    RECT insets = frameInsets(window);
    if (window.exStyle & WS_EX_CLIENTEDGE) {
        insets.left += 2;
        insets.top += 2;
        insets.right += 2;
        insets.bottom += 2;
    }
    if (!window.isChild() && window.menu != nullptr) insets.top += GetSystemMetrics(SM_CYMENU);
    if (window.style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (window.style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// A child's rectangle is relative to its parent's client area, so the origins are added up through
// the parents until a top-level window, whose rectangle is already in screen coordinates. A child
// at (10, 20) without insets, in a parent whose client area starts at (104, 130), has its origin
// at (114, 150).
POINT clientOrigin(const Window& window) {
    RECT insets = clientInsets(window);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (window.isChild())
        if (Window* parent = anyWindow(window.parent)) {
            POINT p = clientOrigin(*parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    return origin;
}

// The bounded size is added to the bounded corner, so pulling the corner back into range does not
// alter the width or height.
RECT boundedRect(long long x, long long y, long long width, long long height) {
    const LONG left = boundedPosition(x), top = boundedPosition(y);
    return {left, top, left + boundedSize(width), top + boundedSize(height)};
}

// On a resize a control may settle on another height than the one asked for, and the bottom edge
// follows it: if 100 is asked for at top 10 and fitHeight answers 21, the bottom becomes 31.
// Callers must therefore read window.rect afterwards and not rely on the rectangle they passed.
void setWindowRect(Window& window, RECT rect, bool resized) {
    int height = rect.bottom - rect.top;
    if (window.control && resized) height = window.control->fitHeight(height);
    rect.bottom = rect.top + height;
    const bool changed = rect.left != window.rect.left || rect.top != window.rect.top ||
                         rect.right != window.rect.right || rect.bottom != window.rect.bottom;
    // Stored before childMoved runs, so that the call finds the new position in the window.
    window.rect = rect;
    if (changed) childMoved(window);
}

void setCursor(POINT point) {
    table().cursor = point;
}

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

// The result tells whether the window was visible before, not whether the call succeeded.
// KeepAlive holds the window because the messages sent on the way can run program code that
// destroys it.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::KeepAlive keep(w);
    auto& t = detail::table();
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        // The bit is cleared before the focus leaves, so a WM_KILLFOCUS handler already finds the
        // window hidden.
        w->style &= ~WS_VISIBLE;
        if (t.focus != nullptr && detail::isWithin(t.focus, hwnd)) SetFocus(nullptr);
        if (!w->isChild()) {
            presenter().windowChanged(hwnd);
            if (t.active == hwnd) detail::activateNext(hwnd);
        }
        return TRUE;
    }
    if (!wasVisible) {
        // The position is corrected while the window still counts as hidden, so it does not become
        // visible at the old place first.
        detail::keepOnScreen(w);
        w->style |= WS_VISIBLE;
        detail::invalidateTree(w, true);
    }
    if (!w->isChild()) {
        // These two commands raise the window without activating it. In the other branch
        // activateWindow does the raising and tells the presenter itself.
        if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE) {
            detail::bringToTop(hwnd);
            presenter().windowChanged(hwnd);
        } else {
            detail::activateWindow(hwnd);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

// A child shows only if it and each parent up to the top-level window have WS_VISIBLE. The walk
// ends at the top-level window, so whatever its own parent field holds has no influence. A null
// handle gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr;) {
        Window* w = liveWindow(h);
        if (w == nullptr || !(w->style & WS_VISIBLE)) return FALSE;
        h = w->isChild() ? w->parent : nullptr;
    }
    return hwnd != nullptr;
}

// Returns whether the window was disabled before the call, so FALSE can also mean that it was
// already enabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND focus = detail::table().focus;
        if (focus != nullptr && detail::isWithin(focus, hwnd)) SetFocus(nullptr);
    }
    // Equal values mean that nothing changed: disabling a disabled window compares true with true
    // and returns without a repaint.
    if (wasDisabled == !enable) return wasDisabled;
    detail::invalidateTree(w, true);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    // Only the window's own bit is looked at; a disabled parent does not count.
    return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint; // a moved window is always painted again
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The new rectangle is stored first, then the stacking order, visibility and activation follow,
// and WM_MOVE and WM_SIZE go out last, so their handlers find the window in its new state.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::KeepAlive keep(w);
    RECT r = w->rect;
    int oldWidth = r.right - r.left, oldHeight = r.bottom - r.top;
    const LONG oldLeft = r.left, oldTop = r.top;
    // Each flag leaves its part of the rectangle alone, and the second step builds on the corner
    // set by the first. Moving a 100 by 50 window to (50, 40) with SWP_NOSIZE gives (50, 40, 150,
    // 90).
    if (!(flags & SWP_NOMOVE)) r = detail::boundedRect(x, y, oldWidth, oldHeight);
    if (!(flags & SWP_NOSIZE)) r = detail::boundedRect(r.left, r.top, cx, cy);
    detail::setWindowRect(*w, r, !(flags & SWP_NOSIZE));
    // Compared with the stored rectangle and not with the request, because a control may have kept
    // its height. In that case no WM_SIZE is sent for it.
    bool resized =
        w->rect.right - w->rect.left != oldWidth || w->rect.bottom - w->rect.top != oldHeight;
    bool moved = w->rect.left != oldLeft || w->rect.top != oldTop;
    bool topLevel = !w->isChild();
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (topLevel && insertAfter != HWND_BOTTOM) detail::bringToTop(hwnd);
    }
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // The style is read again here, so a window that SWP_SHOWWINDOW has just made visible is
    // included and a hidden one is not activated.
    if (topLevel && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE))
        detail::activateWindow(hwnd);
    if (moved) {
        // Where the client area now lies: on the screen, or in the parent's client area.
        const RECT insets = detail::clientInsets(*w);
        // Each coordinate travels in 16 bits, so a left edge of -8 arrives as 0xFFF8 and the
        // receiver must read it as a signed value.
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(w->rect.left + insets.left),
                                static_cast<WORD>(w->rect.top + insets.top)));
    }
    if ((moved || resized) && detail::table().paint.windowMoved != nullptr)
        detail::table().paint.windowMoved(hwnd);
    if (resized) {
        detail::invalidateTree(w, true);
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (topLevel) presenter().windowChanged(hwnd);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = w->rect;
    if (w->isChild())
        if (Window* parent = anyWindow(w->parent)) {
            POINT origin = detail::clientOrigin(*parent);
            *rect = {rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                     rect->bottom + origin.y};
        }
    return TRUE;
}

// Runs clientInsets on a temporary window that has only the styles and a menu mark; the 1 just has
// to be non-null and is not used as a handle. The rectangle grows outwards: (0, 0, 300, 200) with
// insets 4, 23, 4, 4 becomes (-4, -23, 304, 204).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    detail::Window model;
    model.style = style;
    model.exStyle = exStyle;
    model.menu = menu ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(1)) : nullptr;
    const RECT insets = detail::clientInsets(model);
    *rect = {rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
             rect->bottom + insets.bottom};
    return TRUE;
}

// The client area starts at (0, 0), so right and bottom are its width and height. A window smaller
// than its insets gets 0 and not a negative size: 10 wide with 24 of insets gives 0.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    RECT insets = detail::clientInsets(*w);
    int width = w->rect.right - w->rect.left - insets.left - insets.right;
    int height = w->rect.bottom - w->rect.top - insets.top - insets.bottom;
    *rect = {0, 0, std::max(width, 0), std::max(height, 0)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = detail::clientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = detail::clientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

namespace {

// The innermost visible descendant of a window under a point (screen coordinates).
HWND deepestAt(HWND hwnd, POINT point) {
    // Goes down one level per round, converting the screen point to the current window's client
    // coordinates for childAt, until no child lies under it. The starting handle must be a live
    // window, since it is not checked here; WindowFromPoint does that first.
    for (;;) {
        Window* w = liveWindow(hwnd);
        const POINT origin = detail::clientOrigin(*w);
        const HWND child = detail::childAt(*w, {point.x - origin.x, point.y - origin.y});
        if (child == nullptr) return hwnd;
        hwnd = child;
    }
}

} // namespace

HWND WindowFromPoint(POINT point) {
    const auto& order = detail::table().zOrder;
    // The first pass takes only topmost windows and the second only the others, so a topmost
    // window wins wherever it stands in zOrder. The list is read from its end because the
    // frontmost window comes last.
    for (int topmost = 1; topmost >= 0; --topmost)
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            detail::countHitTested();
            Window* w = liveWindow(*it);
            if (w == nullptr || !(w->style & WS_VISIBLE) ||
                ((w->exStyle & WS_EX_TOPMOST) != 0) != (topmost == 1) ||
                !detail::inside(w->rect, point))
                continue;
            return deepestAt(*it, point);
        }
    return nullptr;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    *point = detail::table().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // The position is recorded before the presenter is asked to move the pointer, so GetCursorPos
    // gives the new point straight away.
    detail::setCursor({x, y});
    presenter().moveCursor({x, y});
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = std::exchange(detail::table().cursorShape, cursor);
    // The presenter hears only of a real change, so setting the same cursor repeatedly, as on each
    // mouse move, costs no call to it.
    if (cursor != previous) presenter().cursorShapeChanged(cursor);
    return previous;
}

} // namespace win
