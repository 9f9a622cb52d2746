// wgpimg: a push button showing an image made from RGB pixel data, with a tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

// Turns the caller's pixels into a bitmap and hands it to addPictureWidget as a push button. The
// bitmap is made only after the tooltip is converted and the parent accepted, so those failures
// leave no bitmap behind.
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
    // Unlike an icon, raw pixels carry no size, so the height goes on as given.
    return addPictureWidget(s, parent, TypePushButton, *text, win::IMAGE_BITMAP, bitmap, height);
}
