// "edit": a single line of text. Every change of the text, typed or set with WM_SETTEXT,
// sends EN_UPDATE and then EN_CHANGE to the parent, synchronously and after the change.
// Painted as a field: the text, aligned by the style and scrolled to keep the caret in view,
// the selection highlighted and the caret shown while the field has the focus.
#include "platform/controls.h"

#include "platform/control_drawing.h"
#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <optional>

namespace win::detail {

namespace {

// Runs a one-line text field. editProc lets the common handler look at a message first, paints on
// WM_PAINT, and offers the rest to the request, typing and pointer handlers in turn, each of which
// returns an empty optional for messages it does not handle. They share an EditData whose anchor
// and caret are character indexes into the window's text. Typed edits go through replaceSelection,
// which like WM_SETTEXT finishes in changed. Painting and mouse placement both use layout, which
// also adjusts the scroll offset.
constexpr int kMargin = kEditMargin;

// The caret may lie before the anchor, after a selection made leftwards, so users take the smaller
// as the start. Both can also exceed the length if the text shrinks by another route, which is why
// readers clamp them.
struct EditData : ControlData {
    size_t anchor = 0; // where the selection started
    size_t caret = 0;  // where it ends
    int scroll = 0;    // pixels of text scrolled out to the left
    // Decides whether the caret and the selection highlight are painted; the selection itself
    // survives losing the focus.
    bool focused = false;
    bool dragging = false; // the mouse selects
};

// Read from the style each time, so a change takes effect at once. It blocks only typing and
// deleting; WM_SETTEXT does not consult it.
bool readOnly(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
}

// Call this last, with text and indexes already consistent: the parent's handlers run before it
// returns and may read or set the text again.
void changed(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, EN_UPDATE);
    notifyParent(hwnd, EN_CHANGE);
}

// Insertion, deletion and overtyping in one: an empty selection inserts, an empty text deletes.
// With "hello", anchor 4 and caret 1, typing X replaces characters 1 to 3, gives "hXo" and leaves
// both indexes at 2.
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
    // GetKeyState is negative while the key is down. Without Shift the anchor follows and the
    // selection collapses; with it the anchor stays, so Shift+End from 2 in a text of 5 selects 2
    // to 5.
    if (GetKeyState(VK_SHIFT) >= 0) data->anchor = to;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Where the text stands: its left end in client coordinates, after alignment and scrolling
// (which this updates so that the caret is in view), and the widths of its prefixes.
struct Layout {
    std::vector<int> widths;
    int left = 0;
};

Layout layout(HWND hwnd, EditData* data) {
    Layout l;
    const std::wstring& text = liveWindow(hwnd)->text;
    l.widths = prefixWidths(controlFont(hwnd), text);
    RECT client;
    GetClientRect(hwnd, &client);
    // Kept at 1 or more so that a control narrower than its margins still gives the scrolling
    // arithmetic a positive width.
    const int room = std::max(1, static_cast<int>(client.right) - 2 * kMargin);
    const int total = l.widths.back();
    const size_t caret = std::min(data->caret, text.size());
    // Text that fits needs no scrolling, and alignment applies only here; longer text is placed by
    // the scroll offset alone.
    if (total <= room) {
        data->scroll = 0;
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        l.left = kMargin;
        if (style & ES_CENTER) l.left += (room - total) / 2;
        if (style & ES_RIGHT) l.left += room - total;
        return l;
    }
    const int caretX = l.widths[caret];
    // Scrolls past the edge by a quarter of the room, so the view does not shift on every
    // keystroke. With room 100, scroll 0 and the caret at 150, scroll becomes 75 and the caret
    // shows at 75; moving back to 60 makes it 35 and the caret shows at 25.
    if (caretX - data->scroll > room) data->scroll = caretX - room + room / 4;
    if (caretX - data->scroll < 0) data->scroll = std::max(0, caretX - room / 4);
    // The extra pixel leaves space for the caret behind the last character: for a total of 300 in
    // room 100 the limit is 201, which puts the caret at 99.
    data->scroll = std::clamp(data->scroll, 0, std::max(0, total - room + 1));
    l.left = kMargin - data->scroll;
    return l;
}

// The character boundary nearest a client x.
size_t indexAt(const Layout& l, int x) {
    // A tie stays with the left boundary because the comparison is strict. With left 2 and widths
    // 0, 8, 16, x 6 gives index 0 and x 7 gives 1. Points beyond either end give the first or last
    // boundary.
    size_t best = 0;
    for (size_t i = 1; i < l.widths.size(); ++i)
        if (std::abs(l.left + l.widths[i] - x) < std::abs(l.left + l.widths[best] - x)) best = i;
    return best;
}

void paintEdit(HWND hwnd, EditData* data) {
    ControlPainter painter(hwnd);
    HDC dc = painter.dc();
    if (dc == nullptr) return;
    painter.fillBackground();
    const std::wstring& text = liveWindow(hwnd)->text;
    const Layout l = layout(hwnd, data);
    const RECT& client = painter.client();
    const int height = fontHeight(controlFont(hwnd));
    const int top = std::max(0, (static_cast<int>(client.bottom) - height) / 2);
    // Set after the background fill, so the fill reaches the whole client area while scrolled text
    // stays a pixel clear of the sides.
    IntersectClipRect(dc, 1, 0, client.right - 1, client.bottom);
    if (!painter.enabled()) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
    }
    const size_t caret = std::min(data->caret, text.size());
    const size_t start = std::min({data->anchor, caret, text.size()});
    const size_t end = std::min(std::max(data->anchor, caret), text.size());
    const bool showSelection = data->focused && start < end;
    // Draws part of the text at its measured prefix offset, so separately coloured pieces line up
    // as one string.
    auto piece = [&](size_t from, size_t to) {
        if (from < to)
            TextOutW(dc, l.left + l.widths[from], top, text.c_str() + from,
                     static_cast<int>(to - from));
    };
    if (!showSelection) {
        piece(0, text.size());
    } else {
        piece(0, start);
        piece(end, text.size());
        const COLORREF textColour = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const COLORREF background = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        // Opaque mode makes TextOutW fill behind the characters with the highlight colour.
        const int mode = SetBkMode(dc, OPAQUE);
        piece(start, end);
        // The caret below takes its colour from the context, so without this it would be drawn in
        // the highlight text colour.
        SetTextColor(dc, textColour);
        SetBkColor(dc, background);
        SetBkMode(dc, mode);
    }
    // The caret is simply part of the picture, so code that moves it has to invalidate the window.
    if (data->focused) {
        const int x = l.left + l.widths[caret];
        const RECT bar{x, top, x + 1, top + height};
        fillColour(dc, bar, painter.textColour());
    }
}

