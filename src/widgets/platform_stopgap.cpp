/*
 * Gives each window a surface to draw on and wraps painting around it. BeginPaint takes the
 * context and any pending erase request, and EndPaint validates the window and deletes the
 * context.
 */
#include "widgets/platform_stopgap.h"

#include "platform/message.h"

namespace win {

HDC GetDC(HWND hwnd) {
    static Surface screen(1, 1);
    if (hwnd == nullptr) return createSurfaceDC(&screen, {0, 0}, {0, 0, 1, 1});
    Surface* surface = windowSurface(hwnd);
    if (surface == nullptr) return nullptr;
    RECT client{};
    GetClientRect(hwnd, &client);
    // The surface is replaced, white, only when the client size has changed; otherwise earlier
    // drawing stays.
    if (surface->width != client.right || surface->height != client.bottom)
        *surface = Surface(client.right, client.bottom, 0x00FFFFFF);
    return createSurfaceDC(surface, {0, 0}, client);
}

int ReleaseDC(HWND, HDC dc) {
    return DeleteDC(dc);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    paint->hdc = GetDC(hwnd);
    paint->fErase = takeEraseRequest(hwnd);
    // The erase message carries the context, so it is sent after GetDC and before the caller
    // paints.
    if (paint->fErase)
        SendMessageW(hwnd, 0x0014 /* WM_ERASEBKGND */, reinterpret_cast<WPARAM>(paint->hdc), 0);
    GetClientRect(hwnd, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    validateWindow(hwnd);
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

void* LoadImageW(HINSTANCE, LPCWSTR, UINT, int, int, UINT) {
    return nullptr;
}

BOOL GetIconInfo(HICON, ICONINFO*) {
    return FALSE;
}

} // namespace win
