// swgbgd, swgfgd and swgatt: a widget's colours, status, items, close box and contents.
#include "kalvot.h"
#include "kernel/text_routines.h"
#include "widgets/list_strings.h"
#include "widgets/menus.h"
#include "widgets/options.h"
#include "widgets/setters.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstring>

using namespace kalvot;

namespace {

// The window of record i, or null for records without one (menus keep a menu handle).
win::HWND windowOf(const WidgetState* s, int i) {
    // The type is tested first, so a menu handle is never used as a window.
    return holdsMenu(s->records[i].type) ? nullptr : liveWindow(s, i);
}

// The colour of three components, or -1 after the box.
long checkedColour(WidgetState* s, float red, float green, float blue) {
    long colour = colourOf(red, green, blue);
    if (colour < 0) widgetError("Not allowed parameter", s->routineName);
    return colour;
}

// The status of one record: its window's state unless it has none.
void setStatus(WidgetState* s, int i, int status) {
    // Keywords count from 1 and the record's status from 0: ACTI (1) is kept as 0, INAC (2) as 1
    // and INVI (3) as 2.
    if (windowOf(s, i) != nullptr)
        applyWidgetStatus(s, i, status);
    else
        s->records[i].status = static_cast<uint8_t>(status - 1);
}

// The item is found by its command ID, not its position. Status 1 enables it; 2 and 3 both grey
// it, so a menu item set to INVI stays visible.
void greyMenuItem(win::HMENU menu, int index, int status) {
    win::EnableMenuItem(menu, static_cast<win::UINT>(controlIdOf(index)),
                        win::MF_BYCOMMAND | (status == 1 ? win::MF_ENABLED : win::MF_GRAYED));
}

// Turns the keyword into 1, 2 or 3 and spreads it over the records that make up the widget. The
// neighbours are reached by index, so this relies on a compound widget's records lying side by
// side. An unknown keyword gives 0 and changes nothing.
void applyStatus(WidgetState* s, int i, const char* value) {
    int status = widgetKeyword("ACTI+INAC+INVI", 3, value, s->routineName);
    if (status == 0) return;
    switch (s->records[i].type) {
    case TypeRadioItem: {
        // The second value of a radio item is the index of the first item in its box, so naming
        // any item changes the whole box.
        auto first = static_cast<int>(s->records[i].secondValue);
        for (int k = first; k < radioBoxEnd(s, first); ++k) setStatus(s, k, status);
        break;
    }
    case TypeMenuEntry:
        greyMenuItem(menuOf(s, i), i, status);
        s->records[i].status = static_cast<uint8_t>(status - 1);
        break;
    // The record just before the text takes the same status, so both parts change together.
    case TypeLabelledText:
        setStatus(s, i - 1, status);
        setStatus(s, i, status);
        break;
    // A scale spans three records, with the scale itself in the middle.
    case TypeScaleHorizontal:
    case TypeScaleVertical:
        setStatus(s, i - 1, status);
        setStatus(s, i, status);
        setStatus(s, i + 1, status);
        break;
    // The record before the text is a menu entry, which has no window and is greyed through its
    // menu instead.
    case TypeFileText:
        setStatus(s, i, status);
        greyMenuItem(menuOf(s, i - 1), i - 1, status);
        break;
    default:
        setStatus(s, i, status);
        break;
    }
}

// New items of a list or drop-down list; the selection stays when it still names an item.
void replaceItems(WidgetState* s, int i, const char* value) {
    WidgetRecord& r = s->records[i];
    if (r.type != TypeList && r.type != TypeDropDown) return;
    auto items = listItems(s, r.encoding, value);
    // The items are converted before any message is sent, so a failure here leaves the old list
    // and selection in place.
    if (!items) return;
    auto n = static_cast<intptr_t>(items->size());
    // With 3 new items a selection of 5 falls back to 1, while 3 stays.
    if (r.value > n) r.value = 1;
    win::HWND w = s->windows[i];
    bool list = r.type == TypeList;
    win::SendMessageW(w, list ? win::LB_RESETCONTENT : win::CB_RESETCONTENT, 0, 0);
    // The height given to a drop-down includes its opened list, so it must follow the number of
    // items: 5 items at a character height of 16 give (5 + 3) * 16 = 128. The second value
    // supplies the width.
    if (!list)
        win::SetWindowPos(w, nullptr, 0, 0, static_cast<int>(r.secondValue),
                          static_cast<int>((n + 3) * s->charHeight),
                          win::SWP_NOMOVE | win::SWP_NOZORDER);
    for (const std::wstring& item : *items)
        win::SendMessageW(w, list ? win::LB_ADDSTRING : win::CB_ADDSTRING, 0,
                          reinterpret_cast<win::LPARAM>(item.c_str()));
    // The record counts items from 1 and the control from 0. A value of 0, as resetContents leaves
    // it, becomes -1, which selects nothing.
    win::SendMessageW(w, list ? win::LB_SETCURSEL : win::CB_SETCURSEL,
                      static_cast<win::WPARAM>(r.value - 1), 0);
}

void setCloseBox(WidgetState* s, int i, const char* value) {
    int n = widgetKeyword("ACTI+INAC", 2, value, s->routineName);
    if (n == 0 || s->records[i].type != TypeMain) return;
    // A nonzero parent of a main widget is itself a window handle, and that outer window carries
    // the close box.
    win::HWND w = s->records[i].parent != 0 ? reinterpret_cast<win::HWND>(s->records[i].parent)
                                            : s->windows[i];
    // FALSE asks for the window's own copy of the system menu, which may be changed; TRUE would
    // restore the default menu instead.
    win::EnableMenuItem(win::GetSystemMenu(w, win::FALSE), win::SC_CLOSE,
                        win::MF_BYCOMMAND | (n == 1 ? win::MF_ENABLED : win::MF_GRAYED));
}

// Empties a scrolled text or a list, both through the list box message; other types are left
// alone.
void resetContents(WidgetState* s, int i, const char* value) {
    if (widgetKeyword("RESE", 1, value, s->routineName) == 0) return;
    int type = s->records[i].type;
    if (type != TypeScrolledText && type != TypeList) return;
    win::SendMessageW(s->windows[i], win::LB_RESETCONTENT, 0, 0);
    // No item is left to select, and a later replaceItems keeps the 0 and so selects nothing.
    s->records[i].value = 0;
}

// The attribute named by exactly its first four characters, upper-cased: 1 to 4, or 0.
int attributeOf(const char* name) {
    // The order of the names must match the cases in swgatt, as position n is returned as n + 1:
    // "closed" becomes CLOS and gives 3.
    static const char* const names[] = {"STAT", "LIST", "CLOS", "WGST"};
    if (name == nullptr || std::strlen(name) < 4) return 0;
    // There is no room for a terminator, so the key may only be compared by length.
    char key[4];
    for (int k = 0; k < 4; ++k)
        key[k] =
            name[k] >= 'a' && name[k] <= 'z' ? static_cast<char>(name[k] - 'a' + 'A') : name[k];
    for (int n = 0; n < 4; ++n)
        if (std::memcmp(key, names[n], 4) == 0) return n + 1;
    return 0;
}

} // namespace

