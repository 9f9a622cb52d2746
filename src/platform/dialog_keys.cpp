// The keys a dialog takes before its controls: moving the focus, pressing buttons.
#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/letter_case.h"
#include "platform/window_internal.h"

namespace win::detail {

namespace {

bool isClass(HWND hwnd, const wchar_t* name) {
    Window* w = liveWindow(hwnd);
    return w != nullptr && equalNoCase(w->windowClass->name, name);
}

bool isPushButton(HWND hwnd) {
    if (!isClass(hwnd, L"button")) return false;
    const DWORD kind = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool within(HWND hwnd, HWND dialog) {
    for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
        if (h == dialog) return true;
        Window* w = liveWindow(h);
        if (w == nullptr || !w->isChild()) return false;
    }
    return false;
}

// The children that take the focus by Tab, in their order.
std::vector<HWND> tabStops(HWND dialog, bool buttonsOnly) {
    std::vector<HWND> stops;
    Window* d = liveWindow(dialog);
    if (d == nullptr) return stops;
    for (HWND child : d->children) {
        Window* c = liveWindow(child);
        if (c != nullptr && (c->style & WS_TABSTOP) && IsWindowVisible(child) &&
            IsWindowEnabled(child) && (!buttonsOnly || isPushButton(child)))
            stops.push_back(child);
    }
    return stops;
}

// The focus goes to the control; a field's text is selected, so that what is typed replaces it.
void focusControl(HWND control) {
    if (control == nullptr) return;
    SetFocus(control);
    if (isClass(control, L"edit")) SendMessageW(control, EM_SETSEL, 0, -1);
}

void moveFocus(HWND dialog, int step, bool buttonsOnly) {
    const std::vector<HWND> stops = tabStops(dialog, buttonsOnly);
    if (stops.empty()) return;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    const int count = static_cast<int>(stops.size());
    const int index = at == stops.end()
                          ? (step > 0 ? 0 : count - 1)
                          : (static_cast<int>(at - stops.begin()) + step + count) % count;
    focusControl(stops[static_cast<size_t>(index)]);
}

HWND defaultButton(HWND dialog) {
    for (HWND child : tabStops(dialog, true))
        if ((static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)) & BS_TYPEMASK) ==
            BS_DEFPUSHBUTTON)
            return child;
    return nullptr;
}

bool droppedList(HWND hwnd) {
    return isClass(hwnd, L"combobox") && SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// A label: a static control showing a text whose '&' marks its mnemonic.
bool isLabel(HWND hwnd) {
    if (!isClass(hwnd, L"static")) return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    return (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(style & SS_NOPREFIX);
}

// The push buttons and the labels, in their order: the controls that have mnemonics.
std::vector<HWND> mnemonicHolders(HWND dialog) {
    std::vector<HWND> holders;
    Window* d = liveWindow(dialog);
    if (d == nullptr) return holders;
    for (HWND child : d->children)
        if (IsWindowVisible(child) && IsWindowEnabled(child) &&
            (isLabel(child) ||
             ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) && isPushButton(child))))
            holders.push_back(child);
    return holders;
}

// The control a label names: the first control after it in order that takes the focus by
// Tab; null when none follows.
HWND labelledControl(HWND dialog, HWND label) {
    Window* d = liveWindow(dialog);
    if (d == nullptr) return nullptr;
    const std::vector<HWND> stops = tabStops(dialog, false);
    const auto at = std::find(d->children.begin(), d->children.end(), label);
    for (auto it = at; it != d->children.end(); ++it)
        if (std::find(stops.begin(), stops.end(), *it) != stops.end()) return *it;
    return nullptr;
}

// The push button or label whose '&' mnemonic is the letter.
HWND mnemonicButton(HWND dialog, wchar_t letter) {
    for (HWND child : mnemonicHolders(dialog))
        if (hasMnemonic(liveWindow(child)->text, letter)) return child;
    return nullptr;
}

} // namespace

bool dialogKey(HWND dialog, const MSG& msg) {
    if (dialog == nullptr || !IsWindow(dialog) || !within(msg.hwnd, dialog)) return false;
    const HWND focus = GetFocus();
    // A letter typed alone, or with Alt (in a field too, where a letter alone is typed).
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        if ((msg.message == WM_CHAR && isClass(focus, L"edit")) || msg.wParam < 0x20) return false;
        HWND button = mnemonicButton(dialog, static_cast<wchar_t>(msg.wParam));
        if (button == nullptr) return false;
        // A label's mnemonic moves the focus to the control it names; a button's presses it.
        if (isLabel(button)) {
            focusControl(labelledControl(dialog, button));
            return true;
        }
        SetFocus(button);
        SendMessageW(button, BM_CLICK, 0, 0);
        return true;
    }
    if (msg.message != WM_KEYDOWN) return false;
    switch (msg.wParam) {
    case VK_TAB:
        moveFocus(dialog, GetKeyState(VK_SHIFT) < 0 ? -1 : 1, false);
        return true;
    case VK_RETURN: {
        if (droppedList(focus)) return false;
        HWND button = isPushButton(focus) ? focus : defaultButton(dialog);
        if (button != nullptr)
            SendMessageW(button, BM_CLICK, 0, 0);
        else
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }
    case VK_ESCAPE:
        if (droppedList(focus)) return false;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (!isPushButton(focus)) return false;
        moveFocus(dialog, msg.wParam == VK_LEFT || msg.wParam == VK_UP ? -1 : 1, true);
        return true;
    default:
        return false;
    }
}

} // namespace win::detail
