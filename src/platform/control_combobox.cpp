// "combobox" as a drop-down list (CBS_DROPDOWNLIST): a field showing the selected item, a
// button, and a list dropped below them (above, where the screen leaves no room below) in a
// pop-up window of its own. The height it is created or moved with is the dropped list's;
// the window keeps the field's height. A person's choice sends CBN_SELCHANGE; CB_SETCURSEL
// sends nothing. While the list is down the box holds the mouse capture: a click on a line
// chooses it, a click elsewhere closes the list. The keys drop it too: F4, or Alt with Down
// or Up. A list dropped or taken up by a person's action (or by the loss of the focus or the
// mouse) tells the parent with CBN_DROPDOWN and CBN_CLOSEUP; CB_SHOWDROPDOWN tells nothing.
#include "platform/controls.h"

#include "platform/control_drawing.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win::detail {

namespace {

// The context bit of a key pressed while Alt is held.
constexpr LPARAM kAltHeld = 0x20000000;

struct ComboBoxData : ControlData, ItemList {
    bool dropped = false;
    bool focused = false;
    int droppedWidth = 0;
    int droppedHeight = 0;
    int listTop = 0; // first line shown in the dropped list
    int hot = -1;    // the line under the pointer or the keys
    HWND list = nullptr;

    int fitHeight(int requested) override {
        droppedHeight = requested;
        return kFieldHeight;
    }
};

// The pop-up list keeps the box it belongs to.
ComboBoxData* boxOfList(HWND list, HWND* box) {
    *box = reinterpret_cast<HWND>(GetWindowLongPtrW(list, GWLP_USERDATA));
    return controlData<ComboBoxData>(*box);
}

int listRows(const ComboBoxData& data) {
    const int count = static_cast<int>(data.items.size());
    const int room = std::max(1, (data.droppedHeight - kFieldHeight - 2) / kItemHeight);
    return std::max(1, std::min(count, room));
}

void showLine(ComboBoxData* data, int index) {
    const int rows = listRows(*data);
    if (index < data->listTop) data->listTop = index;
    if (index >= data->listTop + rows) data->listTop = index - rows + 1;
    data->listTop =
        std::clamp(data->listTop, 0, std::max(0, static_cast<int>(data->items.size()) - rows));
}

void refreshList(const ComboBoxData* data) {
    if (data->list == nullptr) return;
    Window* list = liveWindow(data->list);
    if (list != nullptr) list->verticalBar.pos = data->listTop;
    InvalidateRect(data->list, nullptr, FALSE);
}

// Where the dropped list lies (or would lie), in screen coordinates: below the box, or above
// it where the screen's bottom edge leaves no room below and there is more above.
RECT listRect(HWND hwnd, const ComboBoxData& data) {
    RECT box;
    GetWindowRect(hwnd, &box);
    const int width = std::max(data.droppedWidth, static_cast<int>(box.right - box.left));
    const int height = listRows(data) * kItemHeight + 2;
    const int screenBottom = GetSystemMetrics(SM_CYSCREEN);
    const long long roomBelow = static_cast<long long>(screenBottom) - box.bottom;
    const long long roomAbove = box.top;
    if (roomBelow < height && roomAbove > roomBelow)
        return {box.left, box.top - height, box.left + width, box.top};
    return {box.left, box.bottom, box.left + width, box.bottom + height};
}

void openList(HWND hwnd, ComboBoxData* data) {
    const RECT r = listRect(hwnd, *data);
    const int rows = listRows(*data);
    const int count = static_cast<int>(data->items.size());
    data->hot = data->selection;
    data->listTop = 0;
    if (data->hot >= 0) showLine(data, data->hot);
    data->list =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"ComboLBox", L"",
                        WS_POPUP | WS_BORDER | (count > rows ? WS_VSCROLL : 0), r.left, r.top,
                        r.right - r.left, r.bottom - r.top, hwnd, nullptr, nullptr, nullptr);
    if (data->list == nullptr) return;
    SetWindowLongPtrW(data->list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
    if (Window* list = liveWindow(data->list))
        list->verticalBar = {0, std::max(0, count - rows), data->listTop};
    ShowWindow(data->list, SW_SHOWNA);
}

void setDropped(HWND hwnd, ComboBoxData* data, bool dropped) {
    if (data->dropped == dropped) return;
    data->dropped = dropped;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (dropped) {
        openList(hwnd, data);
        SetCapture(hwnd);
        return;
    }
    HWND list = data->list;
    data->list = nullptr;
    if (list != nullptr) DestroyWindow(list);
    if (GetCapture() == hwnd) ReleaseCapture();
}

// A person drops the list: the parent hears of it first, as it may still fill the list.
void dropList(HWND hwnd) {
    ComboBoxData* data = controlData<ComboBoxData>(hwnd);
    if (data == nullptr || data->dropped) return;
    notifyParent(hwnd, CBN_DROPDOWN);
    if ((data = controlData<ComboBoxData>(hwnd)) != nullptr) setDropped(hwnd, data, true);
}

// The list goes up by a person's action, or as the box loses the focus or the mouse.
void closeList(HWND hwnd, ComboBoxData* data) {
    if (!data->dropped) return;
    setDropped(hwnd, data, false);
    notifyParent(hwnd, CBN_CLOSEUP);
}

void userSelect(HWND hwnd, ComboBoxData* data, int index) {
    if (index < 0 || index >= static_cast<int>(data->items.size()) || index == data->selection)
        return;
    data->selection = index;
    data->hot = index;
    showLine(data, index);
    refreshList(data);
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, CBN_SELCHANGE);
}

