// "listbox": a list of lines, one selected (none with LBS_NOSEL). A person's selection sends
// LBN_SELCHANGE when the list has LBS_NOTIFY; LB_SETCURSEL sends nothing.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win::detail {

namespace {

struct ListBoxData : ControlData {
    std::vector<std::wstring> items;
    int selection = -1;
    int top = 0;
    int extent = 0;
};

int visibleRows(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(client.bottom) / kItemHeight);
}

void showItem(HWND hwnd, ListBoxData* data, int index) {
    int rows = visibleRows(hwnd);
    if (index < data->top) data->top = index;
    if (index >= data->top + rows) data->top = index - rows + 1;
}

void userSelect(HWND hwnd, ListBoxData* data, int index) {
    if (index < 0 || index >= static_cast<int>(data->items.size()) || index == data->selection)
        return;
    data->selection = index;
    showItem(hwnd, data, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOTIFY) notifyParent(hwnd, LBN_SELCHANGE);
}

LRESULT copyItem(const ListBoxData* data, WPARAM index, LPARAM buffer) {
    if (index >= data->items.size()) return LB_ERR;
    const std::wstring& item = data->items[index];
    if (buffer != 0) {
        auto* out = reinterpret_cast<LPWSTR>(buffer);
        std::copy(item.begin(), item.end(), out);
        out[item.size()] = L'\0';
    }
    return static_cast<LRESULT>(item.size());
}

} // namespace

// The position of the item equal to `text` (letter case ignored), from after `start`.
LRESULT findExact(const std::vector<std::wstring>& items, WPARAM start, LPARAM text) {
    if (text == 0) return -1;
    size_t n = items.size();
    size_t first = (start == static_cast<WPARAM>(-1) || start >= n) ? 0 : start + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (first + k) % n;
        if (equalNoCase(items[i], reinterpret_cast<LPCWSTR>(text))) return static_cast<LRESULT>(i);
    }
    return -1;
}

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<ListBoxData>(hwnd);
    ListBoxData* data = controlData<ListBoxData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    bool noSelection = (GetWindowLongPtrW(hwnd, GWL_STYLE) & LBS_NOSEL) != 0;
    int count = static_cast<int>(data->items.size());
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        std::wstring item = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        int at = count;
        if (message == LB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
            if (static_cast<int>(wParam) > count) return LB_ERR;
            at = static_cast<int>(wParam);
        }
        data->items.insert(data->items.begin() + at, std::move(item));
        if (data->selection >= at) ++data->selection;
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LB_DELETESTRING: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return LB_ERR;
        data->items.erase(data->items.begin() + at);
        if (data->selection == at) data->selection = -1;
        if (data->selection > at) --data->selection;
        data->top = std::clamp(data->top, 0, std::max(count - 2, 0));
        InvalidateRect(hwnd, nullptr, TRUE);
        return count - 1;
    }
    case LB_RESETCONTENT:
        data->items.clear();
        data->selection = -1;
        data->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETCURSEL: {
        int index = static_cast<int>(wParam);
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
        return copyItem(data, wParam, lParam);
    case LB_GETTEXTLEN:
        return copyItem(data, wParam, 0);
    case LB_GETCOUNT:
        return count;
    case LB_GETTOPINDEX:
        return data->top;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= std::max(count, 1))
            return LB_ERR;
        data->top = static_cast<int>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETHORIZONTALEXTENT:
        data->extent = static_cast<int>(wParam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return data->extent;
    case LB_GETITEMHEIGHT:
        return kItemHeight;
    case LB_FINDSTRINGEXACT:
        return findExact(data->items, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if ((data = controlData<ListBoxData>(hwnd)) == nullptr || noSelection) return 0;
        if (GET_Y_LPARAM(lParam) >= 0)
            userSelect(hwnd, data, data->top + GET_Y_LPARAM(lParam) / kItemHeight);
        return 0;
    case WM_KEYDOWN: {
        if (noSelection || count == 0) return 0;
        int index = data->selection;
        switch (wParam) {
        case VK_UP:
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
        default:
            return 0;
        }
        userSelect(hwnd, data, index);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
