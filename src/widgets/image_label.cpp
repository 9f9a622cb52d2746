// wgimg: a label showing an image made from RGB pixel data, with the text as its tooltip.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/tooltip.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstddef>

using namespace kalvot;

extern "C" int wgimg(int parent, const char* text, const unsigned char* data, int width,
                     int height) {
    WidgetState* s = widgetContext("wgimg");
    if (s == nullptr) return -1;
    auto wideText = toWideString(s, s->encoding, text);
    if (!wideText) return -1;
    if (checkLeafParent(s, parent) != 0) return -1;

    win::HDC windowDc = win::GetDC(s->clientWindow);
    win::HDC memory = win::CreateCompatibleDC(windowDc);
    win::HBITMAP bitmap = data != nullptr && width > 0 && height > 0
                              ? win::CreateCompatibleBitmap(windowDc, width, height)
                              : nullptr;
    if (bitmap == nullptr) {
        widgetError("Cannot create bitmap", "wgimg");
        win::DeleteDC(memory);
        win::ReleaseDC(s->clientWindow, windowDc);
        return -1;
    }
    win::HGDIOBJ previous = win::SelectObject(memory, bitmap);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const unsigned char* p = data + 3 * (static_cast<ptrdiff_t>(j) * width + i);
            win::SetPixel(memory, i, j,
                          win::COLORREF(p[0]) | win::COLORREF(p[1]) << 8 |
                              win::COLORREF(p[2]) << 16);
        }

    int index = addLeafRecord(s, parent, TypeLabel);
    win::DWORD style = justified(s->labelJustification, 0x5000010E, 0x5000030E, 0x5000020E);
    win::HWND w = createLeafWindow(s, index, L"static", wideText->c_str(), style, height);
    win::SendMessageW(w, win::STM_SETIMAGE, win::IMAGE_BITMAP,
                      reinterpret_cast<win::LPARAM>(bitmap));
    if (!wideText->empty()) addTooltip(w, wideText->c_str());
    s->records[index].secondValue = reinterpret_cast<intptr_t>(bitmap);
    s->records[index].ownsBitmap = true;

    win::SelectObject(memory, previous);
    win::DeleteDC(memory);
    win::ReleaseDC(s->clientWindow, windowDc);
    return index + 1;
}
