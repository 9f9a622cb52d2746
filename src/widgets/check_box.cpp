// wgbut: a check box.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wgbut(int parent, const char* label, int initialState) {
    WidgetState* s = widgetContext("wgbut");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, label);
    if (!text || checkLeafParent(s, parent) != 0) return -1;
    int i = addLeafRecord(s, parent, TypeCheckBox);
    // Only state 1 checks the box; the value always tells what the box shows.
    bool checked = initialState == 1;
    s->records[i].value = checked ? 1 : 0;
    win::DWORD style =
        justified(s->buttonJustification, win::BS_LEFT, win::BS_CENTER, win::BS_RIGHT);
    style |= win::WS_CHILD | win::WS_VISIBLE | win::BS_AUTOCHECKBOX;
    win::HWND w = createLeafWindow(s, i, L"button", text->c_str(), style, s->charHeight);
    win::SendMessageW(w, win::BM_SETCHECK, checked ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    // Tab reaches it and Enter and Escape work on it, as on the window's buttons.
    subclassControl(s, i);
    applyWidgetFont(s);
    return i + 1;
}
