// Scroll bars as a person sees them: an arrow button at each end, a square thumb standing
// for the position, and the track between, for scroll bar controls and windows' own bars.
#include "platform/control_drawing.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace win::detail {

namespace {

// A checker of two colours, the classic look of a scroll bar's track.
void fillChecker(HDC dc, const RECT& r, COLORREF first, COLORREF second) {
    // The second colour goes on in one fill, and the first is then set on every other pixel. The
    // start of a row makes x + y even, whatever r.left is: with r.left 10, row 4 starts at 10 and
    // row 5 at 11. The checkers above and below the thumb therefore stay in step.
    fillColour(dc, r, second);
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left + ((r.left + y) & 1); x < r.right; x += 2) SetPixel(dc, x, y, first);
}

void drawArrowButton(HDC dc, const RECT& r, Direction direction, bool enabled, bool pressed) {
    if (isEmpty(r)) return;
    fillSystem(dc, r, COLOR_BTNFACE);
    drawEdge(dc, r, pressed ? Edge::pressed : Edge::raised);
    RECT inner = insetRect(r, 2, 2);
    if (pressed) inner = {inner.left + 1, inner.top + 1, inner.right + 1, inner.bottom + 1};
    if (enabled) {
        drawArrow(dc, inner, direction, GetSysColor(COLOR_BTNTEXT));
    } else {
        // A disabled arrow looks engraved: the highlight copy lies one pixel down and right, and
        // the grey one must come second to cover it.
        const RECT shadow{inner.left + 1, inner.top + 1, inner.right + 1, inner.bottom + 1};
        drawArrow(dc, shadow, direction, GetSysColor(COLOR_BTNHIGHLIGHT));
        drawArrow(dc, inner, direction, GetSysColor(COLOR_GRAYTEXT));
    }
}

} // namespace

// Works along one axis, from start over length, and span turns each stretch back into a rectangle
// across the bar's full width. The results are in the coordinates of rect, so points given to
// scrollBarHit must be too.
ScrollBarLayout scrollBarLayout(const RECT& rect, bool vertical, const ScrollBarState& bar,
                                int position) {
    ScrollBarLayout layout;
    const int start = vertical ? rect.top : rect.left;
    const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    // At most half the bar, so that the buttons of a short bar never overlap: a length of 20 with
    // a metric of 16 gives two buttons of 10 and no track.
    const int arrow =
        std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    const int thumb = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    layout.trackStart = start + arrow;
    layout.trackLength = std::max(0, length - 2 * arrow);
    auto span = [&](int from, int to) {
        return vertical ? RECT{rect.left, from, rect.right, to}
                        : RECT{from, rect.top, to, rect.bottom};
    };
    layout.lineUp = span(start, start + arrow);
    layout.lineDown = span(start + length - arrow, start + length);
    const int low = std::min(bar.min, bar.max), high = std::max(bar.min, bar.max);
    layout.hasThumb = high > low && layout.trackLength >= thumb;
    layout.thumbLength = layout.hasThumb ? thumb : 0;
    // Without a thumb the whole track is kept as pageUp, yet scrollBarHit answers none for it.
    if (!layout.hasThumb) {
        layout.pageUp = span(layout.trackStart, layout.trackStart + layout.trackLength);
        return layout;
    }
    const long long travel = layout.trackLength - thumb;
    // With a track of 100 from 16, a thumb of 16 and a range of 0 to 10, travel is 84 and position
    // 3 puts the thumb at 16 + 252 / 10 = 41. The product is made in long long, as it may exceed
    // an int.
    const int at =
        layout.trackStart +
        static_cast<int>(travel * (std::clamp(position, low, high) - low) / (high - low));
    layout.pageUp = span(layout.trackStart, at);
    layout.thumb = span(at, at + thumb);
    layout.pageDown = span(at + thumb, layout.trackStart + layout.trackLength);
    return layout;
}

// The buttons are tested before hasThumb, so they still answer on a bar that has nothing to
// scroll.
ScrollPart scrollBarHit(const ScrollBarLayout& layout, POINT point) {
    if (inside(layout.lineUp, point)) return ScrollPart::lineUp;
    if (inside(layout.lineDown, point)) return ScrollPart::lineDown;
    if (!layout.hasThumb) return ScrollPart::none;
    if (inside(layout.thumb, point)) return ScrollPart::thumb;
    if (inside(layout.pageUp, point)) return ScrollPart::pageUp;
    if (inside(layout.pageDown, point)) return ScrollPart::pageDown;
    return ScrollPart::none;
}

// The inverse of the thumb placement in scrollBarLayout; edge is where the thumb would begin, not
// the pointer. Half of travel is added to round to the nearest position, which undoes the
// truncation there: edge 41 gives (25 * 10 + 42) / 84 = 3, where plain division would give 2.
int scrollPositionAt(const ScrollBarLayout& layout, const ScrollBarState& bar, int edge) {
    const int low = std::min(bar.min, bar.max), high = std::max(bar.min, bar.max);
    const long long travel = layout.trackLength - layout.thumbLength;
    // Also keeps the division below from dividing by zero.
    if (travel <= 0 || high <= low) return low;
    const long long along = std::clamp<long long>(edge - layout.trackStart, 0, travel);
    return low + static_cast<int>((along * (high - low) + travel / 2) / travel);
}

void drawScrollBar(HDC dc, const RECT& rect, bool vertical, const ScrollBarState& bar, bool enabled,
                   ScrollPart pressed, int position) {
    const ScrollBarLayout layout = scrollBarLayout(rect, vertical, bar, position);
    const bool active = enabled && layout.hasThumb;
    drawArrowButton(dc, layout.lineUp, vertical ? Direction::up : Direction::left, active,
                    pressed == ScrollPart::lineUp);
    drawArrowButton(dc, layout.lineDown, vertical ? Direction::down : Direction::right, active,
                    pressed == ScrollPart::lineDown);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    fillChecker(dc, layout.pageUp, pressed == ScrollPart::pageUp ? dark : light, face);
    if (!active) return;
    fillChecker(dc, layout.pageDown, pressed == ScrollPart::pageDown ? dark : light, face);
    fillSystem(dc, layout.thumb, COLOR_BTNFACE);
    drawEdge(dc, layout.thumb, Edge::raised);
}

} // namespace win::detail
