// "button": push buttons (also owner-drawn), check boxes and radio buttons. A click, or
// Space, sends BN_CLICKED; an automatic check box toggles first.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

namespace win::detail {

namespace {

struct ButtonData : ControlData {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;   // shown pressed
    bool tracking = false; // a press under way
    bool focused = false;
    WPARAM imageType = IMAGE_BITMAP;
    LPARAM image = 0;
};

DWORD kindOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool checks(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON;
}

void setPushed(HWND hwnd, ButtonData* data, bool pushed) {
    if (data->pushed == pushed) return;
    data->pushed = pushed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void clicked(HWND hwnd, ButtonData* data) {
    if (kindOf(hwnd) == BS_AUTOCHECKBOX) {
        data->check = data->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    notifyParent(hwnd, BN_CLICKED);
}

} // namespace

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<ButtonData>(hwnd);
    ButtonData* data = controlData<ButtonData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (kindOf(hwnd) == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        if ((data = controlData<ButtonData>(hwnd)) == nullptr) return 0;
        data->tracking = true;
        setPushed(hwnd, data, true);
        return 0;
    case WM_LBUTTONUP: {
        if (!data->tracking) return 0;
        data->tracking = false;
        setPushed(hwnd, data, false);
        RECT client;
        GetClientRect(hwnd, &client);
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (x >= 0 && y >= 0 && x < client.right && y < client.bottom) clicked(hwnd, data);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kindOf(hwnd) != BS_GROUPBOX) {
            data->tracking = true;
            setPushed(hwnd, data, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && data->tracking) {
            data->tracking = false;
            setPushed(hwnd, data, false);
            clicked(hwnd, data);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        data->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        data->tracking = false;
        setPushed(hwnd, data, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETCHECK:
        return checks(kindOf(hwnd)) ? static_cast<LRESULT>(data->check) : 0;
    case BM_SETCHECK:
        if (checks(kindOf(hwnd)) && data->check != wParam) {
            data->check = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(data->check) | (data->pushed ? BST_PUSHED : 0) |
               (data->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPushed(hwnd, data, wParam != 0);
        return 0;
    case BM_CLICK:
        clicked(hwnd, data);
        return 0;
    case BM_SETIMAGE: {
        LPARAM previous = data->image;
        data->image = lParam;
        data->imageType = wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case BM_GETIMAGE:
        return data->imageType == wParam ? data->image : 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
