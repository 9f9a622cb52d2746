// "edit": a single line of text. Every change of the text, typed or set with WM_SETTEXT,
// sends EN_UPDATE and then EN_CHANGE to the parent, synchronously and after the change.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace win::detail {

namespace {

struct EditData : ControlData {
    size_t anchor = 0; // where the selection started
    size_t caret = 0;  // where it ends
};

bool readOnly(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
}

void changed(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, EN_UPDATE);
    notifyParent(hwnd, EN_CHANGE);
}

void replaceSelection(HWND hwnd, EditData* data, std::wstring_view text) {
    std::wstring& content = liveWindow(hwnd)->text;
    size_t start = std::min({data->anchor, data->caret, content.size()});
    size_t end = std::min(std::max(data->anchor, data->caret), content.size());
    content.replace(start, end - start, text);
    data->anchor = data->caret = start + text.size();
    changed(hwnd);
}

void moveCaret(HWND hwnd, EditData* data, size_t to) {
    data->caret = to;
    if (GetKeyState(VK_SHIFT) >= 0) data->anchor = to;
    InvalidateRect(hwnd, nullptr, FALSE);
}

} // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<EditData>(hwnd);
    EditData* data = controlData<EditData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    size_t length = liveWindow(hwnd)->text.size();
    switch (message) {
    case WM_SETTEXT:
        DefWindowProcW(hwnd, message, wParam, lParam);
        data->anchor = data->caret = 0;
        changed(hwnd);
        return TRUE;
    case WM_CHAR: {
        if (readOnly(hwnd)) return 0;
        wchar_t ch = static_cast<wchar_t>(wParam);
        if (ch == 8) { // Backspace: the selection, else the character before the caret
            if (data->anchor == data->caret) {
                if (data->caret == 0) return 0;
                data->anchor = data->caret - 1;
            }
            replaceSelection(hwnd, data, L"");
        } else if (ch >= 0x20 && ch != 0x7F) {
            replaceSelection(hwnd, data, std::wstring_view(&ch, 1));
        }
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_DELETE:
            if (readOnly(hwnd)) return 0;
            if (data->anchor == data->caret) {
                if (data->caret >= length) return 0;
                data->anchor = data->caret + 1;
            }
            replaceSelection(hwnd, data, L"");
            return 0;
        case VK_HOME:
            moveCaret(hwnd, data, 0);
            return 0;
        case VK_END:
            moveCaret(hwnd, data, length);
            return 0;
        case VK_LEFT:
            moveCaret(hwnd, data, data->caret > 0 ? data->caret - 1 : 0);
            return 0;
        case VK_RIGHT:
            moveCaret(hwnd, data, std::min(data->caret + 1, length));
            return 0;
        default:
            return 0;
        }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if ((data = controlData<EditData>(hwnd)) != nullptr) {
            data->anchor = data->caret = liveWindow(hwnd)->text.size();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case EM_GETSEL: {
        size_t start = std::min({data->anchor, data->caret, length});
        size_t end = std::min(std::max(data->anchor, data->caret), length);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<size_t>(start, 0xFFFF)),
                                               static_cast<WORD>(std::min<size_t>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
        auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
        if (start < 0) { // -1 removes the selection
            data->anchor = data->caret;
        } else {
            data->anchor = std::min(static_cast<size_t>(start), length);
            data->caret = end < 0 ? length : std::min(static_cast<size_t>(end), length);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        SetWindowLongPtrW(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
