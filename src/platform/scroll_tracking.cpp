// Following a press on a scroll bar until the button is released: a loop of its own, as a
// person holds the button, that keeps dispatching the thread's other messages meanwhile.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/message.h"
#include "platform/presenter.h"
#include "platform/window_internal.h"

#include <optional>

namespace win::detail {

namespace {

// One press on one bar. The layout is taken at the press and kept until the release, so hits and
// thumb positions are measured against the same geometry throughout.
struct Track {
    HWND hwnd = nullptr;
    int bar = SB_CTL;
    bool vertical = false;
    ScrollPart part = ScrollPart::none;
    ScrollBarLayout layout;
    int grab = 0;     // where in the thumb it was taken, along the bar
    int position = 0; // where the thumb is shown
    bool over = true; // the pointer is over the part held down
};

// The press being followed, if there is one. While it is set, trackScrollBar refuses another
// press, and pressedScrollPart and shownScrollPosition answer from it.
std::optional<Track> current;

int along(const Track& t, POINT p) {
    return t.vertical ? p.y : p.x;
}

int requestOf(ScrollPart part) {
    switch (part) {
    case ScrollPart::lineUp:
        return SB_LINEUP;
    case ScrollPart::lineDown:
        return SB_LINEDOWN;
    case ScrollPart::pageUp:
        return SB_PAGEUP;
    case ScrollPart::pageDown:
        return SB_PAGEDOWN;
    default:
        return SB_THUMBTRACK;
    }
}

// A scroll bar control reports to its parent and names itself in lParam; a window's own bar
// reports to the window itself with lParam 0. The position travels in 16 bits.
void request(const Track& t, int code, int position = 0) {
    const UINT message = t.vertical ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position));
    if (t.bar == SB_CTL)
        SendMessageW(GetParent(t.hwnd), message, wParam, reinterpret_cast<LPARAM>(t.hwnd));
    else
        SendMessageW(t.hwnd, message, wParam, 0);
}

void showChange(const Track& t) {
    if (t.bar == SB_CTL)
        InvalidateRect(t.hwnd, nullptr, FALSE);
    else if (IsWindow(t.hwnd))
        presenter().windowPainted(topLevelOf(t.hwnd));
}

// Takes a mouse message of the tracked window; true when the press has ended.
bool follow(Track& t, const MSG& msg) {
    // A handler run by the loop or by a request may have destroyed the window.
    if (!IsWindow(t.hwnd)) return true;
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (t.bar != SB_CTL) { // client coordinates to window coordinates
        const RECT client = frameLayout(*liveWindow(t.hwnd)).client;
        p = {p.x + client.left, p.y + client.top};
    }
    if (msg.message == WM_MOUSEMOVE) {
        if (t.part == ScrollPart::thumb) {
            const ScrollBarState* state = scrollBarOf(t.hwnd, t.bar);
            // Taking off grab turns the pointer into the thumb's leading edge: a thumb at 58 taken
            // at 63 has grab 5, so a pointer at 70 means edge 65.
            const int position = scrollPositionAt(t.layout, *state, along(t, p) - t.grab);
            if (position != t.position) {
                t.position = position;
                request(t, SB_THUMBTRACK, position);
                showChange(t);
            }
        } else {
            // Leaving the part only shows it released; the press goes on, and coming back shows it
            // held again.
            const bool over = scrollBarHit(t.layout, p) == t.part;
            if (over != t.over) {
                t.over = over;
                showChange(t);
            }
        }
        return false;
    }
    if (msg.message == WM_LBUTTONUP) {
        // Only the thumb reports at the release; the other parts sent their one request at the
        // press.
        if (t.part == ScrollPart::thumb) request(t, SB_THUMBPOSITION, t.position);
        return true;
    }
    return false;
}

} // namespace

void trackScrollBar(HWND hwnd, int bar, POINT point) {
    Window* w = liveWindow(hwnd);
    ScrollBarState* state = scrollBarOf(hwnd, bar);
    // Messages dispatched by the loop below can lead back here, so a second press is refused while
    // one is followed.
    if (w == nullptr || state == nullptr || current || !IsWindowEnabled(hwnd)) return;
    Track t;
    t.hwnd = hwnd;
    t.bar = bar;
    RECT rect{};
    if (bar == SB_CTL) {
        GetClientRect(hwnd, &rect);
        t.vertical = (w->style & SBS_VERT) != 0;
    } else {
        const FrameLayout layout = frameLayout(*w);
        rect = bar == SB_VERT ? layout.verticalBar : layout.horizontalBar;
        t.vertical = bar == SB_VERT;
    }
    t.layout = scrollBarLayout(rect, t.vertical, *state, state->pos);
    t.part = scrollBarHit(t.layout, point);
    if (t.part == ScrollPart::none) return;
    t.position = state->pos;
    t.grab = along(t, point) - (t.vertical ? t.layout.thumb.top : t.layout.thumb.left);

    // Clears up on every way out, an exception included. The track is copied and current reset
    // before the repaint, so that the bar is shown released. The capture is let go only if this
    // window still has it, as another may have taken it.
    struct Ending {
        ~Ending() {
            if (!current) return;
            const Track ended = *current;
            current.reset();
            if (GetCapture() == ended.hwnd) ReleaseCapture();
            if (IsWindow(ended.hwnd)) showChange(ended);
        }
    } ending;
    // Set before the repaint and the first request, since both may ask for the pressed part or the
    // shown position.
    current = t;
    SetCapture(hwnd);
    showChange(t);
    if (t.part != ScrollPart::thumb) request(t, requestOf(t.part));
    MSG msg;
    // Losing the capture to another window ends the press as well.
    while (current && GetCapture() == hwnd) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // This loop has taken the quit message, so it is posted again for the outer loop to
            // see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL;
        if (mouse && msg.hwnd == hwnd) {
            if (follow(*current, msg)) break;
            continue;
        }
        if (mouse) continue; // the rest of the press belongs to the bar
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Sent while current is still set, so a handler that asks for the shown position gets the
    // tracked one; ending clears it afterwards.
    if (current && IsWindow(hwnd)) request(*current, SB_ENDSCROLL);
}

ScrollPart pressedScrollPart(HWND hwnd, int bar) {
    if (!current || current->hwnd != hwnd || current->bar != bar || !current->over)
        return ScrollPart::none;
    return current->part;
}

// During a press this is the tracked position, which may differ from the stored pos until the
// owner of the bar takes it over. A bar without state counts as 0.
int shownScrollPosition(HWND hwnd, int bar) {
    if (current && current->hwnd == hwnd && current->bar == bar) return current->position;
    const ScrollBarState* state = scrollBarOf(hwnd, bar);
    return state != nullptr ? state->pos : 0;
}

} // namespace win::detail
