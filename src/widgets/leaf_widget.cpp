#include "widgets/leaf_widget.h"

#include "widgets/layout.h"
#include "widgets/main_widget.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

int checkLeafParent(WidgetState* s, int parentId, int count) {
    if (checkParent(s, parentId - 1) != 0) return -1;
    return ensureWidgetCapacity(s, count);
}

int addLeafRecord(WidgetState* s, int parentId, int type) {
    int index = s->recordCount;
    newWidgetRecord(s, parentId - 1, type);
    s->recordCount++;
    return index;
}

win::HWND createLeafWindow(WidgetState* s, int index, const wchar_t* windowClass,
                           const wchar_t* text, win::DWORD style, int h, win::DWORD exStyle) {
    int x = 0, y = 0, w = 0;
    placeWidgetAt(s, static_cast<int>(s->records[index].parent), index, &x, &y, &w, &h);
    win::HWND window = win::CreateWindowExW(
        exStyle, windowClass, text, style, x, y, w, h, s->clientWindow,
        reinterpret_cast<win::HMENU>(static_cast<intptr_t>(controlIdOf(index))),
        toolkitStatics().instance, nullptr);
    s->windows[index] = window;
    s->records[index].width = w;
    s->records[index].height = h;
    return window;
}

win::DWORD justified(int justification, win::DWORD left, win::DWORD centred, win::DWORD other) {
    return justification == 0 ? left : justification == 1 ? centred : other;
}

} // namespace kalvot
