// The frame parts of a window that the platform draws from the window's state when its image
// is composed: border or frame, client edge, menu bar and the window's own scroll bars.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/menu_internal.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

namespace win::detail {

// Works from the outside inwards in coordinates relative to the window's top left corner: each
// part is cut from the rectangle that the previous one left. The amounts must stay equal to those
// in clientInsets, or the drawn parts would no longer meet the area that GetClientRect reports.
FrameLayout frameLayout(const Window& w) {
    FrameLayout layout;
    const int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    const RECT frame = frameInsets(w);
    RECT inner{frame.left, frame.top, width - frame.right, height - frame.bottom};
    if (!w.isChild() && w.menu != nullptr) {
        const int menuHeight = GetSystemMetrics(SM_CYMENU);
        layout.menuBar = {inner.left, inner.top, inner.right, inner.top + menuHeight};
        inner.top += menuHeight;
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) inner = insetRect(inner, 2, 2);
    const bool vertical = (w.style & WS_VSCROLL) != 0, horizontal = (w.style & WS_HSCROLL) != 0;
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // Each bar stops short of the other. With an inner area of 200 by 100 and bars 16 thick, the
    // vertical bar covers x 184 to 200 and y 0 to 84, the horizontal one x 0 to 184 and y 84 to
    // 100, and the client area is 184 by 84.
    if (vertical)
        layout.verticalBar = {inner.right - barWidth, inner.top, inner.right,
                              inner.bottom - (horizontal ? barHeight : 0)};
    if (horizontal)
        layout.horizontalBar = {inner.left, inner.bottom - barHeight,
                                inner.right - (vertical ? barWidth : 0), inner.bottom};
    layout.client = {inner.left, inner.top, inner.right - (vertical ? barWidth : 0),
                     inner.bottom - (horizontal ? barHeight : 0)};
    return layout;
}

// With frameByManager set, the outer frame is not drawn here, but its insets still count in the
// layout, so the other parts keep their places.
void drawNonClient(HWND hwnd, HDC dc, bool frameByManager) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return;
    const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (!frameByManager) {
        // WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window takes this branch and not
        // the plain border below.
        if (w->style & (WS_THICKFRAME | WS_DLGFRAME)) {
            fillSystem(dc, whole, COLOR_BTNFACE);
            drawEdge(dc, whole, Edge::raised);
        } else if (w->style & WS_BORDER) {
            drawEdge(dc, whole, Edge::frame);
        }
    }
    const FrameLayout layout = frameLayout(*w);
    if (layout.menuBar.bottom > layout.menuBar.top) drawMenuBar(hwnd, dc, layout.menuBar);
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        const RECT frame = frameInsets(*w);
        // The sunken edge starts under the menu bar if there is one, otherwise right inside the
        // frame. It surrounds the scroll bars as well as the client area.
        drawEdge(dc,
                 {frame.left, layout.menuBar.bottom > 0 ? layout.menuBar.bottom : frame.top,
                  whole.right - frame.right, whole.bottom - frame.bottom},
                 Edge::sunken);
    }
    const bool enabled = (w->style & WS_DISABLED) == 0;
    if (w->style & WS_VSCROLL)
        drawScrollBar(dc, layout.verticalBar, true, w->verticalBar, enabled,
                      pressedScrollPart(hwnd, SB_VERT), shownScrollPosition(hwnd, SB_VERT));
    if (w->style & WS_HSCROLL)
        drawScrollBar(dc, layout.horizontalBar, false, w->horizontalBar, enabled,
                      pressedScrollPart(hwnd, SB_HORZ), shownScrollPosition(hwnd, SB_HORZ));
    // With both bars present, the square where they would meet belongs to neither and has to be
    // filled separately.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
        fillSystem(dc,
                   {layout.verticalBar.left, layout.horizontalBar.top, layout.verticalBar.right,
                    layout.horizontalBar.bottom},
                   COLOR_BTNFACE);
}

} // namespace win::detail
