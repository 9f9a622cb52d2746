// "scrollbar" controls and the scroll bars of windows. The keys of a focused scroll bar
// control, and presses on its arrows, track and thumb, send its parent WM_HSCROLL or
// WM_VSCROLL requests (lParam the control), then SB_ENDSCROLL; the parent moves the thumb.
#include "platform/controls.h"

#include "platform/control_drawing.h"
#include "platform/presenter.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace win {

namespace detail {

namespace {

// Stores the range and position of scroll bars, and turns keys and presses on a bar control into
// requests to its parent. scrollBarOf finds the state of a window's own bars or of a control, and
// the four public functions all work through it. A key only sends a request; the stored position
// changes when the program answers with SetScrollPos or SetScrollRange. scrolledPosition does the
// arithmetic for a window that scrolls itself, as the list box does. A control's state exists from
// WM_NCCREATE on.
struct ScrollBarData : ControlData {
    ScrollBarState bar{0, 0, 0};
};

// Left and Up share a code because the message sent, WM_HSCROLL or WM_VSCROLL, tells the
// direction. No request is -1, as 0 is SB_LINEUP, so callers test for >= 0.
int requestForKey(WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

void redraw(HWND hwnd, int bar) {
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, FALSE);
    else if (IsWindow(hwnd))
        presenter().windowPainted(topLevelOf(hwnd)); // the window's own bars are frame parts
}

void request(HWND hwnd, int code) {
    HWND parent = GetParent(hwnd);
    UINT message = (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // The position word is 0, since no thumb code is sent from here. The handle in lParam lets the
    // parent tell a control from its own bars.
    SendMessageW(parent, message, MAKEWPARAM(static_cast<WORD>(code), 0),
                 reinterpret_cast<LPARAM>(hwnd));
}

// Takes a range given backwards too, as std::clamp needs its bounds in order: for 100..0 a
// position of 120 becomes 100.
int clampToRange(const ScrollBarState& bar, int pos) {
    return std::clamp(pos, std::min(bar.min, bar.max), std::max(bar.min, bar.max));
}

} // namespace

// Works out where a request leads without storing it. At 5 in a range of 0..6 with a page of 4,
// SB_PAGEDOWN gives 9, clamped to 6. Codes that ask for no movement give an empty result.
std::optional<int> scrolledPosition(const ScrollBarState& bar, WPARAM request, int at, int line,
                                    int page) {
    switch (LOWORD(request)) {
    case SB_LINEUP:
        at -= line;
        break;
    case SB_LINEDOWN:
        at += line;
        break;
    case SB_PAGEUP:
        at -= page;
        break;
    case SB_PAGEDOWN:
        at += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb's position travels in 16 bits, so a request can carry 0 to 65535.
        at = HIWORD(request);
        break;
    case SB_TOP:
        at = bar.min;
        break;
    case SB_BOTTOM:
        at = bar.max;
        break;
    default:
        return std::nullopt;
    }
    // The inner maximum keeps the bounds in order; a range whose end lies below its start yields
    // the start.
    return std::clamp(at, bar.min, std::max(bar.min, bar.max));
}

LRESULT scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_NCCREATE:
        createControlData<ScrollBarData>(hwnd);
        break;
    case WM_PAINT:
        if (auto* data = controlData<ScrollBarData>(hwnd)) {
            ControlPainter painter(hwnd);
            if (painter.dc() != nullptr)
                drawScrollBar(painter.dc(), painter.client(),
                              (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0, data->bar,
                              painter.enabled(), pressedScrollPart(hwnd, SB_CTL),
                              shownScrollPosition(hwnd, SB_CTL));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Handlers run by SetFocus may have destroyed the control.
        if (IsWindow(hwnd))
            trackScrollBar(hwnd, SB_CTL, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        if (int code = requestForKey(wParam); code >= 0) request(hwnd, code);
        return 0;
    case WM_KEYUP:
        // Only keys that sent a request on the way down end it on release.
        if (requestForKey(wParam) >= 0) request(hwnd, SB_ENDSCROLL);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The pointer leads into the window's own data, so it must not be kept beyond the window's life.
ScrollBarState* scrollBarOf(HWND hwnd, int bar) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return nullptr;
    switch (bar) {
    case SB_HORZ:
        return &w->horizontalBar;
    case SB_VERT:
        return &w->verticalBar;
    case SB_CTL:
        // The cast gives null for a window whose data is of another kind, so SB_CTL on a list box
        // finds no bar.
        if (auto* data = dynamic_cast<ScrollBarData*>(w->control.get())) return &data->bar;
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace detail

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    detail::ScrollBarState* state = detail::scrollBarOf(hwnd, bar);
    if (state == nullptr) return FALSE;
    state->min = minPos;
    state->max = maxPos;
    // A narrower range pulls the position along: 80 becomes 50 in 0..50.
    state->pos = detail::clampToRange(*state, state->pos);
    if (redraw) detail::redraw(hwnd, bar);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    detail::ScrollBarState* state = detail::scrollBarOf(hwnd, bar);
    if (state == nullptr) return FALSE;
    if (minPos != nullptr) *minPos = state->min;
    if (maxPos != nullptr) *maxPos = state->max;
    return TRUE;
}

// A result of 0 can mean a previous position of 0 or that there is no such bar.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    detail::ScrollBarState* state = detail::scrollBarOf(hwnd, bar);
    if (state == nullptr) return 0;
    int previous = state->pos;
    state->pos = detail::clampToRange(*state, pos);
    if (redraw) detail::redraw(hwnd, bar);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    detail::ScrollBarState* state = detail::scrollBarOf(hwnd, bar);
    return state == nullptr ? 0 : state->pos;
}

} // namespace win
