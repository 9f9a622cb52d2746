// wgpicon: a push button showing an icon loaded from an icon file, with a tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

// Converts the tooltip and the file name and checks the parent before loading the icon, so a call
// refused at those steps returns -1 with no icon handle left over. The loaded icon then goes to
// addPictureWidget, whose result is returned.
extern "C" int wgpicon(int parent, const char* tooltip, int width, int height, const char* file) {
    WidgetState* s = widgetContext("wgpicon");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, tooltip);
    if (!text) return -1;
    auto wideFile = toWideString(s, s->encoding, file, TextKind::FileName);
    if (!wideFile || checkLeafParent(s, parent) != 0) return -1;
    win::HICON icon = loadIconFile(wideFile->c_str(), width, height);
    if (icon == nullptr) {
        widgetError("Icon could not be loaded", "wgpicon");
        return -1;
    }
    // Only when both sizes are 0 does the height come from the loaded icon: 0 and 0 take
    // iconHeight, while 32 and 0 pass on the 0.
    int h = width == 0 && height == 0 ? iconHeight(icon) : height;
    return addPictureWidget(s, parent, TypePushButton, *text, win::IMAGE_ICON, icon, h);
}
