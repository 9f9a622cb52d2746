// wgdlis: a drop-down list of the items of a list string.
#include "kalvot.h"
#include "widgets/layout.h"
#include "widgets/leaf_widget.h"
#include "widgets/list_strings.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <climits>

using namespace kalvot;

extern "C" int wgdlis(int parent, const char* list, int selected) {
    WidgetState* s = widgetContext("wgdlis");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    std::vector<std::wstring> items = listItemsOrNone(s, list);
    int n = static_cast<int>(items.size());
    int selection = initialSelection(s, selected, n);

    int i = addLeafRecord(s, parent, TypeDropDown);
    WidgetRecord& r = s->records[i];
    r.value = selection;
    LeafRect place = placeLeaf(s, parent - 1, i, s->charHeight * 3 / 2);
    r.secondValue = place.w;
    r.width = place.w;
    r.height = place.h;
    // The window is as high as the dropped list, which shows every item.
    LeafRect dropped = place;
    dropped.h = boundedSize((n + 3LL) * s->charHeight);
    win::HWND w = createControl(
        s, i, L"combobox", L"",
        win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::CBS_DROPDOWNLIST, dropped);
    // Pixels, or characters of the font; a width beyond what a window can have is the widest
    // one can.
    const long long droppedWidth = s->dropDownCount < 0
                                       ? -static_cast<long long>(s->dropDownCount)
                                       : static_cast<long long>(s->dropDownCount) * s->charWidth;
    if (droppedWidth != 0)
        win::SendMessageW(w, win::CB_SETDROPPEDWIDTH,
                          static_cast<win::WPARAM>(boundedSize(droppedWidth)), 0);
    for (const std::wstring& item : items)
        win::SendMessageW(w, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(item.c_str()));
    if (selection > 0) win::SendMessageW(w, win::CB_SETCURSEL, selection - 1, 0);
    applyWidgetFont(s);
    return i + 1;
}
