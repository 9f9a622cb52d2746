// controlProc: the focus, Enter and Tab keys of the toolkit's controls; everything else
// goes to the control's own procedure.
#include "widgets/main_widget.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

namespace {

bool isFocusable(int type) {
    switch (type) {
    case TypeText:
    case TypeLabelledText:
    case TypePushButton:
    case TypeOkButton:
    case TypeQuitButton:
    case TypeFileText:
    case TypeDialogText:
    case TypeDialogOk:
    case TypeDialogCancel:
    case TypeList:
        return true;
    default:
        return false;
    }
}

} // namespace

bool canTakeFocus(const WidgetState* s, int k, win::HWND container) {
    if (!isFocusable(s->records[k].type)) return false;
    win::HWND w = liveWindow(s, k);
    return w != nullptr && win::GetParent(w) == container && win::IsWindowVisible(w) &&
           win::IsWindowEnabled(w);
}

namespace {

void moveFocus(WidgetState* s, int from, win::HWND window, bool backwards) {
    win::HWND container = win::GetParent(window);
    int n = s->recordCount;
    for (int step = 1; step <= n; ++step) {
        int k = backwards ? ((from - step) % n + n) % n : (from + step) % n;
        if (!canTakeFocus(s, k, container)) continue;
        s->focusIndex = k;
        win::SetFocus(s->windows[k]);
        return;
    }
}

win::LRESULT enterKey(WidgetState* s, int index, win::HWND w, win::WNDPROC old, win::UINT m,
                      win::WPARAM a, win::LPARAM b) {
    switch (s->records[index].type) {
    case TypePushButton:
    case TypeOkButton:
    case TypeQuitButton: {
        // As if clicked: the command goes to the window that holds the button.
        win::SendMessageW(w, win::BM_SETSTATE, 1, 0);
        win::HWND parent = win::GetParent(w);
        win::WPARAM clicked = static_cast<win::WPARAM>(controlIdOf(index)) |
                              (static_cast<win::WPARAM>(win::BN_CLICKED) << 16);
        win::SendMessageW(parent, win::WM_COMMAND, clicked, reinterpret_cast<win::LPARAM>(w));
        if (win::IsWindow(w)) win::SendMessageW(w, win::BM_SETSTATE, 0, 0);
        return 0;
    }
    case TypeText:
    case TypeLabelledText:
    case TypeFileText:
        if (s->callOption != 1) dispatchCallback(s, index);
        return 0;
    case TypeDialogText:
    case TypeDialogOk:
        readWidgetValues(s);
        s->exitOnDestroy = 0;
        s->dialogOk = 1;
        win::SendMessageW(win::GetParent(w), win::WM_CLOSE, 0, 0);
        return 0;
    case TypeDialogCancel:
        s->exitOnDestroy = 0;
        win::SendMessageW(win::GetParent(w), win::WM_CLOSE, 0, 0);
        return 0;
    default:
        return win::CallWindowProcW(old, w, m, a, b);
    }
}

} // namespace

void subclassControl(WidgetState* s, int index) {
    win::HWND w = s->windows[index];
    s->oldProcedures[index] = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtrW(w, win::GWLP_WNDPROC, reinterpret_cast<intptr_t>(controlProc)));
}

win::LRESULT controlProc(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    WidgetState* s = widgetContext("wgini");
    if (s == nullptr) return -1;
    int index = recordIndexOf(win::GetDlgCtrlID(w));
    if (index < 0 || index >= s->recordCount || s->windows[index] != w ||
        s->oldProcedures[index] == nullptr)
        return win::DefWindowProcW(w, m, a, b);
    win::WNDPROC old = s->oldProcedures[index];
    if (m == win::WM_SETFOCUS) {
        s->focusIndex = index;
    } else if (m == win::WM_KEYDOWN && a == win::VK_RETURN) {
        return enterKey(s, index, w, old, m, a, b);
    } else if (m == win::WM_KEYDOWN && a == win::VK_TAB) {
        moveFocus(s, index, w, win::GetKeyState(win::VK_SHIFT) < 0);
    }
    return win::CallWindowProcW(old, w, m, a, b);
}

} // namespace kalvot