// The line of the dropped list under a point of the box's client area, or -1; a point on
// the list's scroll bar gives -2.
int lineAt(HWND hwnd, const ComboBoxData& data, POINT p) {
    if (data.list == nullptr) return -1;
    RECT list;
    GetWindowRect(data.list, &list);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const POINT screen{origin.x + p.x, origin.y + p.y};
    if (screen.x < list.left || screen.x >= list.right || screen.y < list.top ||
        screen.y >= list.bottom)
        return -1;
    const int barLeft =
        list.right - 1 -
        (data.items.size() > static_cast<size_t>(listRows(data)) ? GetSystemMetrics(SM_CXVSCROLL)
                                                                 : 0);
    if (screen.x >= barLeft) return -2;
    POINT lines{0, 0}; // the top of the list's first line shown
    ClientToScreen(data.list, &lines);
    const int line = data.listTop + std::max(0, static_cast<int>(screen.y - lines.y)) / kItemHeight;
    return line < static_cast<int>(data.items.size()) ? line : -1;
}

// The list goes up with the line highlighted in it chosen (Enter, F4, Alt with an arrow).
void takeHighlighted(HWND hwnd, ComboBoxData* data) {
    const int line = data->hot;
    closeList(hwnd, data);
    if ((data = controlData<ComboBoxData>(hwnd)) != nullptr) userSelect(hwnd, data, line);
}

// The keys over the dropped list move its highlight, as the pointer does; nothing is chosen
// until Enter.
void moveHighlight(ComboBoxData* data, WPARAM key) {
    const int count = static_cast<int>(data->items.size());
    if (count == 0) return;
    const int rows = listRows(*data);
    int line = data->hot;
    if (key == VK_DOWN) line = line < 0 ? 0 : line + 1;
    if (key == VK_UP) line = line < 0 ? 0 : line - 1;
    if (key == VK_NEXT) line = std::max(line, 0) + rows - 1;
    if (key == VK_PRIOR) line = std::max(line, 0) - rows + 1;
    if (key == VK_HOME) line = 0;
    if (key == VK_END) line = count - 1;
    data->hot = std::clamp(line, 0, count - 1);
    showLine(data, data->hot);
    refreshList(data);
}

