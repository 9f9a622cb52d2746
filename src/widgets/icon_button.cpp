// wgpicon: a push button showing an icon loaded from an icon file, with a tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/pictures.h"
#include "widgets/text_encoding.h"
#include "widgets/tooltip.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

extern "C" int wgpicon(int parent, const char* tooltip, int width, int height, const char* file) {
    WidgetState* s = widgetContext("wgpicon");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, tooltip);
    if (!text) return -1;
    auto wideFile = toWideString(s, s->encoding, file);
    if (!wideFile || checkLeafParent(s, parent) != 0) return -1;
    win::HICON icon = loadIconFile(wideFile->c_str(), width, height);
    if (icon == nullptr) {
        widgetError("Icon could not be loaded", "wgpicon");
        return -1;
    }
    int i = addLeafRecord(s, parent, TypePushButton);
    int h = width == 0 && height == 0 ? iconHeight(icon) : height;
    win::DWORD style = justified(s->buttonJustification, 0x50000140, 0x50000340, 0x50000240);
    win::HWND w = createLeafWindow(s, i, L"button", text->c_str(), style, h);
    s->records[i].value = 0;
    s->records[i].secondValue = 0;
    win::SendMessageW(w, win::BM_SETIMAGE, win::IMAGE_ICON, reinterpret_cast<win::LPARAM>(icon));
    if (!text->empty()) addTooltip(w, text->c_str());
    subclassControl(s, i);
    focusFirstControl(s);
    return i + 1;
}