extern "C" {

// Gives the widget a new background brush. The old brush is deleted only after the window class
// has stopped using it, since a class left with a deleted brush could not paint its background.
void swgbgd(int id, float red, float green, float blue) {
    WidgetState* s = widgetContext("swgbgd");
    int i = setterIndex(s, id, {}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    // The colour is checked before anything is changed, so a wrong component leaves colour, brush
    // and flags as they were.
    long colour = checkedColour(s, red, green, blue);
    if (colour < 0) return;
    win::HBRUSH old = s->brushes[i];
    s->backColours[i] = static_cast<win::COLORREF>(colour);
    s->brushes[i] = win::CreateSolidBrush(static_cast<win::COLORREF>(colour));
    s->records[i].colourFlags |= OwnBackColour;
    win::HWND w = windowOf(s, i);
    // A window class that paints with the old brush (main and draw widgets) takes the new.
    if (w != nullptr && old != nullptr &&
        win::GetClassLongPtrW(w, win::GCLP_HBRBACKGROUND) == reinterpret_cast<win::LONG_PTR>(old))
        win::SetClassLongPtrW(w, win::GCLP_HBRBACKGROUND,
                              reinterpret_cast<win::LONG_PTR>(s->brushes[i]));
    if (old != nullptr) win::DeleteObject(old);
    // TRUE has the background erased, so that the new brush fills the whole window.
    if (w != nullptr) win::InvalidateRect(w, nullptr, win::TRUE);
}

void swgfgd(int id, float red, float green, float blue) {
    WidgetState* s = widgetContext("swgfgd");
    int i = setterIndex(s, id, {}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    long colour = checkedColour(s, red, green, blue);
    if (colour < 0) return;
    s->foreColours[i] = static_cast<win::COLORREF>(colour);
    s->records[i].colourFlags |= OwnForeColour;
    // FALSE skips erasing, as only the foreground has changed.
    if (win::HWND w = windowOf(s, i)) win::InvalidateRect(w, nullptr, win::FALSE);
}

// Picks the attribute first and leaves the value to the chosen helper, which checks it against its
// own keywords or reads it as an item list.
void swgatt(int id, const char* value, const char* attribute) {
    WidgetState* s = widgetContext("swgatt");
    int i = setterIndex(s, id, {}, "Not allowed widget ID", Inactive::Change);
    if (i < 0) return;
    switch (attributeOf(attribute)) {
    case 1:
        applyStatus(s, i, value);
        break;
    case 2:
        replaceItems(s, i, value);
        break;
    case 3:
        setCloseBox(s, i, value);
        break;
    case 4:
        resetContents(s, i, value);
        break;
    default: {
        // Holds 80 characters and the terminator; a long attribute name is cut to fit. A null
        // attribute also arrives here and adds nothing to the message.
        char message[81];
        copyText(message, "Not allowed parameter ", 80);
        appendText(message, attribute != nullptr ? attribute : "", 80);
        widgetError(message, s->routineName);
        break;
    }
    }
}

} // extern "C"
