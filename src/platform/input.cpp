// Routing a person's mouse and keys to windows: capture, hit testing, frame parts.
#include "platform/input.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <chrono>
#include <cstdlib>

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

// Two presses of the left button make a double-click when the second comes within half a
// second of the first, no more than two pixels from it either way, with no other button or key
// between. It is decided as the person acts; the window it reaches decides whether it takes it
// (its class has CS_DBLCLKS and the first press went to it too) or takes a press.
constexpr std::chrono::milliseconds kDoubleClickTime{500};
constexpr int kDoubleClickReach = 2;

struct LastPress {
    bool pending = false; // a press that a second one may make a double-click
    std::chrono::steady_clock::time_point at;
    POINT where{};
    HWND target = nullptr; // the window the press reached
};

thread_local LastPress lastPress;

UINT pressOrDoubleClick(UINT message, POINT screen) {
    if (message != WM_LBUTTONDOWN) {
        if (message != WM_MOUSEMOVE && message != WM_LBUTTONUP) lastPress.pending = false;
        return message;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool second = lastPress.pending && now - lastPress.at <= kDoubleClickTime &&
                        std::abs(screen.x - lastPress.where.x) <= kDoubleClickReach &&
                        std::abs(screen.y - lastPress.where.y) <= kDoubleClickReach;
    lastPress.pending = !second;
    lastPress.at = now;
    lastPress.where = screen;
    return second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

// A double-click reaches a window whose class takes it, and that the first press reached;
// anywhere else it is a press.
UINT pressFor(UINT message, HWND target, bool client) {
    if (message != WM_LBUTTONDBLCLK && message != WM_LBUTTONDOWN) return message;
    const bool taken = message == WM_LBUTTONDBLCLK && client && target == lastPress.target &&
                       (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    lastPress.target = taken ? nullptr : target;
    return taken ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

// The buttons held down, as the mouse messages carry them.
WPARAM buttonsFor(UINT message) {
    static WPARAM held = 0;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) held |= MK_LBUTTON;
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
    detail::postInput(
        MSG{nullptr, detail::pressOrDoubleClick(message, screen), 0, 0, 0, screen, 0});
}

void wheelInput(int delta, POINT screen) {
    detail::postInput(
        MSG{nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0, 0, screen, 0});
}

void keyInput(int virtualKey, bool down, wchar_t character) {
    detail::lastPress.pending = false;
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
        msg = {
            capture, pressFor(msg.message, capture, true), buttons, pointParam(p), msg.time, screen,
            0};
        return true;
    }
    HWND hwnd = WindowFromPoint(screen);
    relayToTooltips(msg.message, hwnd, screen);
    if (hwnd == nullptr || !takesInput(hwnd)) {
        pressFor(msg.message, nullptr, false);
        return false;
    }
    POINT client{};
    const int hit = hitTest(hwnd, screen, &client);
    msg.message = pressFor(msg.message, hwnd, hit == HTCLIENT);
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
