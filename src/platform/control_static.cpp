// "static": a text, an icon or a bitmap; with SS_NOTIFY a click tells the parent.
#include "platform/controls.h"

#include "platform/control_drawing.h"

#include "platform/message.h"
#include "platform/window_internal.h"

namespace win::detail {

namespace {

// Shows a text or a single image, chosen by the style when painting. The image and its type sit in
// this record, made at WM_NCCREATE and changed by STM_SETIMAGE, while the text is read from the
// window itself. The image is held as a plain value and is not freed here.
struct StaticData : ControlData {
    WPARAM imageType = IMAGE_BITMAP;
    LPARAM image = 0;
};

// A text wrapped at words and aligned by the style (inside an edit control's margins with
// SS_EDITCONTROL), or an image at the top left corner or centred (SS_CENTERIMAGE), over the
// background the parent gives (WM_CTLCOLORSTATIC).
void paintStatic(HWND hwnd, const StaticData& data) {
    ControlPainter painter(hwnd);
    HDC dc = painter.dc();
    if (dc == nullptr) return;
    painter.fillBackground();
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const RECT& client = painter.client();
    // The type is a number, not a set of flags, so it is compared whole: SS_BITMAP (0x0E) contains
    // the bit of SS_RIGHT (0x02).
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP) {
        const UINT imageType = type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
        // An image of the other kind than the style asks for leaves just the background.
        if (data.imageType != imageType) return;
        const SIZE size = imageSize(imageType, data.image);
        POINT at{0, 0};
        // A 32 pixel image in a client 100 wide starts at 34; in one 20 wide it starts at -6 and
        // is cut on both sides.
        if (style & SS_CENTERIMAGE)
            at = {(client.right - size.cx) / 2, (client.bottom - size.cy) / 2};
        drawImage(dc, imageType, data.image, at);
        return;
    }
    UINT format = DT_WORDBREAK;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    const std::wstring& text = liveWindow(hwnd)->text;
    RECT area = client;
    if (style & SS_EDITCONTROL) {
        area.left += kEditMargin;
        area.right -= kEditMargin;
    }
    if (painter.enabled())
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    else
        drawLabel(dc, text, area, format, false);
}

} // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_PAINT:
        // Without a record no painter runs, so the window is validated directly; otherwise
        // WM_PAINT would keep coming.
        if (StaticData* data = controlData<StaticData>(hwnd))
            paintStatic(hwnd, *data);
        else
            validateWindow(hwnd);
        return 0;
    case WM_NCCREATE:
        createControlData<StaticData>(hwnd);
        break;
    case STM_SETIMAGE:
        if (StaticData* data = controlData<StaticData>(hwnd)) {
            // The old image goes back to the caller, who may still have to free it.
            LPARAM previous = data->image;
            data->image = lParam;
            data->imageType = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        return 0;
    case STM_GETIMAGE:
        // Asking for a type other than the stored one gives 0, even when an image is set.
        if (StaticData* data = controlData<StaticData>(hwnd))
            return data->imageType == wParam ? data->image : 0;
        return 0;
    case WM_LBUTTONDOWN:
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) notifyParent(hwnd, STN_CLICKED);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