// F4 drops the list or takes it up with the highlighted line; while it is down the arrows,
// Page Up, Page Down, Home and End move the highlight, Enter chooses the highlighted line and
// Escape leaves the choice as it was. With the list up, Down and Up choose the next and the
// previous item at once.
void keyDown(HWND hwnd, ComboBoxData* data, WPARAM key) {
    const int count = static_cast<int>(data->items.size());
    if (key == static_cast<WPARAM>(VK_F4)) {
        if (data->dropped)
            takeHighlighted(hwnd, data);
        else
            dropList(hwnd);
        return;
    }
    if (data->dropped) {
        if (key == VK_RETURN) takeHighlighted(hwnd, data);
        if (key == VK_ESCAPE) closeList(hwnd, data);
        if (key == VK_DOWN || key == VK_UP || key == VK_NEXT || key == VK_PRIOR || key == VK_HOME ||
            key == VK_END)
            moveHighlight(data, key);
        return;
    }
    if (count == 0) return;
    if (key == VK_DOWN) userSelect(hwnd, data, std::min(data->selection + 1, count - 1));
    if (key == VK_UP) userSelect(hwnd, data, std::max(data->selection - 1, 0));
}

void scrollList(ComboBoxData* data, int steps) {
    const int rows = listRows(*data);
    data->listTop = std::clamp(data->listTop + steps, 0,
                               std::max(0, static_cast<int>(data->items.size()) - rows));
    refreshList(data);
}

