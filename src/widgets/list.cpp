// wglis: a list box of the items of a list string.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/list_strings.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <climits>

using namespace kalvot;

namespace {

// ListNosc is the case left over below: the box is as tall as its items need and has no scroll
// bar.
enum : uint8_t { ListAuto = 0, ListScro = 1, ListNosc = 2, ListVscr = 3 };

} // namespace

extern "C" int wglis(int parent, const char* list, int selected) {
    WidgetState* s = widgetContext("wglis");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    std::vector<std::wstring> items = listItemsOrNone(s, list);
    int n = static_cast<int>(items.size());
    int scrolling = s->listScrolling;
    // Sized by the visible lines, with scroll bars, or by its items.
    bool byVisibleLines = (scrolling == ListAuto && n > s->visibleListElements) ||
                          scrolling == ListScro || scrolling == ListVscr;
    // With 20 items and 8 visible elements, ListAuto takes 8 lines and ListNosc 20. At a character
    // height of 16 the 8 lines become (8 + 1) * 16 = 144 pixels; 1LL makes the sum and product
    // 64-bit.
    int lines = byVisibleLines ? s->visibleListElements : n;
    // A list whose height 32 bits cannot count is more than memory holds, as a table's.
    const long long height = (lines + 1LL) * s->charHeight;
    // Tested before addLeafRecord, so that a refused list leaves no record behind.
    if (height > INT_MAX) {
        widgetError("Not enough memory", "wglis");
        return -1;
    }
    int selection = initialSelection(s, selected, n);

    int i = addLeafRecord(s, parent, TypeList);
    s->records[i].value = selection;
    constexpr win::DWORD framed =
        win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::LBS_NOTIFY;
    win::DWORD style = framed;
    // LBS_DISABLENOSCROLL keeps a bar visible but disabled when there is nothing to scroll;
    // without it, as for ListAuto, the bar hides.
    if (byVisibleLines)
        style = scrolling == ListAuto ? framed | win::WS_VSCROLL | win::WS_HSCROLL
                : scrolling == ListScro
                    ? framed | win::WS_VSCROLL | win::WS_HSCROLL | win::LBS_DISABLENOSCROLL
                    : framed | win::WS_VSCROLL | win::LBS_DISABLENOSCROLL;
    win::HWND w = createLeafWindow(s, i, L"listbox", L"", style, static_cast<int>(height));
    subclassControl(s, i);
    size_t longest = 0;
    for (const std::wstring& item : items) {
        win::SendMessageW(w, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(item.c_str()));
        longest = std::max(longest, item.size());
    }
    // A list box does not work out its horizontal extent from added strings. The longest item's
    // length times charWidth serves instead: 30 characters of 8 pixels give 240.
    if (scrolling == ListAuto || scrolling == ListScro)
        win::SendMessageW(w, win::LB_SETHORIZONTALEXTENT,
                          static_cast<win::WPARAM>(s->charWidth) * longest, 0);
    // The selection counts from 1 and the list box from 0; 0 leaves nothing selected. Without a
    // sorting style the items keep their order, so the numbers match.
    if (selection > 0) win::SendMessageW(w, win::LB_SETCURSEL, selection - 1, 0);
    applyWidgetFont(s);
    return i + 1;
}
