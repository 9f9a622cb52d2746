/*
 * Popup menus and their entries store a menu handle in the same windows array that otherwise holds
 * window handles, so menuOf and keepMenu cast between the two and holdsMenu tells from the record
 * type which reading applies.
 */
#include "widgets/menus.h"

#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

bool holdsMenu(int type) {
    return type == TypePopup || type == TypeMenuEntry || type == TypeFileEntry;
}

win::HMENU menuOf(const WidgetState* s, int index) {
    return reinterpret_cast<win::HMENU>(s->windows[index]);
}

void keepMenu(WidgetState* s, int index, win::HMENU menu) {
    s->windows[index] = reinterpret_cast<win::HWND>(menu);
}

void addToMenuBar(WidgetState* s, win::UINT flags, uintptr_t item, const wchar_t* text) {
    // GetMenuState returns 0xFFFFFFFF when the bar has no item with that command.
    bool hasHelp = win::GetMenuState(s->menuBar, commandHelp, win::MF_BYCOMMAND) != 0xFFFFFFFF;
    if (s->menuHelp && hasHelp)
        win::InsertMenuW(s->menuBar, commandHelp, win::MF_BYCOMMAND | flags, item, text);
    else
        win::AppendMenuW(s->menuBar, flags, item, text);
}

int checkMenuParent(WidgetState* s, int p, int first, int second) {
    if (checkBetweenWginiWgfin(s) != 0) return -1;
    // The range test comes first, because the type tests index records with p.
    if (p < 0 || p >= s->recordCount ||
        (s->records[p].type != first && s->records[p].type != second)) {
        widgetError("Not allowed parent ID", s->routineName);
        return -1;
    }
    return 0;
}

} // namespace kalvot
