/*
 * Turns pixel data into bitmaps and icon files into icons, and builds the label or button that
 * shows one. The handle is made first and then passed to addPictureWidget, which adds the record,
 * creates its window and sends the picture to it. From then on a bitmap is marked as owned by the
 * record, while an icon is not.
 */
#include "widgets/pictures.h"

#include "widgets/leaf_widget.h"
#include "widgets/main_widget.h"
#include "widgets/tooltip.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstddef>

namespace kalvot {

win::HBITMAP makeRgbBitmap(WidgetState* s, const unsigned char* data, int width, int height) {
    // Bad input is turned away before a context is taken, so this return has nothing to release.
    if (data == nullptr || width <= 0 || height <= 0) return nullptr;
    win::HDC windowDc = win::GetDC(s->clientWindow);
    win::HDC memory = win::CreateCompatibleDC(windowDc);
    // A new memory context holds a monochrome bitmap, so compatibility is taken from the window's
    // context to keep the colours.
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(windowDc, width, height);
    if (bitmap != nullptr) {
        win::HGDIOBJ previous = win::SelectObject(memory, bitmap);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                // Rows follow each other without padding: at width 4, pixel (2, 1) starts at byte
                // 3 * (4 + 2) = 18.
                const unsigned char* p = data + 3 * (static_cast<ptrdiff_t>(j) * width + i);
                win::SetPixel(memory, i, j,
                              win::COLORREF(p[0]) | win::COLORREF(p[1]) << 8 |
                                  win::COLORREF(p[2]) << 16);
            }
        // The bitmap must leave the memory context before that is deleted and the handle is given
        // out.
        win::SelectObject(memory, previous);
    }
    win::DeleteDC(memory);
    win::ReleaseDC(s->clientWindow, windowDc);
    return bitmap;
}

win::HICON loadIconFile(const wchar_t* file, int width, int height) {
    return reinterpret_cast<win::HICON>(win::LoadImageW(
        toolkitStatics().instance, file, win::IMAGE_ICON, width, height, win::LR_LOADFROMFILE));
}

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
        // A mask 64 rows high belongs to an icon of 32.
        height = bm.bmHeight / 2;
    }
    // GetIconInfo hands over copies of both bitmaps, which the caller has to delete.
    if (info.hbmColor != nullptr) win::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) win::DeleteObject(info.hbmMask);
    return height;
}

int addPictureWidget(WidgetState* s, int parent, int type, const std::wstring& tip,
                     win::UINT imageType, void* picture, int h) {
    bool button = type == TypePushButton;
    bool bitmap = imageType == win::IMAGE_BITMAP;
    win::DWORD kind = button ? (bitmap ? win::BS_BITMAP : win::BS_ICON)
                             : (bitmap ? win::SS_BITMAP : win::SS_ICON);
    int justification = button ? s->buttonJustification : s->labelJustification;
    // The bits of the justification as the toolkit has always set them; in a static they are
    // SS_NOTIFY and SS_CENTERIMAGE.
    win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | kind |
                       justified(justification, win::BS_LEFT, win::BS_CENTER, win::BS_RIGHT);
    int i = addLeafRecord(s, parent, type);
    win::HWND w = createLeafWindow(s, i, button ? L"button" : L"static", tip.c_str(), style, h);
    win::SendMessageW(w, button ? win::BM_SETIMAGE : win::STM_SETIMAGE, imageType,
                      reinterpret_cast<win::LPARAM>(picture));
    if (!tip.empty()) addTooltip(w, tip.c_str());
    if (bitmap) {
        // The bitmap handle stays in the record together with the ownership mark; an icon leaves
        // both fields untouched.
        s->records[i].secondValue = reinterpret_cast<intptr_t>(picture);
        s->records[i].ownsBitmap = true;
    }
    if (button) {
        subclassControl(s, i);
        focusFirstControl(s);
    }
    return i + 1;
}

} // namespace kalvot
