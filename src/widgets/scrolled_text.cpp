// wgstxt: a scrolled text that keeps the last lines appended to it (swgtxt).
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <climits>

using namespace kalvot;

namespace {
// A framed list without selection, its lines scrolled both ways.
constexpr win::DWORD scrolledTextStyle = win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER |
                                         win::WS_VSCROLL | win::WS_HSCROLL | win::LBS_NOSEL |
                                         win::LBS_NOTIFY;
} // namespace

extern "C" int wgstxt(int parent, int linesShown, int maximumLines) {
    WidgetState* s = widgetContext("wgstxt");
    if (s == nullptr) return -1;
    // So many lines that 32 bits cannot count their height are a bad count as well.
    const long long height = (linesShown + 2LL) * s->charHeight;
    if (linesShown < 1 || maximumLines < 1 || height > INT_MAX) {
        widgetError("Non positive paramter", "wgstxt");
        return -1;
    }
    if (checkLeafParent(s, parent) != 0) return -1;
    int i = addLeafRecord(s, parent, TypeScrolledText);
    s->records[i].value = 0;
    s->records[i].secondValue = maximumLines;
    win::HWND w =
        createLeafWindow(s, i, L"listbox", L"", scrolledTextStyle, static_cast<int>(height));
    win::SendMessageW(w, win::LB_SETHORIZONTALEXTENT, 1280, 0);
    applyWidgetFont(s);
    return i + 1;
}
