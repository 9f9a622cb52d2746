// wgpop and wgpopb: popup menus in the menu bar or cascading from another popup, shown with
// a text or an image; in the "STRI" form a plain command item of the menu bar.
#include "kalvot.h"
#include "widgets/menus.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

namespace {

// Makes the popup of record i under parent p; text is the item's label, or the bitmap
// handle with MF_BITMAP in picture.
void makePopup(WidgetState* s, int i, int p, win::UINT picture, const wchar_t* text) {
    uintptr_t command = static_cast<uintptr_t>(controlIdOf(i));
    if (s->records[p].type == TypePopup) {
        win::HMENU menu = win::CreatePopupMenu();
        win::AppendMenuW(menuOf(s, p), win::MF_POPUP | picture, reinterpret_cast<uintptr_t>(menu),
                         text);
        keepMenu(s, i, menu);
    } else if (s->popupKind == 1) {
        addToMenuBar(s, win::MF_STRING | picture, command, text);
        keepMenu(s, i, s->menuBar);
    } else {
        win::HMENU menu = win::CreateMenu();
        addToMenuBar(s, win::MF_POPUP | picture, reinterpret_cast<uintptr_t>(menu), text);
        keepMenu(s, i, menu);
    }
}

int addPopupRecord(WidgetState* s, int p) {
    int i = s->recordCount;
    newWidgetRecord(s, p, TypePopup);
    s->recordCount++;
    return i;
}

} // namespace

extern "C" {

int wgpop(int parent, const char* label) {
    WidgetState* s = widgetContext("wgpop");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, label);
    int p = indexOfWidget(parent);
    if (!text || checkMenuParent(s, p, TypeMain, TypePopup) != 0 || ensureWidgetCapacity(s, 1) != 0)
        return -1;
    int i = addPopupRecord(s, p);
    makePopup(s, i, p, 0, text->c_str());
    s->records[i].secondValue = 0;
    return i + 1;
}

int wgpopb(int parent, const unsigned char* data, int width, int height) {
    WidgetState* s = widgetContext("wgpopb");
    int p = indexOfWidget(parent);
    if (s == nullptr || checkMenuParent(s, p, TypeMain, TypePopup) != 0 ||
        ensureWidgetCapacity(s, 1) != 0)
        return -1;
    win::HBITMAP bitmap = makeRgbBitmap(s, data, width, height);
    if (bitmap == nullptr) {
        widgetError("Cannot create bitmap", "wgpopb");
        return -1;
    }
    int i = addPopupRecord(s, p);
    makePopup(s, i, p, win::MF_BITMAP, reinterpret_cast<const wchar_t*>(bitmap));
    s->records[i].secondValue = reinterpret_cast<intptr_t>(bitmap);
    s->records[i].ownsBitmap = true;
    return i + 1;
}

} // extern "C"
