// "listbox": a list of lines, one selected (none with LBS_NOSEL). A person's selection sends
// LBN_SELCHANGE when the list has LBS_NOTIFY, and a double-click on a line LBN_DBLCLK after
// it; LB_SETCURSEL sends nothing. The scroll bars it
// was created with show while the lines overflow (always, disabled when they do not, with
// LBS_DISABLENOSCROLL); the list follows its own bars and the wheel.
#include "platform/controls.h"

#include "platform/control_drawing.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win::detail {

namespace {

// Keeps a list's lines, selection and scroll offsets in one record per window, and paints from it.
// listBoxProc creates the record at WM_NCCREATE, handles painting and its own bars itself, then
// offers the message to listRequest and listInput; an empty optional means the message was not
// taken, and it ends at DefWindowProcW. The offsets top (in lines) and left (in pixels) are the
// source of truth. updateBars clamps them and copies them to the window's bars, so code that
// changes the lines, the offsets or the extent has to call it afterwards.
struct ListBoxData : ControlData, ItemList {
    int top = 0;
    int extent = 0;
    int left = 0; // pixels scrolled out to the left
    bool focused = false;
    // Remembered here because updateBars sets and clears WS_VSCROLL and WS_HSCROLL in the window's
    // style, which therefore stops telling which bars were asked for.
    bool vertical = false, horizontal = false; // the bars it was created with
};

// Counts whole rows only: a client two and a half items high gives 2. The minimum of 1 keeps
// showItem and the paging sums sensible in a window lower than one line.
int visibleRows(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(client.bottom) / kItemHeight);
}

// Shows or hides the bars for the lines there are, and sets their ranges and positions.
void updateBars(HWND hwnd, ListBoxData* data) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return;
    const bool always = (w->style & LBS_DISABLENOSCROLL) != 0;
    const int count = static_cast<int>(data->items.size());
    // Showing one bar narrows the room for the other: settle in two rounds.
    for (int round = 0; round < 2; ++round) {
        // Read anew in each round, since the style set in the round before can have changed the
        // client area.
        RECT client;
        GetClientRect(hwnd, &client);
        // Lines that exactly fill the height need no bar.
        const bool needV = count * kItemHeight > client.bottom;
        const bool needH = data->extent > client.right;
        const DWORD wanted = (data->vertical && (needV || always) ? WS_VSCROLL : 0) |
                             (data->horizontal && (needH || always) ? WS_HSCROLL : 0);
        // Stopping when the style already fits also keeps a repaint from asking for another one,
        // as paintList calls this function each time.
        if ((w->style & (WS_VSCROLL | WS_HSCROLL)) == wanted) break;
        w->style = (w->style & ~(WS_VSCROLL | WS_HSCROLL)) | wanted;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    RECT client;
    GetClientRect(hwnd, &client);
    const int rows = visibleRows(hwnd);
    // The last page stays full: with 10 lines and 4 rows top is at most 6, and with fewer lines
    // than rows it is 0.
    data->top = std::clamp(data->top, 0, std::max(0, count - rows));
    data->left =
        std::clamp(data->left, 0, std::max(0, data->extent - static_cast<int>(client.right)));
    // The maximum is the last scroll position, not the last line, and 0 means there is nothing to
    // scroll. It is set even when no bar is shown, so the wheel also works in a list created
    // without one.
    w->verticalBar = {0, std::max(0, count - rows), data->top};
    w->horizontalBar = {0, std::max(0, data->extent - static_cast<int>(client.right)), data->left};
}

// The caller passes both offsets and repeats the one that stays. updateBars must come after the
// assignments, because it clamps them and moves the thumbs.
void scrollTo(HWND hwnd, ListBoxData* data, int top, int left) {
    if (top == data->top && left == data->left) return;
    data->top = top;
    data->left = left;
    updateBars(hwnd, data);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A scroll request from one of the list's own bars.
void scrollRequest(HWND hwnd, ListBoxData* data, bool vertical, WPARAM request) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Vertical steps are counted in lines and horizontal ones in pixels, matching the units of top
    // and left.
    const int page = vertical ? visibleRows(hwnd) : std::max(1, static_cast<int>(client.right));
    const int line = vertical ? 1 : 8;
    const ScrollBarState& bar =
        vertical ? liveWindow(hwnd)->verticalBar : liveWindow(hwnd)->horizontalBar;
    const std::optional<int> at =
        scrolledPosition(bar, request, vertical ? data->top : data->left, line, page);
    // Requests that name no position, such as SB_ENDSCROLL, leave the list where it is.
    if (!at) return;
    if (vertical)
        scrollTo(hwnd, data, *at, data->left);
    else
        scrollTo(hwnd, data, data->top, *at);
}

