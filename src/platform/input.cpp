// Routing a person's mouse and keys to windows: capture, hit testing, frame parts.
#include "platform/input.h"

#include "platform/message.h"
#include "platform/window_internal.h"

namespace win {

namespace detail {

// Tool tips watch the pointer (control_tooltip.cpp).
void relayToTooltips(UINT message, HWND over, POINT screen);

namespace {

bool takesInput(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) return false;
        Window* w = liveWindow(h);
        if (w == nullptr || !w->isChild()) break;
    }
    return true;
}

LPARAM pointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// The buttons held down, as the mouse messages carry them.
WPARAM buttonsFor(UINT message) {
    static WPARAM held = 0;
    if (message == WM_LBUTTONDOWN) held |= MK_LBUTTON;
    if (message == WM_LBUTTONUP) held &= ~MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) held |= MK_RBUTTON;
    if (message == WM_RBUTTONUP) held &= ~MK_RBUTTON;
    if (message == WM_MBUTTONDOWN) held |= MK_MBUTTON;
    if (message == WM_MBUTTONUP) held &= ~MK_MBUTTON;
    return held;
}

} // namespace

} // namespace detail

int hitTest(HWND hwnd, POINT screen, POINT* client) {
    detail::Window* w = detail::liveWindow(hwnd);
    RECT r{};
    if (w == nullptr || !GetWindowRect(hwnd, &r) || !detail::inside(r, screen)) return HTNOWHERE;
    const POINT p{screen.x - r.left, screen.y - r.top};
    const detail::FrameLayout layout = detail::frameLayout(*w);
    if (detail::inside(layout.client, p)) {
        if (client != nullptr) *client = {p.x - layout.client.left, p.y - layout.client.top};
        return HTCLIENT;
    }
    if (detail::inside(layout.menuBar, p)) return HTMENU;
    if (detail::inside(layout.verticalBar, p)) return HTVSCROLL;
    if (detail::inside(layout.horizontalBar, p)) return HTHSCROLL;
    const RECT frame = detail::frameInsets(*w);
    if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < frame.top) return HTCAPTION;
    return HTBORDER;
}

void mouseInput(UINT message, POINT screen) {
    detail::postInput(MSG{nullptr, message, 0, 0, 0, screen, 0});
}

void wheelInput(int delta, POINT screen) {
    detail::postInput(
        MSG{nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0, 0, screen, 0});
}

void keyInput(int virtualKey, bool down, wchar_t character) {
    detail::postKeyInput(virtualKey, down, character, false);
}

void keyFoundInput(int virtualKey, bool down) {
    detail::postKeyInput(virtualKey, down, 0, true);
}

namespace detail {

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

bool isRawInput(const MSG& msg) {
    return msg.hwnd == nullptr && ((msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP) ||
                                   msg.message == WM_MOUSEWHEEL || isKeyMessage(msg.message));
}

bool routeInput(MSG& msg) {
    // A disabled window takes no keys, nor do the windows inside it (its controls, whatever
    // had the focus before a modal box disabled it).
    if (isKeyMessage(msg.message)) {
        msg.hwnd = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
        // Without a focus, a minimized active window takes its keys as system keys, which
        // press nothing in it (its controls are out of view).
        if (GetFocus() == nullptr && IsIconic(msg.hwnd)) {
            if (msg.message == WM_KEYDOWN) msg.message = WM_SYSKEYDOWN;
            if (msg.message == WM_KEYUP) msg.message = WM_SYSKEYUP;
        }
        return msg.hwnd != nullptr && takesInput(msg.hwnd);
    }
    const POINT screen = msg.pt;
    setCursor(screen);
    const WPARAM buttons = buttonsFor(msg.message);
    if (msg.message == WM_MOUSEWHEEL) {
        const HWND target = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
        msg = {target,
               WM_MOUSEWHEEL,
               MAKEWPARAM(static_cast<WORD>(buttons), HIWORD(msg.wParam)),
               pointParam(screen),
               msg.time,
               screen,
               0};
        return target != nullptr && takesInput(target);
    }
    if (HWND capture = GetCapture()) {
        POINT p = screen;
        ScreenToClient(capture, &p);
        msg = {capture, msg.message, buttons, pointParam(p), msg.time, screen, 0};
        return true;
    }
    HWND hwnd = WindowFromPoint(screen);
    relayToTooltips(msg.message, hwnd, screen);
    if (hwnd == nullptr || !takesInput(hwnd)) return false;
    POINT client{};
    const int hit = hitTest(hwnd, screen, &client);
    if (hit == HTNOWHERE) return false;
    if (hit == HTCLIENT)
        msg = {hwnd, msg.message, buttons, pointParam(client), msg.time, screen, 0};
    else
        msg = {hwnd,
               msg.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE,
               static_cast<WPARAM>(hit),
               pointParam(screen),
               msg.time,
               screen,
               0};
    return true;
}

} // namespace detail

} // namespace win
