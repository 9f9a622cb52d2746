// wgicon: a label showing an icon loaded from an icon file, with the text as its tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

// Makes a label from an icon in steps that can each end the call with -1: text, file name, parent,
// then the icon itself. Loading comes last because it yields a handle, which the earlier failures
// would otherwise leave behind.
extern "C" int wgicon(int parent, const char* text, int width, int height, const char* file) {
    WidgetState* s = widgetContext("wgicon");
    if (s == nullptr) return -1;
    auto wideText = toWideString(s, s->encoding, text);
    if (!wideText) return -1;
    auto wideFile = toWideString(s, s->encoding, file, TextKind::FileName);
    if (!wideFile) return -1;
    if (checkLeafParent(s, parent) != 0) return -1;
    win::HICON icon = loadIconFile(wideFile->c_str(), width, height);
    if (icon == nullptr) {
        widgetError("Icon could not be loaded", "wgicon");
        return -1;
    }
    // A height given with a width of 0 is kept: 0 and 24 give 24, and only 0 and 0 ask the icon.
    int h = width == 0 && height == 0 ? iconHeight(icon) : height;
    return addPictureWidget(s, parent, TypeLabel, *wideText, win::IMAGE_ICON, icon, h);
}
