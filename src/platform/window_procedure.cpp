// Window procedures: calling them, the default procedure, and the window's own values
// (procedure, style, identifier, user data).
#include "platform/window.h"

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/menu_internal.h"
#include "platform/window_table.h"

namespace win {

namespace detail {

// The procedure may destroy its own window, or send further messages to it. window must not be
// null, since KeepAlive raises its procedureDepth at once.
LRESULT callProcedure(Window* window, WNDPROC procedure, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    if (procedure == nullptr) return 0;
    // Nested calls count up and down, for instance 1, 2, 1, 0; a window destroyed at depth 2 is
    // freed only when the outermost call brings the count back to 0.
    KeepAlive keep(window);
    return procedure(window->handle, message, wParam, lParam);
}

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE: {
        // WM_NCCREATE carries the creation parameters in lParam; a null name leaves the text as it
        // was. TRUE lets the creation go on, by the Win32 convention.
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create != nullptr && create->lpszName != nullptr) w->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        detail::invalidateTree(w, true);
        return TRUE;
    case WM_GETTEXT:
        // wParam is the buffer's capacity. Read as an int, 0 or a negative count ends here, before
        // the buffer is touched.
        if (static_cast<int>(wParam) <= 0) return 0;
        return static_cast<LRESULT>(
            detail::copyText(w->text, reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        // w may be gone after this call, so nothing below it may use w. A procedure that wants to
        // keep its window open handles WM_CLOSE itself and never gets here.
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off: 0xF063 & 0xFFF0 is 0xF060,
        // SC_CLOSE. WM_CLOSE is sent instead of destroying the window here, so that the window's
        // procedure can still refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE && detail::closeAllowed(*w))
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        // The WM_CLOSE above may have destroyed the window, so this test uses the arguments alone
        // and not w. lParam is 0 for Alt or F10 and the typed letter when it comes from
        // WM_SYSCHAR.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            detail::menuBarKeyed(hwnd, static_cast<wchar_t>(lParam));
        return 0;
    case WM_SYSKEYUP:
        // Alt released alone, or F10, selects the menu bar of the window that holds the key.
        if ((wParam == static_cast<WPARAM>(VK_MENU) && detail::altReleasedAlone()) ||
            wParam == static_cast<WPARAM>(VK_F10))
            SendMessageW(detail::topLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter opens the menu whose mnemonic it is.
        SendMessageW(detail::topLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU,
                     static_cast<LPARAM>(wParam));
        return 0;
    case WM_NCLBUTTONDOWN: {
        // A press on a frame part: the window's scroll bars follow it, the menu bar opens.
        const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT r{};
        GetWindowRect(hwnd, &r);
        // The scroll bar takes a point relative to the window's corner: screen x 510 in a window
        // whose left edge is 500 gives 10. The menu bar takes the screen point unchanged.
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            detail::trackScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                                   {screen.x - r.left, screen.y - r.top});
        else if (wParam == HTMENU)
            detail::menuBarPressed(hwnd, screen);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // The wheel turns at the focus; what a child leaves goes to its parent.
        if (w->isChild() && w->parent != nullptr)
            return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->windowClass->background; // the brush of the class at this moment
        const PaintServices& paint = detail::table().paint;
        // 0 tells the sender that the background was not erased; wParam holds the device context
        // to fill.
        if (brush == nullptr || paint.fillRect == nullptr || wParam == 0) return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        paint.fillRect(reinterpret_cast<HDC>(wParam), client, brush);
        return 1;
    }
    case WM_PAINT:
        // Without a default painter the update rectangle is still validated, or WM_PAINT would
        // stay due.
        if (detail::table().paint.paintDefault != nullptr)
            detail::table().paint.paintDefault(hwnd);
        else
            validateWindow(hwnd);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return static_cast<LRESULT>(COLOR_WINDOW + 1);
    case WM_CTLCOLORSCROLLBAR:
        // A system colour stands for a brush as its index plus one, because COLOR_SCROLLBAR is 0
        // and would otherwise read as no brush.
        return static_cast<LRESULT>(COLOR_SCROLLBAR + 1);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        return static_cast<LRESULT>(COLOR_BTNFACE + 1);
    default:
        return 0;
    }
}

// Runs the given procedure, not the window's current one, which is how a replacement passes
// messages on to its predecessor. A handle unknown to the table still reaches the procedure, but
// with no object to keep alive.
LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) return 0;
    if (Window* w = anyWindow(hwnd)) {
        if (w->destroyed) return 0;
        return detail::callProcedure(w, procedure, message, wParam, lParam);
    }
    return procedure(hwnd, message, wParam, lParam);
}

// Looks up with anyWindow, as CallWindowProcW does, whereas SetWindowLongPtrW asks for a live
// window. A result of 0 can mean a zero value, an unknown index or no window.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return 0;
    // Read before the switch overwrites it; a caller replacing GWLP_WNDPROC needs the old
    // procedure to chain to.
    LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // A child's parent is not changed here, though the call still returns it.
        if (!w->isChild()) w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        w->id = static_cast<int>(value);
        break;
    case GWL_STYLE:
        // The visible bit comes from the window and not from the caller: writing 0x00C00000 to a
        // visible window stores 0x10C00000.
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

} // namespace win
