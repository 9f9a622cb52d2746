// wgicon: a label showing an icon loaded from an icon file, with the text as its tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/main_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/tooltip.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

namespace {

// The height of an icon in its own size, from its colour bitmap (a monochrome icon has
// none: its mask holds the AND and XOR halves one above the other).
int iconHeight(win::HICON icon) {
    win::ICONINFO info{};
    if (!win::GetIconInfo(icon, &info)) return 0;
    win::BITMAP bm{};
    int height = 0;
    if (info.hbmColor != nullptr) {
        win::GetObjectW(info.hbmColor, sizeof bm, &bm);
        height = bm.bmHeight;
    } else if (info.hbmMask != nullptr) {
        win::GetObjectW(info.hbmMask, sizeof bm, &bm);
        height = bm.bmHeight / 2;
    }
    if (info.hbmColor != nullptr) win::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) win::DeleteObject(info.hbmMask);
    return height;
}

} // namespace

extern "C" int wgicon(int parent, const char* text, int width, int height, const char* file) {
    WidgetState* s = widgetContext("wgicon");
    if (s == nullptr) return -1;
    auto wideText = toWideString(s, s->encoding, text);
    if (!wideText) return -1;
    auto wideFile = toWideString(s, s->encoding, file);
    if (!wideFile) return -1;
    if (checkLeafParent(s, parent) != 0) return -1;
    auto icon = reinterpret_cast<win::HICON>(win::LoadImageW(toolkitStatics().instance,
                                                             wideFile->c_str(), win::IMAGE_ICON,
                                                             width, height, win::LR_LOADFROMFILE));
    if (icon == nullptr) {
        widgetError("Icon could not be loaded", "wgicon");
        return -1;
    }
    int i = addLeafRecord(s, parent, TypeLabel);
    int h = width == 0 && height == 0 ? iconHeight(icon) : height;
    win::DWORD style = justified(s->labelJustification, 0x50000103, 0x50000303, 0x50000203);
    win::HWND w = createLeafWindow(s, i, L"static", wideText->c_str(), style, h);
    s->records[i].secondValue = 0;
    win::SendMessageW(w, win::STM_SETIMAGE, win::IMAGE_ICON, reinterpret_cast<win::LPARAM>(icon));
    if (!wideText->empty()) addTooltip(w, wideText->c_str());
    return i + 1;
}
