// Painting windows: device contexts over a window's client area and over the screen, and the
// images of windows that presenters and snapshots show.
//
// Every window keeps the pixels of its own client area. The image of a window is composed
// when it is shown: its frame parts (border, scroll bars, menu bar) drawn from its state,
// then its client pixels, then its visible children on top in their order of creation, each
// clipped to its parent's client area. A parent's painting therefore never spoils the pixels
// of its children, and a child draws only into its own.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace win {

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // the background still has to be erased (WM_ERASEBKGND did not)
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Starts painting the window's update rectangle: the context is clipped to it, the
// background is erased first when that was asked for (WM_ERASEBKGND, whose default fills
// with the class brush of the moment), and the window is validated.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A context over the window's client area, or over the screen for a null window. A context
// of a window that is destroyed ends with it.
HDC GetDC(HWND hwnd);
// 1 when the context was one of GetDC's and is now released.
int ReleaseDC(HWND hwnd, HDC dc);
// The window whose client area a context of GetDC or BeginPaint draws on; null for others.
HWND WindowFromDC(HDC dc);

// The pixels a window shows. For a top-level window with a caption: the area inside its
// frame and below its caption (menu bar, client area, scroll bars), which a presenter puts
// on the screen while the window manager draws frame and caption; for any other window its
// whole rectangle. Only what lies on the screen is kept: the image starts at `origin` within
// that area (not 0 for a window reaching past the screen's left or top edge) and ends at the
// screen's right and bottom edges. Nothing is painted by this call: what is pending shows as it
// was.
Surface windowImage(HWND hwnd, POINT* origin = nullptr);
// Where that image lies, in screen coordinates.
RECT windowImageRect(HWND hwnd);
// Sends the pending WM_PAINT messages of the window, its descendants and the windows it owns.
void paintPending(HWND hwnd);

} // namespace win
