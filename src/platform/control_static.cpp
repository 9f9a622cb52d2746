// "static": a text, an icon or a bitmap; with SS_NOTIFY a click tells the parent.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

namespace win::detail {

namespace {

struct StaticData : ControlData {
    WPARAM imageType = IMAGE_BITMAP;
    LPARAM image = 0;
};

} // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_NCCREATE:
        createControlData<StaticData>(hwnd);
        break;
    case STM_SETIMAGE:
        if (StaticData* data = controlData<StaticData>(hwnd)) {
            LPARAM previous = data->image;
            data->image = lParam;
            data->imageType = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        return 0;
    case STM_GETIMAGE:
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
