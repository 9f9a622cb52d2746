// wgapp and wgappb: command entries of a popup menu, shown with a text or an image.
#include "kalvot.h"
#include "widgets/menus.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

namespace {

// The new record takes the index that recordCount had on entry, and its control ID becomes the
// command of the menu item. Callers must have passed checkMenuParent and ensureWidgetCapacity
// first, since nothing is checked here.
int addEntry(WidgetState* s, int p, win::UINT flags, const wchar_t* text) {
    int i = s->recordCount;
    newWidgetRecord(s, p, TypeMenuEntry);
    s->recordCount++;
    win::AppendMenuW(menuOf(s, p), flags, static_cast<uintptr_t>(controlIdOf(i)), text);
    // The entry has no menu of its own, so it keeps the handle of its parent's menu.
    keepMenu(s, i, menuOf(s, p));
    return i;
}

} // namespace

extern "C" {

int wgapp(int parent, const char* label) {
    WidgetState* s = widgetContext("wgapp");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, label);
    int p = indexOfWidget(parent);
    if (!text || checkMenuParent(s, p, TypePopup, TypePopup) != 0 ||
        ensureWidgetCapacity(s, 1) != 0)
        return -1;
    int i = addEntry(s, p, win::MF_STRING, text->c_str());
    s->records[i].secondValue = 0;
    return i + 1;
}

int wgappb(int parent, const unsigned char* data, int width, int height) {
    WidgetState* s = widgetContext("wgappb");
    int p = indexOfWidget(parent);
    if (s == nullptr || checkMenuParent(s, p, TypePopup, TypePopup) != 0) return -1;
    win::HBITMAP bitmap = makeRgbBitmap(s, data, width, height);
    if (bitmap == nullptr) {
        widgetError("Cannot create bitmap", "wgappb");
        return -1;
    }
    if (ensureWidgetCapacity(s, 1) != 0) {
        // Nothing holds the bitmap yet.
        win::DeleteObject(bitmap);
        return -1;
    }
    // With MF_BITMAP, AppendMenuW expects the bitmap handle in the place of the text pointer,
    // hence the cast.
    int i = addEntry(s, p, win::MF_BITMAP, reinterpret_cast<const wchar_t*>(bitmap));
    // From here on the record holds the handle and is marked as its owner, so this function must
    // not delete the bitmap any more.
    s->records[i].secondValue = reinterpret_cast<intptr_t>(bitmap);
    s->records[i].ownsBitmap = true;
    return i + 1;
}

} // extern "C"
