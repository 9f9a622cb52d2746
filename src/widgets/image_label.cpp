// wgimg: a label showing an image made from RGB pixel data, with the text as its tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wgimg(int parent, const char* text, const unsigned char* data, int width,
                     int height) {
    WidgetState* s = widgetContext("wgimg");
    if (s == nullptr) return -1;
    auto wideText = toWideString(s, s->encoding, text);
    if (!wideText) return -1;
    if (checkLeafParent(s, parent) != 0) return -1;
    win::HBITMAP bitmap = makeRgbBitmap(s, data, width, height);
    if (bitmap == nullptr) {
        widgetError("Cannot create bitmap", "wgimg");
        return -1;
    }
    return addPictureWidget(s, parent, TypeLabel, *wideText, win::IMAGE_BITMAP, bitmap, height);
}
