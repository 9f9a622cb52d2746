// wglab: a text label.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wglab(int parent, const char* text) {
    WidgetState* s = widgetContext("wglab");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    int i = addLeafRecord(s, parent, TypeLabel);
    win::DWORD style =
        justified(s->labelJustification, win::SS_LEFT, win::SS_CENTER, win::SS_RIGHT);
    style |= win::WS_CHILD | win::WS_VISIBLE;
    // In a window of a given size, laid out in pixels, the text keeps off the label's edges as
    // a field's text does: a text as wide as its label, or aligned to one of its edges, would
    // touch the label beside it or the window's edge.
    if (mainWidgetOfGivenSize(s)) style |= win::SS_EDITCONTROL;
    win::HWND w = createLeafWindow(s, i, L"static", L"", style, s->charHeight);
    s->records[i].secondValue = 0;
    // A text that cannot be converted leaves the label empty.
    if (auto wide = toWideString(s, s->encoding, text)) win::SetWindowTextW(w, wide->c_str());
    applyWidgetFont(s);
    return i + 1;
}
