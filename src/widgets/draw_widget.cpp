// wgdraw: a window of the "DrawWidget" class, into which the plotting routines draw.
#include "kalvot.h"
#include "widgets/layout.h"
#include "widgets/leaf_widget.h"
#include "widgets/options.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wgdraw(int parent) {
    WidgetState* s = widgetContext("wgdraw");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    // wgfin reads this flag: when it is set, it refreshes the windows after realising a main
    // widget that was not yet shown.
    s->drawWidgetPresent = 1;
    // The parent is kept as an index, not as a reference, because adding a record can move the
    // table.
    int p = indexOfWidget(parent);
    int i = addLeafRecord(s, parent, TypeDraw);
    bool scrolling = s->drawScrolling == 1;
    s->records[i].value = scrolling ? 1 : 0;
    // Under a vertical layout the width comes from the parent's geometry, elsewhere from the
    // default. The height follows from it: a factor of 0.5 and a width of 400 give 200, before
    // boundedPixels.
    int w = s->records[p].layout == LayoutVert ? geometryOf(s->records[p])->width
                                               : defaultWidthPixels(s);
    int h = boundedPixels(s->drawHeightFactor * static_cast<float>(w));
    win::DWORD style = win::WS_CHILD | win::WS_VISIBLE;
    if (scrolling) style |= win::WS_HSCROLL | win::WS_VSCROLL;
    if (s->frameOption) style |= win::WS_BORDER;
    win::HWND window = createLeafWindow(s, i, L"DrawWidget", L"", style, h);
    // A background of its own becomes that of every draw widget.
    if (s->records[i].colourFlags & OwnBackColour)
        win::SetClassLongW(window, win::GCL_HBRBACKGROUND,
                           reinterpret_cast<win::LONG_PTR>(s->brushes[i]));
    if (scrolling) {
        win::SetScrollRange(window, win::SB_HORZ, 0, 100, win::TRUE);
        win::SetScrollRange(window, win::SB_VERT, 0, 100, win::TRUE);
    }
    return i + 1;
}
