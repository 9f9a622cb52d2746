// Window painting contexts and icon files, which the platform layer does not offer yet.
// Remove this file when it does.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace win {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// A context over the window's client area (the screen for a null window).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
// No icon file can be loaded yet: always null.
void* LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
BOOL GetIconInfo(HICON icon, ICONINFO* info);

} // namespace win
