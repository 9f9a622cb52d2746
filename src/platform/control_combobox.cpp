// "combobox" as a drop-down list (CBS_DROPDOWNLIST): a field showing the selected item and a
// list dropped below it. The height it is created or moved with is the dropped list's; the
// window keeps the field's height. A person's choice sends CBN_SELCHANGE; CB_SETCURSEL
// sends nothing.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win::detail {

LRESULT findExact(const std::vector<std::wstring>& items, WPARAM start, LPARAM text);

namespace {

struct ComboBoxData : ControlData {
    std::vector<std::wstring> items;
    int selection = -1;
    bool dropped = false;
    int droppedWidth = 0;
    int droppedHeight = 0;

    int fitHeight(int requested) override {
        droppedHeight = requested;
        return kFieldHeight;
    }
};

void userSelect(HWND hwnd, ComboBoxData* data, int index) {
    if (index < 0 || index >= static_cast<int>(data->items.size()) || index == data->selection)
        return;
    data->selection = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, CBN_SELCHANGE);
}

void setDropped(HWND hwnd, ComboBoxData* data, bool dropped) {
    if (data->dropped == dropped) return;
    data->dropped = dropped;
    InvalidateRect(hwnd, nullptr, TRUE);
}

} // namespace

LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<ComboBoxData>(hwnd);
    ComboBoxData* data = controlData<ComboBoxData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    int count = static_cast<int>(data->items.size());
    Window* w = liveWindow(hwnd);
    int width = w->rect.right - w->rect.left;
    switch (message) {
    case WM_CREATE:
        setWindowRect(*w, w->rect, true);
        return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        int at = count;
        if (message == CB_INSERTSTRING && static_cast<int>(wParam) >= 0) {
            if (static_cast<int>(wParam) > count) return CB_ERR;
            at = static_cast<int>(wParam);
        }
        data->items.insert(data->items.begin() + at,
                           lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
        if (data->selection >= at) ++data->selection;
        return at;
    }
    case CB_DELETESTRING: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return CB_ERR;
        data->items.erase(data->items.begin() + at);
        if (data->selection == at) data->selection = -1;
        if (data->selection > at) --data->selection;
        InvalidateRect(hwnd, nullptr, TRUE);
        return count - 1;
    }
    case CB_RESETCONTENT:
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
        InvalidateRect(hwnd, nullptr, TRUE);
        return index == -1 ? CB_ERR : index;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        if (wParam >= data->items.size()) return CB_ERR;
        const std::wstring& item = data->items[wParam];
        if (message == CB_GETLBTEXT && lParam != 0) {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            std::copy(item.begin(), item.end(), out);
            out[item.size()] = L'\0';
        }
        return static_cast<LRESULT>(item.size());
    }
    case CB_FINDSTRINGEXACT:
        return findExact(data->items, wParam, lParam);
    case CB_SHOWDROPDOWN:
        setDropped(hwnd, data, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return data->dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
        data->droppedWidth = static_cast<int>(wParam);
        return std::max(data->droppedWidth, width);
    case CB_GETDROPPEDWIDTH:
        return std::max(data->droppedWidth, width);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? kFieldHeight : kItemHeight;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::wstring shown = data->selection >= 0 ? data->items[data->selection] : L"";
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(shown.size());
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        int max = static_cast<int>(wParam);
        if (buffer == nullptr || max <= 0) return 0;
        int n = std::min(static_cast<int>(shown.size()), max - 1);
        std::copy_n(shown.begin(), n, buffer);
        buffer[n] = L'\0';
        return n;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        if ((data = controlData<ComboBoxData>(hwnd)) == nullptr) return 0;
        int y = GET_Y_LPARAM(lParam);
        if (!data->dropped) {
            setDropped(hwnd, data, y < kFieldHeight);
            return 0;
        }
        setDropped(hwnd, data, false);
        if (y >= kFieldHeight) userSelect(hwnd, data, (y - kFieldHeight) / kItemHeight);
        return 0;
    }
    case WM_KEYDOWN:
        if (count == 0) return 0;
        if (wParam == VK_DOWN) userSelect(hwnd, data, std::min(data->selection + 1, count - 1));
        if (wParam == VK_UP) userSelect(hwnd, data, std::max(data->selection - 1, 0));
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) setDropped(hwnd, data, false);
        return 0;
    case WM_KILLFOCUS:
        setDropped(hwnd, data, false);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
