// controlProc: the focus, Enter and Tab keys of the toolkit's controls; everything else
// goes to the control's own procedure.
#include "widgets/main_widget.h"
#include "widgets/setters.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <initializer_list>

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
    case TypeCheckBox:
    case TypeRadioItem:
        return true;
    default:
        return false;
    }
}

// A box of radio buttons is one stop of Tab: its chosen item, or its first while none is
// chosen; the arrow keys move within it.
bool isTabStop(const WidgetState* s, int k, win::HWND container) {
    if (!canTakeFocus(s, k, container)) return false;
    const WidgetRecord& r = s->records[k];
    if (r.type != TypeRadioItem) return true;
    const intptr_t first = r.secondValue;
    return r.value > 0 ? k == first + r.value - 1 : k == first;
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
        if (!isTabStop(s, k, container)) continue;
        s->focusIndex = k;
        win::SetFocus(s->windows[k]);
        return;
    }
}

// Up and Left go to the previous item of the radio box, Down and Right to the next, round
// the box; the choice stays as it was until Space makes it.
void moveInRadioBox(WidgetState* s, int from, win::HWND window, bool backwards) {
    win::HWND container = win::GetParent(window);
    const auto first = static_cast<int>(s->records[from].secondValue);
    const int n = radioBoxEnd(s, first) - first;
    for (int step = 1; step < n; ++step) {
        const int offset = from - first + (backwards ? -step : step);
        const int k = first + (offset % n + n) % n;
        if (!canTakeFocus(s, k, container)) continue;
        s->focusIndex = k;
        win::SetFocus(s->windows[k]);
        return;
    }
}

// Presses the button of record k as a click does.
void press(WidgetState* s, int k) {
    win::HWND w = s->windows[k];
    win::SendMessageW(w, win::BM_SETSTATE, 1, 0);
    win::WPARAM clicked = static_cast<win::WPARAM>(controlIdOf(k)) |
                          (static_cast<win::WPARAM>(win::BN_CLICKED) << 16);
    win::SendMessageW(win::GetParent(w), win::WM_COMMAND, clicked,
                      reinterpret_cast<win::LPARAM>(w));
    if (win::IsWindow(w)) win::SendMessageW(w, win::BM_SETSTATE, 0, 0);
}

// Whether a click could press the button of record k in the window that holds the control.
bool pressableIn(WidgetState* s, int k, win::HWND control) {
    win::HWND w = liveWindow(s, k);
    return w != nullptr && win::GetParent(w) == win::GetParent(control) &&
           win::IsWindowVisible(w) && win::IsWindowEnabled(w);
}

// The first button of one of the types in the window that holds the control, that a click
// could press; -1 when there is none.
int buttonOfWindow(WidgetState* s, win::HWND control, std::initializer_list<int> types) {
    for (int type : types)
        for (int k = 0; k < s->recordCount; ++k)
            if (s->records[k].type == type && pressableIn(s, k, control)) return k;
    return -1;
}

// The button that Escape presses in the window that holds the control: its Cancel button,
// else the one its program named (escapePresses); -1 when there is none.
int escapeButtonOf(WidgetState* s, win::HWND control) {
    const int cancel = buttonOfWindow(s, control, {TypeDialogCancel});
    if (cancel >= 0) return cancel;
    for (int k = 0; k < s->recordCount; ++k)
        if (s->records[k].pressedByEscape && pressableIn(s, k, control)) return k;
    return -1;
}

win::LRESULT enterKey(WidgetState* s, int index, win::HWND w, win::WNDPROC old, win::UINT m,
                      win::WPARAM a, win::LPARAM b) {
    switch (s->records[index].type) {
    case TypePushButton:
    case TypeOkButton:
    case TypeQuitButton:
        // As if clicked: the command goes to the window that holds the button.
        press(s, index);
        return 0;
    case TypeCheckBox:
    case TypeRadioItem: {
        // Enter on a choice presses the window's default button, its OK button.
        const int ok = buttonOfWindow(s, w, {TypeOkButton, TypeDialogOk});
        if (ok >= 0) enterKey(s, ok, s->windows[ok], old, m, a, b);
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

bool escapePresses(int id) {
    WidgetState* s = widgetContext("wgok");
    const int index = id - 1;
    if (s == nullptr || index < 0 || index >= s->recordCount) return false;
    WidgetRecord& r = s->records[index];
    if (r.type != TypeOkButton && r.type != TypePushButton) return false;
    r.pressedByEscape = true;
    return true;
}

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
    } else if (m == win::WM_KEYDOWN && a == win::VK_ESCAPE) {
        // Escape means "do not go on": it leaves the window as its Cancel button does. A
        // window without one keeps it open as it is: its OK button would apply what was typed
        // (or answer an incomplete choice with an error), and its close box ends the program;
        // only where the program named the button that Escape presses (an OK that applies
        // nothing) does Escape press it.
        const int button = escapeButtonOf(s, w);
        if (button >= 0)
            enterKey(s, button, s->windows[button], old, win::WM_KEYDOWN, win::VK_RETURN, b);
        return 0;
    } else if (m == win::WM_KEYDOWN && s->records[index].type == TypeRadioItem &&
               (a == win::VK_UP || a == win::VK_DOWN || a == win::VK_LEFT || a == win::VK_RIGHT)) {
        moveInRadioBox(s, index, w, a == win::VK_UP || a == win::VK_LEFT);
        return 0;
    }
    return win::CallWindowProcW(old, w, m, a, b);
}

} // namespace kalvot