void paintList(HWND hwnd, ListBoxData* data) {
    // Done before the painter is made, because it may change the bars and with them the client
    // area, and it settles the offsets used below.
    updateBars(hwnd, data);
    ControlPainter painter(hwnd);
    HDC dc = painter.dc();
    if (dc == nullptr) return;
    painter.fillBackground();
    const RECT& client = painter.client();
    const bool noSelection = (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOSEL) != 0;
    if (!painter.enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // A selection of -1 matches no line. The text starts 2 pixels in, less what is scrolled out:
    // with left at 30 it starts at -28.
    paintItemLines(dc, *data, data->top, noSelection ? -1 : data->selection, 2 - data->left, client,
                   controlFont(hwnd));
    // The focus is on the selected line, or on the first while none is selected.
    const int focus = std::max(data->selection, 0);
    const int y = (focus - data->top) * kItemHeight;
    // In an empty list focus is 0 and fails the test against the size, so no rectangle is drawn. A
    // focused line scrolled out above or below is skipped too.
    if (data->focused && !noSelection && focus >= data->top &&
        focus < static_cast<int>(data->items.size()) && y < client.bottom) {
        const RECT row{0, y, client.right, y + kItemHeight};
        DrawFocusRect(dc, &row);
    }
}

void showItem(HWND hwnd, ListBoxData* data, int index) {
    int rows = visibleRows(hwnd);
    if (index < data->top) data->top = index;
    if (index >= data->top + rows) data->top = index - rows + 1;
    updateBars(hwnd, data);
}

// An index outside the list or equal to the selection does nothing, so clicking the selected line
// again sends no LBN_SELCHANGE. The parent is told last, when a query for the selection already
// gives the new line.
void userSelect(HWND hwnd, ListBoxData* data, int index) {
    if (index < 0 || index >= static_cast<int>(data->items.size()) || index == data->selection)
        return;
    data->selection = index;
    showItem(hwnd, data, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
}

// The program's requests: the items, the selection and the scrolling, changed or read
// without a notification.
std::optional<LRESULT> listRequest(HWND hwnd, ListBoxData* data, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    const int count = static_cast<int>(data->items.size());
    switch (message) {
    case LB_ADDSTRING: {
        const LRESULT at = data->add(lParam);
        updateBars(hwnd, data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LB_DELETESTRING: {
        const LRESULT left = data->erase(wParam);
        if (left == LB_ERR) return LB_ERR;
        // Keeps top on a line that still exists: with 3 lines left it is at most 2, with none it
        // is 0. updateBars may lower it further to fill the last page.
        data->top = std::clamp(data->top, 0, std::max(static_cast<int>(left) - 1, 0));
        updateBars(hwnd, data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return left;
    }
    // The extent is kept, so the horizontal range survives emptying the list.
    case LB_RESETCONTENT:
        data->items.clear();
        data->selection = -1;
        data->top = 0;
        data->left = 0;
        updateBars(hwnd, data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETCURSEL: {
        int index = static_cast<int>(wParam);
        // Clearing the selection answers LB_ERR although it succeeded; the same answer for any
        // other index outside the list means nothing was changed.
        if (index == -1) {
            data->selection = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return LB_ERR;
        }
        if (index < 0 || index >= count) return LB_ERR;
        data->selection = index;
        showItem(hwnd, data, index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case LB_GETCURSEL:
        return data->selection;
    case LB_GETTEXT:
        return data->copy(wParam, lParam);
    case LB_GETCOUNT:
        return count;
    case LB_GETTOPINDEX:
        return data->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list.
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= std::max(count, 1))
            return LB_ERR;
        // updateBars may lower this: with 10 lines and 4 rows a request for 9 ends at 6, and the
        // answer is still 0.
        data->top = static_cast<int>(wParam);
        updateBars(hwnd, data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETHORIZONTALEXTENT:
        // The width in pixels is whatever the program states; it is not measured from the lines.
        // While it is 0 the list does not scroll sideways.
        data->extent = static_cast<int>(wParam);
        updateBars(hwnd, data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return data->extent;
    case LB_GETITEMHEIGHT:
        return kItemHeight;
    case LB_FINDSTRINGEXACT:
        return data->findExact(wParam, lParam);
    default:
        break;
    }
    return std::nullopt;
}

// A person's input: the wheel, the focus, clicks and keys; a choice notifies the parent.
std::optional<LRESULT> listInput(HWND hwnd, ListBoxData* data, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
    const int count = static_cast<int>(data->items.size());
    const bool noSelection = (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOSEL) != 0;
    switch (message) {
    case WM_MOUSEWHEEL: {
        // Over the list the wheel scrolls it; elsewhere it goes on to the parent.
        POINT cursor;
        GetCursorPos(&cursor);
        RECT r;
        GetWindowRect(hwnd, &r);
        // Both the pointer and the window rectangle are in screen coordinates. A list with nothing
        // to scroll lets the wheel message pass on as well.
        if (!inside(r, cursor) || liveWindow(hwnd)->verticalBar.max <= 0) break;
        // Three lines a notch, with the sign turned because a positive delta means up: a delta of
        // 120 gives -3, and -240 gives 6.
        const int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
        scrollTo(hwnd, data, std::clamp(data->top + steps, 0, liveWindow(hwnd)->verticalBar.max),
                 data->left);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        data->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // SetFocus sends messages whose handlers may destroy this window, so the record is fetched
        // again before use.
        if ((data = controlData<ListBoxData>(hwnd)) == nullptr || noSelection) return 0;
        // A negative y needs its own case, since integer division would round a small one to 0 and
        // hit the top line. userSelect rejects the -1.
        const int line =
            GET_Y_LPARAM(lParam) >= 0 ? data->top + GET_Y_LPARAM(lParam) / kItemHeight : -1;
        userSelect(hwnd, data, line);
        // The second press of a double-click on a line tells the parent, after the selection.
        if (message == WM_LBUTTONDBLCLK && line >= 0 &&
            line < static_cast<int>(data->items.size()) &&
            (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOTIFY))
            notifyParent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        if (noSelection || count == 0) return 0;
        int index = data->selection;
        switch (wParam) {
        case VK_UP:
            // With no selection the index is -1, and both Up and Down then choose the first line.
            index = std::max(index - 1, 0);
            break;
        case VK_DOWN:
            index = std::min(index + 1, count - 1);
            break;
        case VK_HOME:
            index = 0;
            break;
        case VK_END:
            index = count - 1;
            break;
        case VK_PRIOR:
            index = std::max(index - visibleRows(hwnd) + 1, 0);
            break;
        case VK_NEXT:
            index = std::min(std::max(index, 0) + visibleRows(hwnd) - 1, count - 1);
            break;
        default:
            return 0;
        }
        userSelect(hwnd, data, index);
        return 0;
    }
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) {
        ListBoxData* created = createControlData<ListBoxData>(hwnd);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        // Must be read now, before the updateBars call at WM_CREATE or WM_SIZE can alter the
        // style.
        created->vertical = (style & WS_VSCROLL) != 0;
        created->horizontal = (style & WS_HSCROLL) != 0;
    }
    ListBoxData* data = controlData<ListBoxData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
    case WM_SIZE:
        updateBars(hwnd, data);
        return 0;
    case WM_PAINT:
        paintList(hwnd, data);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // An lParam of 0 marks the window's own bars; a scroll bar control passes its handle
        // there, and its requests are ignored.
        if (lParam == 0) scrollRequest(hwnd, data, message == WM_VSCROLL, wParam);
        return 0;
    default:
        break;
    }
    if (const std::optional<LRESULT> r = listRequest(hwnd, data, message, wParam, lParam))
        return *r;
    if (const std::optional<LRESULT> r = listInput(hwnd, data, message, wParam, lParam)) return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
