// wgpimg: a push button showing an image made from RGB pixel data, with a tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/tooltip.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wgpimg(int parent, const char* tooltip, const unsigned char* data, int width,
                      int height) {
    WidgetState* s = widgetContext("wgpimg");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, tooltip);
    if (!text || checkLeafParent(s, parent) != 0) return -1;
    win::HBITMAP bitmap = makeRgbBitmap(s, data, width, height);
    if (bitmap == nullptr) {
        widgetError("Cannot create bitmap", "wgpimg");
        return -1;
    }
    int i = addLeafRecord(s, parent, TypePushButton);
    win::DWORD style = justified(s->buttonJustification, 0x50000180, 0x50000380, 0x50000280);
    win::HWND w = createLeafWindow(s, i, L"button", text->c_str(), style, height);
    win::SendMessageW(w, win::BM_SETIMAGE, win::IMAGE_BITMAP,
                      reinterpret_cast<win::LPARAM>(bitmap));
    if (!text->empty()) addTooltip(w, text->c_str());
    s->records[i].value = 0;
    s->records[i].secondValue = reinterpret_cast<intptr_t>(bitmap);
    s->records[i].ownsBitmap = true;
    subclassControl(s, i);
    focusFirstControl(s);
    return i + 1;
}
