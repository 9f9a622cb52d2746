// What the built-in controls share: their classes, the notification to the parent, the
// colour request while painting, and the font they are given.
#include "platform/controls.h"

#include "platform/control_drawing.h"

#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/window_internal.h"

namespace win {

namespace detail {

// Registers the built-in window classes and holds the helpers their procedures share.
// ensureControlClasses ties class names to procedures once, while the tooltip class has its own
// call. A control's procedure passes messages through commonControlMessage before its own handling
// and reports a person's actions with notifyParent. ItemList keeps item texts and a selection
// index, and paintItemLines draws them; controlColourMessage picks the colour request from the
// class name and style.
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboListProc(HWND, UINT, WPARAM, LPARAM);

namespace {

void builtIn(const wchar_t* name, WNDPROC proc, UINT style = 0) {
    WindowClass windowClass;
    windowClass.name = name;
    windowClass.proc = proc;
    // Both redraw styles repaint the whole window when its size changes; centred text and edges
    // would otherwise leave stale pixels.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | style;
    registerBuiltInClass(windowClass);
}

} // namespace

void ensureControlClasses() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so a call made from within it returns at once.
    registered = true;
    installPainting();
    builtIn(L"static", staticProc);
    builtIn(L"button", buttonProc);
    builtIn(L"edit", editProc);
    // Without CS_DBLCLKS the second click of a pair would arrive as another WM_LBUTTONDOWN, not as
    // WM_LBUTTONDBLCLK.
    builtIn(L"listbox", listBoxProc, CS_DBLCLKS);
    builtIn(L"combobox", comboBoxProc);
    builtIn(L"scrollbar", scrollBarProc);
    builtIn(L"#32770", DefWindowProcW);   // the frames of the platform's dialogs
    builtIn(L"#32768", menuPopupProc);    // open pop-up menus
    builtIn(L"ComboLBox", comboListProc); // the dropped lists of combo boxes
}

void registerTooltipClass() {
    builtIn(L"tooltips_class32", tooltipProc);
}

void notifyParent(HWND control, WORD code) {
    Window* w = liveWindow(control);
    // A control without a parent, or one that is no child window, notifies nobody.
    if (w == nullptr || !w->isChild() || w->parent == nullptr) return;
    // The id goes in the low word and the code in the high one: id 100 with CBN_SELCHANGE (1)
    // gives 0x00010064. The parent handles it before this returns and may destroy the control, so
    // callers must look their data up again before using it.
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
                 reinterpret_cast<LPARAM>(control));
}

// True means handled, with the answer in result; on false result is left untouched.
bool commonControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return false;
    switch (message) {
    case WM_SETFONT: // used, not owned
        w->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the caller's request to redraw at once.
        if (LOWORD(static_cast<UINT_PTR>(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    case WM_GETFONT:
        *result = reinterpret_cast<LRESULT>(w->font);
        return true;
    default:
        return false;
    }
}

LRESULT ItemList::add(LPARAM text) {
    items.emplace_back(text != 0 ? reinterpret_cast<LPCWSTR>(text) : L"");
    return static_cast<LRESULT>(items.size() - 1);
}

LRESULT ItemList::erase(WPARAM where) {
    const int count = static_cast<int>(items.size());
    const int at = static_cast<int>(where);
    if (at < 0 || at >= count) return -1;
    items.erase(items.begin() + at);
    // The selection follows its item: with 3 selected, erasing 1 makes it 2, and erasing 3 itself
    // leaves -1, no selection.
    if (selection == at)
        selection = -1;
    else if (selection > at)
        --selection;
    return count - 1;
}

LRESULT ItemList::copy(WPARAM index, LPARAM buffer) const {
    if (index >= items.size()) return -1;
    const std::wstring& item = items[index];
    // The size comes from the item, not from the buffer, so the caller must provide room for the
    // terminator too: 5 characters need 6. The result is the length without it.
    copyText(item, reinterpret_cast<LPWSTR>(buffer), item.size() + 1);
    return static_cast<LRESULT>(item.size());
}

LRESULT ItemList::findExact(WPARAM start, LPARAM text) const {
    if (text == 0) return -1;
    const size_t n = items.size();
    // The search starts after start and wraps round, reaching start last: with three items and
    // start 1 the order is 2, 0, 1. A start of -1 or past the end begins at 0.
    const size_t first = (start == static_cast<WPARAM>(-1) || start >= n) ? 0 : start + 1;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (first + k) % n;
        if (equalNoCase(items[i], reinterpret_cast<LPCWSTR>(text))) return static_cast<LRESULT>(i);
    }
    return -1;
}

void paintItemLines(HDC dc, const ItemList& list, int top, int marked, int indent,
                    const RECT& client, HFONT font) {
    const int textTop = (kItemHeight - fontHeight(font)) / 2;
    const int count = static_cast<int>(list.items.size());
    const COLORREF textColour = GetTextColor(dc), background = GetBkColor(dc);
    // A last line that only partly fits is drawn too. With marked at -1 no line is highlighted.
    for (int i = top, y = 0; i < count && y < client.bottom; ++i, y += kItemHeight) {
        const bool highlighted = i == marked;
        if (highlighted) {
            fillSystem(dc, {0, y, client.right, y + kItemHeight}, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // In opaque mode TextOutW fills behind the letters with this colour, which would
            // otherwise cut through the highlight.
            SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        }
        const std::wstring& item = list.items[i];
        TextOutW(dc, indent, y + textTop, item.c_str(), static_cast<int>(item.size()));
        if (highlighted) {
            SetTextColor(dc, textColour);
            SetBkColor(dc, background);
        }
    }
}

} // namespace detail

UINT controlColourMessage(HWND control) {
    detail::Window* w = detail::liveWindow(control);
    // 0 means there is no colour message to send, as for classes the program registered itself.
    if (w == nullptr || !w->windowClass->builtIn) return 0;
    const std::wstring& name = w->windowClass->name;
    if (name == L"static") return WM_CTLCOLORSTATIC;
    if (name == L"button") {
        DWORD kind = w->style & BS_TYPEMASK;
        bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW;
        // Check boxes, radio buttons and group boxes ask for colours as static text does.
        return push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    }
    if (name == L"edit")
        return (w->style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (name == L"listbox" || name == L"combobox") return WM_CTLCOLORLISTBOX;
    if (name == L"scrollbar") return WM_CTLCOLORSCROLLBAR;
    return 0;
}

} // namespace win