void paintField(HWND hwnd, const ComboBoxData& data) {
    ControlPainter painter(hwnd);
    HDC dc = painter.dc();
    if (dc == nullptr) return;
    painter.fillBackground();
    const RECT& client = painter.client();
    const int button = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right);
    const RECT buttonRect{client.right - button, 0, client.right, client.bottom};
    fillSystem(dc, buttonRect, COLOR_BTNFACE);
    drawEdge(dc, buttonRect, data.dropped ? Edge::pressed : Edge::raised);
    RECT arrow = insetRect(buttonRect, 2, 2);
    if (data.dropped) arrow = {arrow.left + 1, arrow.top + 1, arrow.right + 1, arrow.bottom + 1};
    drawArrow(dc, arrow, Direction::down,
              GetSysColor(painter.enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const RECT field{2, 2, buttonRect.left - 2, client.bottom - 2};
    const bool highlight = data.focused && !data.dropped && painter.enabled();
    if (highlight) {
        fillSystem(dc, field, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (data.selection >= 0) {
        const std::wstring& text = data.items[data.selection];
        RECT area{field.left + 1, field.top, field.right, field.bottom};
        if (painter.enabled()) {
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else {
            drawLabel(dc, text, area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, false);
        }
    }
    if (highlight) DrawFocusRect(dc, &field);
}

// The program's requests: the items, the selection, the dropped list and its place, changed
// or read without a notification.
std::optional<LRESULT> comboRequest(HWND hwnd, ComboBoxData* data, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    const int count = static_cast<int>(data->items.size());
    const Window* w = liveWindow(hwnd);
    const int width = w->rect.right - w->rect.left;
    switch (message) {
    case CB_ADDSTRING: {
        const LRESULT at = data->add(lParam);
        refreshList(data);
        return at;
    }
    case CB_RESETCONTENT:
        setDropped(hwnd, data, false);
        data->items.clear();
        data->selection = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return data->selection;
    case CB_SETCURSEL: {
        int index = static_cast<int>(wParam);
        if (index < -1 || index >= count) return CB_ERR;
        data->selection = index;
        data->hot = index;
        refreshList(data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index == -1 ? CB_ERR : index;
    }
    case CB_FINDSTRINGEXACT:
        return data->findExact(wParam, lParam);
    case CB_SHOWDROPDOWN:
        setDropped(hwnd, data, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return data->dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
        data->droppedWidth = static_cast<int>(std::min<WPARAM>(wParam, maxWindowSide));
        return std::max(data->droppedWidth, width);
    case CB_GETDROPPEDWIDTH:
        return std::max(data->droppedWidth, width);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? kFieldHeight : kItemHeight;
    case CB_GETTOPINDEX:
        return data->listTop;
    case CB_SETTOPINDEX:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return CB_ERR;
        data->listTop = static_cast<int>(wParam);
        scrollList(data, 0); // kept within the lines there are
        return 0;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = listRect(hwnd, *data);
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::wstring shown = data->selection >= 0 ? data->items[data->selection] : L"";
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
        if (static_cast<int>(wParam) <= 0) return 0;
        return static_cast<LRESULT>(copyText(shown, reinterpret_cast<LPWSTR>(lParam), wParam));
    }
    default:
        break;
    }
    return std::nullopt;
}

// A person's input: clicks on the field and the dropped list, the pointer over it, the
// wheel, keys and the focus; a choice notifies the parent.
std::optional<LRESULT> comboInput(HWND hwnd, ComboBoxData* data, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        if ((data = controlData<ComboBoxData>(hwnd)) == nullptr) return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client;
        GetClientRect(hwnd, &client);
        const bool onField = inside({0, 0, client.right, kFieldHeight}, p);
        if (!data->dropped) {
            if (onField) dropList(hwnd);
            return 0;
        }
        const int line = lineAt(hwnd, *data, p);
        if (line == -2) { // the list's scroll bar: a page up or down
            RECT list;
            GetWindowRect(data->list, &list);
            POINT origin{0, 0};
            ClientToScreen(hwnd, &origin);
            const int rows = listRows(*data);
            scrollList(data, origin.y + p.y < (list.top + list.bottom) / 2 ? -rows : rows);
            return 0;
        }
        closeList(hwnd, data);
        if (line >= 0 && (data = controlData<ComboBoxData>(hwnd)) != nullptr)
            userSelect(hwnd, data, line);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (data->dropped) {
            const int line = lineAt(hwnd, *data, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (line >= 0 && line != data->hot) {
                data->hot = line;
                refreshList(data);
            }
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (!data->dropped) break;
        scrollList(data, -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd) closeList(hwnd, data);
        return 0;
    case WM_KEYDOWN:
        keyDown(hwnd, data, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with Down or Up drops the list or takes it up, as F4 does.
        if ((wParam != VK_DOWN && wParam != VK_UP) || !(lParam & kAltHeld)) break;
        keyDown(hwnd, data, static_cast<WPARAM>(VK_F4));
        return 0;
    case WM_SETFOCUS:
        data->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        closeList(hwnd, data);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

// The dropped list: lines of the box's items, the hot one highlighted.
LRESULT comboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HWND box = nullptr;
    const ComboBoxData* data = boxOfList(hwnd, &box);
    fillSystem(dc, client, COLOR_WINDOW);
    if (data != nullptr) {
        HGDIOBJ font = SelectObject(dc, controlFont(box));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        paintItemLines(dc, *data, data->listTop, data->hot, 2, client, controlFont(box));
        SelectObject(dc, font);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<ComboBoxData>(hwnd);
    ComboBoxData* data = controlData<ComboBoxData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    Window* w = liveWindow(hwnd);
    switch (message) {
    case WM_CREATE:
        setWindowRect(*w, w->rect, true);
        return 0;
    case WM_PAINT:
        paintField(hwnd, *data);
        return 0;
    case WM_DESTROY:
        setDropped(hwnd, data, false);
        return 0;
    default:
        break;
    }
    if (const std::optional<LRESULT> r = comboRequest(hwnd, data, message, wParam, lParam))
        return *r;
    if (const std::optional<LRESULT> r = comboInput(hwnd, data, message, wParam, lParam)) return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