// The program's requests: the text and the selection, set or read, and the read-only state.
std::optional<LRESULT> editRequest(HWND hwnd, EditData* data, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    const size_t length = liveWindow(hwnd)->text.size();
    switch (message) {
    case WM_SETTEXT:
        // The default procedure stores the new text, which must happen before the parent is
        // notified.
        DefWindowProcW(hwnd, message, wParam, lParam);
        data->anchor = data->caret = 0;
        data->scroll = 0;
        changed(hwnd);
        return TRUE;
    case EM_GETSEL: {
        size_t start = std::min({data->anchor, data->caret, length});
        size_t end = std::min(std::max(data->anchor, data->caret), length);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The packed result has 16 bits per end, so larger positions are capped at 65535; the
        // pointers receive the full values.
        return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<size_t>(start, 0xFFFF)),
                                               static_cast<WORD>(std::min<size_t>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
        auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
        if (start < 0) { // -1 removes the selection
            data->anchor = data->caret;
        } else {
            data->anchor = std::min(static_cast<size_t>(start), length);
            // A negative end means the end of the text, so 0 and -1 select everything. In a text
            // of 5, 2 and 99 give 2 to 5. A start beyond the end is kept as given, with the caret
            // before the anchor.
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
    return std::nullopt;
}

// Typing: characters and the editing and moving keys.
std::optional<LRESULT> editTyping(HWND hwnd, EditData* data, UINT message, WPARAM wParam, LPARAM) {
    const size_t length = liveWindow(hwnd)->text.size();
    switch (message) {
    case WM_CHAR: {
        if (readOnly(hwnd)) return 0;
        wchar_t ch = static_cast<wchar_t>(wParam);
        if (ch == 8) { // Backspace: the selection, else the character before the caret
            if (data->anchor == data->caret) {
                if (data->caret == 0) return 0;
                // Selects the one character to remove, so replaceSelection handles both cases: in
                // "abc" with the caret at 2 the anchor becomes 1, "b" goes and the caret ends at
                // 1.
                data->anchor = data->caret - 1;
            }
            // Control characters such as Tab and Enter, and the 0x7F that Ctrl+Backspace produces,
            // are dropped without changing the text.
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
                // Selects forwards this time; the caret stays in place because replaceSelection
                // continues from the smaller index.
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
            // Other keys count as handled, so they do not reach the default procedure.
            return 0;
        }
    default:
        break;
    }
    return std::nullopt;
}

// The pointer and the focus: the caret placed and the selection dragged.
std::optional<LRESULT> editPointer(HWND hwnd, EditData* data, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The caret goes to the boundary nearest the pointer; with Shift the selection grows.
        SetFocus(hwnd);
        // SetFocus runs focus handlers before it returns, and these may destroy the control, so
        // the data is fetched again instead of reusing the old pointer.
        if ((data = controlData<EditData>(hwnd)) == nullptr) return 0;
        const size_t at = indexAt(layout(hwnd, data), GET_X_LPARAM(lParam));
        moveCaret(hwnd, data, at);
        data->dragging = true;
        // Capture keeps mouse moves coming when the pointer leaves the control, so the selection
        // can be dragged past its edges.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (data->dragging) {
            // Only the caret moves and the anchor holds the start of the drag. A caret placed out
            // of view is scrolled in by the next layout.
            data->caret = indexAt(layout(hwnd, data), GET_X_LPARAM(lParam));
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (data->dragging) {
            // Cleared before the release, which itself sends WM_CAPTURECHANGED back to this
            // handler. Capture that has passed to another window is left alone.
            data->dragging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        data->dragging = false;
        return 0;
    case WM_SETFOCUS:
        data->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    // WM_NCCREATE makes the data; messages arriving before it find none and take the default route
    // below.
    if (message == WM_NCCREATE) createControlData<EditData>(hwnd);
    EditData* data = controlData<EditData>(hwnd);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paintEdit(hwnd, data);
        return 0;
    default:
        break;
    }
    // Tests whether there is an answer, not its value: a result of 0 still ends the search.
    if (const std::optional<LRESULT> r = editRequest(hwnd, data, message, wParam, lParam))
        return *r;
    if (const std::optional<LRESULT> r = editTyping(hwnd, data, message, wParam, lParam)) return *r;
    if (const std::optional<LRESULT> r = editPointer(hwnd, data, message, wParam, lParam))
        return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
