/*
 * Collects mouse and key input on the current graphics window by pairing a blocking message loop
 * with handlers meant for the window procedure. An input function sets up the window block (mode,
 * target arrays, count) and runs waitForQuit; meanwhile leftButtonPressed, mouseMoved and
 * endRubberBand look at inputMode to decide what to store there. endInput posts the quit message
 * that stops the loop, after which the input function takes the results from the block, shifts
 * them with windowToPage and sets inputMode back to 0. The mode must therefore be set before the
 * loop starts, and the caller's arrays must outlive it.
 */
#include "screen/screen_input.h"

#include "kernel/plot_context.h"

#include <algorithm>
#include <exception>
#include <string>

namespace kalvot {

namespace {

// The order matters: the band modes come last, so that inputMode >= RectangleBand picks out both,
// and inputMode - RectangleBand gives 0 for a rectangle and 1 for a line, the argument rubberBand
// takes.
enum InputMode : uint8_t {
    ClickPoints = 1,
    MovePoints = 2,
    OneClick = 3,
    CursorKey = 4,
    RectangleBand = 5,
    LineBand = 6,
};

// Null means that no input is possible: no driver state, no block, or a handle that is no longer a
// window. Callers test for it before they start a loop that nothing could end.
ScreenWindowBlock* inputWindowBlock(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return nullptr;
    ScreenWindowBlock* b = s->windowBlock;
    return b->currentWindow != nullptr && win::IsWindow(b->currentWindow) ? b : nullptr;
}

// Runs the input mode's loop until the window procedure ends it; the close box of a window
// other than the device's is kept shut meanwhile.
void runInput(PlotContext* ctx, uint8_t mode, const std::wstring& what) {
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s->windowBlock;
    b->inputMode = mode;
    // The number counts from 1 and the index from 0: number 3 with index 2 is the same window,
    // number 3 with index 0 is another one.
    const bool otherWindow = b->currentWindowNumber - 1 != b->currentWindowIndex;
    if (otherWindow) enableCloseBox(s, false);
    // The close boxes open again when the loop ends. When the program's exception from a
    // callback that the loop ran passes through it, the input ends too: no later click is
    // stored into the caller's arrays, which are gone then, and a dragged band lets the mouse go.
    struct Ending {
        ScreenDriverState* s;
        bool otherWindow;
        // The count is taken before the loop and compared in the destructor. An equal count is a
        // normal end, a different one means that an exception is passing through; this also holds
        // when the input itself was started during another unwinding.
        int unwinding = std::uncaught_exceptions();
        ~Ending() {
            try {
                if (otherWindow) enableCloseBox(s, true);
                ScreenWindowBlock* b = s->windowBlock;
                // On a normal end the block stays as it is, because the callers still read the
                // count or the band from it and clear inputMode themselves.
                if (std::uncaught_exceptions() == unwinding || b == nullptr) return;
                if (b->inputMode >= RectangleBand && b->inputCount != 0 &&
                    win::GetCapture() == b->currentWindow)
                    win::ReleaseCapture();
                b->inputMode = 0;
                b->inputCount = 0;
                b->inputX = b->inputY = nullptr;
            } catch (...) {
                // The exception under way goes on.
            }
        }
    } ending{s, otherWindow};
    waitForQuit(what + L" in the graphics window");
}

// Appends a point while there is room. With capacity 2 the third point only sets inputOverflow,
// and the first two stay as they were.
void storePoint(ScreenWindowBlock* b, int x, int y) {
    if (b->inputCount >= b->inputCapacity) {
        b->inputOverflow = 1;
        return;
    }
    b->inputX[b->inputCount] = x;
    b->inputY[b->inputCount] = y;
    ++b->inputCount;
}

void collectPoints(PlotContext* ctx, uint8_t mode, const wchar_t* what, int* xs, int* ys,
                   int capacity, int* n, int* overflow) {
    *n = 0;
    *overflow = 0;
    ScreenWindowBlock* b = inputWindowBlock(ctx);
    if (b == nullptr) return;
    b->inputX = xs;
    b->inputY = ys;
    // A negative capacity counts as 0, so the first point already overflows and nothing is written
    // to the arrays.
    b->inputCapacity = std::max(capacity, 0);
    b->inputCount = 0;
    b->inputOverflow = 0;
    runInput(ctx, mode, what);
    *n = b->inputCount;
    *overflow = b->inputOverflow;
    // The points are stored in window coordinates and shifted together here, with the scroll
    // position as it is after the loop.
    windowToPage(ctx->screenDriver, xs, ys, *n, false);
    b->inputMode = 0;
}

// The cursor's place in the current window, as a page point.
void cursorOnPage(ScreenDriverState* s, int* x, int* y) {
    win::POINT p{};
    win::GetCursorPos(&p);
    win::ScreenToClient(s->windowBlock->currentWindow, &p);
    *x = p.x;
    *y = p.y;
    windowToPage(s, x, y, 1, false);
}

void dragBand(PlotContext* ctx, uint8_t mode, int* x1, int* y1, int* x2, int* y2) {
    ScreenWindowBlock* b = inputWindowBlock(ctx);
    if (b == nullptr) return;
    ScreenDriverState* s = ctx->screenDriver;
    // A count of 0 means that no drag has begun: mouseMoved leaves the band alone until the button
    // press sets it to 1.
    b->inputCount = 0;
    win::SetForegroundWindow(b->currentWindow);
    win::SetFocus(b->currentWindow);
    win::POINT p{};
    win::GetCursorPos(&p);
    win::ScreenToClient(b->currentWindow, &p);
    if (p.x >= 0 && p.y >= 0 && p.x < s->pageWidthPx && p.y < s->pageHeightPx)
        setCursorShape(b->inputCursor);
    runInput(ctx, mode,
             mode == RectangleBand ? L"a rectangle dragged with the left button"
                                   : L"a line dragged with the left button");
    int xs[2] = {b->bandX1, b->bandX2}, ys[2] = {b->bandY1, b->bandY2};
    windowToPage(s, xs, ys, 2, false);
    *x1 = xs[0];
    *y1 = ys[0];
    *x2 = xs[1];
    *y2 = ys[1];
    b->inputMode = 0;
}

} // namespace

void waitForQuit(const std::wstring& what) {
    const win::WaitReason reason(what);
    win::MSG msg;
    // GetMessageW gives 0 for the quit message and -1 for an error; the test for > 0 ends the loop
    // on both.
    while (win::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

void inputClickPoints(PlotContext* ctx, int* xs, int* ys, int capacity, int* n, int* overflow) {
    collectPoints(ctx, ClickPoints, L"points clicked with the left button, ended by the right one",
                  xs, ys, capacity, n, overflow);
}

void inputMovePoints(PlotContext* ctx, int* xs, int* ys, int capacity, int* n, int* overflow) {
    collectPoints(ctx, MovePoints, L"the mouse moved with the left button held", xs, ys, capacity,
                  n, overflow);
}

void inputClick(PlotContext* ctx, int* x, int* y) {
    int n = 0, overflow = 0;
    // With OneClick the press writes straight through x and y and sets the count to 1, so that
    // collectPoints shifts this one point. Without a click both values stay as the caller gave
    // them.
    collectPoints(ctx, OneClick, L"a click of the left button", x, y, 1, &n, &overflow);
}

void inputCursorKey(PlotContext* ctx, int* x, int* y, int* key, int* mode) {
    *key = 0;
    ScreenWindowBlock* b = inputWindowBlock(ctx);
    if (b == nullptr) return;
    ScreenDriverState* s = ctx->screenDriver;
    if (*mode == 0 || *mode == 1) {
        int px = *x, py = *y;
        windowToPage(s, &px, &py, 1, true);
        // The point is held inside the clip rectangle. std::clamp needs a lower bound not above
        // the upper one, which the max ensures: edges 10 and 5 become 10 and 10.
        win::POINT p{std::clamp(px, s->clipRect[0], std::max(s->clipRect[0], s->clipRect[2])),
                     std::clamp(py, s->clipRect[1], std::max(s->clipRect[1], s->clipRect[3]))};
        win::ClientToScreen(b->currentWindow, &p);
        win::SetCursorPos(p.x, p.y);
        if (*mode == 1) return;
    }
    win::SetForegroundWindow(b->currentWindow);
    win::SetFocus(b->currentWindow);
    if (*mode == 0 || *mode == 2) {
        // Forgets the key of an earlier input, so that the value read after the loop is -1 unless
        // something was stored meanwhile.
        b->lastKey = -1;
        runInput(ctx, CursorKey, L"a key or a mouse button");
        b->inputMode = 0;
        *key = b->lastKey;
        cursorOnPage(s, x, y);
        return;
    }
    // Modes 3 and 4 run no loop; they report what lastKey holds at this moment. Clearing it
    // afterwards keeps the next call from reporting the same key again.
    if (*mode == 3) {
        cursorOnPage(s, x, y);
        *key = b->lastKey;
    } else if (*mode == 4) {
        *key = b->lastKey == 5 || b->lastKey == 6 ? 0 : b->lastKey;
    }
    if (*mode == 3 || *mode == 4) b->lastKey = 0;
}

void inputRectangle(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2) {
    dragBand(ctx, RectangleBand, x1, y1, x2, y2);
}

void inputLine(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2) {
    dragBand(ctx, LineBand, x1, y1, x2, y2);
}

// Changes the points only for a given window with size mode 1; otherwise they pass through
// untouched. With an offset of (100, 40) the window point (10, 20) becomes the page point (110,
// 60), and the inverse leads back to (10, 20).
void windowToPage(ScreenDriverState* s, int* xs, int* ys, int n, bool inverse) {
    const ScreenWindowBlock* b = s->windowBlock;
    const int index = b->currentWindowIndex;
    if (!b->drawIntoGivenWindow || b->windowSizeModes[index] != 1) return;
    win::RECT client{};
    win::GetClientRect(b->currentWindow, &client);
    const win::POINT offset = scrollOffsets(b->currentWindow, 1, b->bitmapSizes[index].cx,
                                            b->bitmapSizes[index].cy, client.right, client.bottom);
    const int sign = inverse ? -1 : 1;
    for (int i = 0; i < n; ++i) {
        xs[i] += sign * offset.x;
        ys[i] += sign * offset.y;
    }
}

void rubberBand(win::HWND window, int x1, int y1, int x2, int y2, int line) {
    win::HDC dc = win::GetDC(window);
    if (dc == nullptr) return;
    // R2_NOT inverts the pixels under the pen, so drawing the same band a second time restores the
    // page. Moving and ending a band rest on this.
    win::SetROP2(dc, win::R2_NOT);
    if (line == 1) {
        win::MoveToEx(dc, x1, y1, nullptr);
        win::LineTo(dc, x2, y2);
    } else {
        win::SelectObject(dc, win::GetStockObject(win::HOLLOW_BRUSH));
        // The max and min make the call the same whichever corner the drag began at: (10, 10) to
        // (50, 40) and the reverse both pass 50, 40, 11, 11.
        win::Rectangle(dc, std::max(x1, x2), std::max(y1, y2), std::min(x1, x2) + 1,
                       std::min(y1, y2) + 1);
    }
    win::ReleaseDC(window, dc);
}

void setCursorShape(int shape) {
    static const win::LPCWSTR shapes[3] = {win::IDC_CROSS, win::IDC_ARROW, win::IDC_UPARROW};
    if (shape >= 1 && shape <= 3) win::SetCursor(win::LoadCursorW(nullptr, shapes[shape - 1]));
}

// Makes waitForQuit return but leaves inputMode set; the input function clears it once it has the
// results. The normal cursor comes back only if an input cursor was chosen.
void endInput(ScreenWindowBlock* b) {
    win::PostQuitMessage(0);
    if (b->inputCursor != 0) setCursorShape(b->normalCursor);
}

void leftButtonPressed(ScreenDriverState* s, win::HWND window, int x, int y) {
    ScreenWindowBlock* b = s->windowBlock;
    switch (b->inputMode) {
    case ClickPoints:
        storePoint(b, x, y);
        break;
    case MovePoints:
        // The trace begins at the press, so points stored before it are dropped.
        b->inputCount = 0;
        storePoint(b, x, y);
        break;
    case OneClick:
        *b->inputX = x;
        *b->inputY = y;
        b->inputCount = 1;
        endInput(b);
        break;
    case CursorKey:
        endInput(b);
        break;
    default:
        // Both ends start at the press, and this band is drawn at once, because the first move
        // begins by inverting the old band away.
        b->bandX1 = b->bandX2 = x;
        b->bandY1 = b->bandY2 = y;
        b->inputCount = 1; // dragging
        setCursorShape(b->inputCursor);
        rubberBand(window, x, y, x, y, b->inputMode - RectangleBand);
        // With the capture, moves and the release still reach this window when the mouse leaves it
        // during the drag.
        win::SetCapture(window);
        break;
    }
}

namespace {

// Each axis is tested by itself: on a page 800 pixels wide, x = 850 keeps the last bandX2 while
// bandY2 still follows the mouse.
void moveBandEnd(ScreenDriverState* s, int x, int y) {
    ScreenWindowBlock* b = s->windowBlock;
    if (x >= 0 && x < s->pageWidthPx) b->bandX2 = x;
    if (y >= 0 && y < s->pageHeightPx) b->bandY2 = y;
}

void drawBand(ScreenWindowBlock* b, win::HWND window) {
    rubberBand(window, b->bandX1, b->bandY1, b->bandX2, b->bandY2, b->inputMode - RectangleBand);
}

} // namespace

void endRubberBand(ScreenDriverState* s, win::HWND window, int x, int y) {
    ScreenWindowBlock* b = s->windowBlock;
    // The old band is erased while the block still holds its ends; after the final move it is not
    // drawn again, so the page is left without a band.
    drawBand(b, window);
    moveBandEnd(s, x, y);
    win::ReleaseCapture();
    endInput(b);
    b->inputCount = 0;
}

void mouseMoved(ScreenDriverState* s, win::HWND window, int x, int y) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b->inputMode == MovePoints) {
        storePoint(b, x, y);
    } else if ((b->inputMode == RectangleBand || b->inputMode == LineBand) && b->inputCount == 1) {
        // The first call erases the band at its old end and the second draws it at the new one.
        // Changing the end before the erasing call would leave traces on the page.
        drawBand(b, window);
        moveBandEnd(s, x, y);
        drawBand(b, window);
    }
}

} // namespace kalvot
