// wgbox: a box of radio buttons, one record per item, laid out in a column, a row or a
// grid; the box is known by its first item.
#include "kalvot.h"
#include "widgets/layout.h"
#include "widgets/leaf_widget.h"
#include "widgets/list_strings.h"
#include "widgets/options.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <climits>

using namespace kalvot;

namespace {

enum : uint8_t { BoxVert = 0, BoxHori = 1, BoxGrid = 2 };

// Columns of a grid: as many items of the longest length (in bytes of the user encoding)
// as fit the available width, at least 1.
int gridColumns(WidgetState* s, int p, const std::vector<std::wstring>& items) {
    const WidgetRecord& parent = s->records[p];
    int available = parent.layout == LayoutForm   ? s->nextWidth
                    : parent.layout == LayoutVert ? geometryOf(s->records[p])->width
                                                  : defaultWidthPixels(s);
    size_t longest = 0;
    for (const std::wstring& item : items)
        if (auto bytes = fromWideString(s, s->encoding, item.c_str()))
            longest = std::max(longest, bytes->size());
    if (longest == 0) return 1;
    const long long itemWidth = (s->charWidth + 5LL) * static_cast<long long>(longest);
    return static_cast<int>(std::max<long long>(1, available / itemWidth));
}

} // namespace

extern "C" int wgbox(int parent, const char* list, int selected) {
    WidgetState* s = widgetContext("wgbox");
    if (s == nullptr || checkParent(s, indexOfWidget(parent)) != 0) return -1;
    int p = indexOfWidget(parent);
    std::vector<std::wstring> items = listItemsOrNone(s, list);
    int n = static_cast<int>(items.size());
    // A list that cannot be converted has no items to make.
    if (n == 0) return -1;
    int selection = initialSelection(s, selected, n);
    if (ensureWidgetCapacity(s, n) != 0) return -1;
    int first = s->recordCount;

    int lh = s->charHeight;
    int v = s->vSpacing + s->marginTop + s->marginBottom;
    int orientation = s->boxOrientation;
    int columns = orientation == BoxGrid ? gridColumns(s, p, items) : 1;
    long long height = lh;
    if (orientation == BoxVert) {
        height = v * (n - 1LL) + static_cast<long long>(lh) * n;
    } else if (orientation == BoxGrid) {
        int rows = (n + columns - 1) / columns;
        height = v * (rows - 1LL) + static_cast<long long>(lh) * rows;
    }
    // A FORM parent's given height is raised to the box's for this placement only.
    bool form = s->records[p].layout == LayoutForm;
    int givenHeight = s->nextHeight;
    if (form && givenHeight < height) s->nextHeight = boundedSize(height);
    LeafRect box = placeLeaf(s, p, first, static_cast<int>(std::min<long long>(height, INT_MAX)));
    s->nextHeight = givenHeight;

    int itemWidth = orientation == BoxVert   ? box.w
                    : orientation == BoxHori ? box.w / n
                                             : box.w / columns;
    int x = box.x, y = box.y;
    for (int j = 0; j < n; ++j) {
        if (j > 0) {
            if (orientation == BoxVert) {
                y = boundedPosition(static_cast<long long>(y) + v + lh);
            } else if (orientation == BoxGrid && j % columns == 0) {
                x = box.x;
                y = boundedPosition(static_cast<long long>(y) + v + lh);
            } else {
                x = boundedPosition(static_cast<long long>(x) + itemWidth);
            }
        }
        int i = s->recordCount;
        newWidgetRecord(s, p, TypeRadioItem);
        s->records[i].value = selection;
        s->records[i].secondValue = first;
        s->recordCount++;
        win::HWND w = createControl(s, i, L"button", items[j].c_str(),
                                    win::WS_CHILD | win::WS_VISIBLE | win::BS_RADIOBUTTON,
                                    {x, y, itemWidth, lh});
        win::SendMessageW(w, win::BM_SETCHECK, j == selection - 1 ? 1 : 0, 0);
        // Tab reaches the box, the arrow keys move in it, Enter and Escape work on it.
        subclassControl(s, i);
        applyWidgetFont(s);
    }
    s->records[first].width = box.w;
    s->records[first].height = box.h;
    return first + 1;
}
