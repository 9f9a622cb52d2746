// The window procedure of graphics windows and draw widgets: back buffers made and shown,
// scroll bars, the ends of page waits, the input of the cursor modes with their rubber bands;
// the copying of back buffers to their windows, and the windows kept after their page.
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "screen/screen_input.h"
#include "screen/screen_primitives.h"
#include "widgets/main_widget.h"
#include "widgets/screen_services.h"

#include <algorithm>
#include <cstdlib>

namespace kalvot {

namespace {

// Windows sends this message once the user lets go of a frame that was being moved or sized.
// graphicsWindowProc uses it to turn a size change into the end of a wait.
constexpr win::UINT WM_EXITSIZEMOVE = 0x0232;
constexpr win::WPARAM SIZE_MINIMIZED = 1;

// Key codes in lastKey: the arrows, escape, and the mouse buttons.
enum KeyCode : int {
    LeftKey = 1,
    UpKey = 2,
    RightKey = 3,
    DownKey = 4,
    LeftButtonPressed = 5,
    RightButtonReleased = 6,
    EscapeKey = 27
};

// A key without a code here gives 0, and onKeyDown then leaves lastKey as it was. Escape gives 27,
// the same value its WM_CHAR message stores afterwards.
int keyCodeOf(win::WPARAM key) {
    switch (key) {
    case win::VK_LEFT:
        return LeftKey;
    case win::VK_UP:
        return UpKey;
    case win::VK_RIGHT:
        return RightKey;
    case win::VK_DOWN:
        return DownKey;
    case win::VK_ESCAPE:
        return EscapeKey;
    default:
        return 0;
    }
}

void copyWindow(win::HDC to, win::HWND window, win::HDC from, int scrollFlag, int bitmapWidth,
                int bitmapHeight) {
    win::RECT client{};
    win::GetClientRect(window, &client);
    // A bitmap larger than the client area is shown from the scrolled position. The offsets are
    // never negative, so the copy cannot start left of or above the bitmap.
    const win::POINT offset =
        scrollOffsets(window, scrollFlag, bitmapWidth, bitmapHeight, client.right, client.bottom);
    win::BitBlt(to, 0, 0, client.right, client.bottom, from, offset.x, offset.y, win::SRCCOPY);
}

// The back buffers of the window (open slots and kept records) onto a context of it.
void paintBuffers(ScreenDriverState* s, win::HWND window, win::HDC to) {
    ScreenWindowBlock* b = s->windowBlock;
    // In mode 1 a slot draws straight into its window and windowDcs holds the window's own
    // context, so there is nothing to copy. The kept records below are painted in either case.
    if (b->backBufferMode != 1)
        for (int i = 0; i < 8; ++i)
            if (b->windowStates[i] != 0 && b->windowHandles[i] == window &&
                b->windowBitmaps[i] != nullptr)
                copyWindow(to, window, b->windowDcs[i], b->windowSizeModes[i], b->bitmapSizes[i].cx,
                           b->bitmapSizes[i].cy);
    for (int i = 0; i < s->savedWindowCount; ++i) {
        const SavedWindowRecord* r = s->savedWindows[i];
        if (r != nullptr && r->window == window)
            copyWindow(to, window, r->drawingDc, r->scrollFlag, r->bitmapWidth, r->bitmapHeight);
    }
}

void copyGlBackToFront(ScreenDriverState* s) {
    if (s->windowBlock->backBufferMode != 1) {
        // The pixels are copied instead of swapping the buffers, so the back buffer keeps the
        // drawing and more can be added to it. The source is the read buffer, which setUpOpenGl
        // set to GL_BACK. Drawing must return to GL_BACK afterwards, or later output would go
        // straight to the front.
        glDrawBuffer(GL_FRONT);
        glRasterPos2i(0, 0);
        glCopyPixels(0, 0, s->pageWidthPx, s->pageHeightPx, GL_COLOR);
        glDrawBuffer(GL_BACK);
    }
    win::glFlush();
}

bool isCurrent(const ScreenWindowBlock* b, win::HWND window) {
    // The null test matters because currentWindow is null after a close, and two nulls must not
    // count as a match.
    return window != nullptr && window == b->currentWindow;
}

win::LRESULT onSize(ScreenDriverState* s, win::HWND window, win::WPARAM kind) {
    ScreenWindowBlock* b = s->windowBlock;
    // A minimized window has an empty client area; taking that as a new size would report a change
    // the user did not make.
    if (kind == SIZE_MINIMIZED) return 0;
    win::RECT client{};
    win::GetClientRect(window, &client);
    // Finds the open slot of this window whose recorded client size differs. A message that
    // repeats the known size changes nothing and sets no event.
    for (int i = 0; i < 8; ++i) {
        if (b->windowStates[i] == 0 || b->windowHandles[i] != window ||
            (client.right == b->clientWidths[i] && client.bottom == b->clientHeights[i]))
            continue;
        b->clientWidths[i] = client.right;
        b->clientHeights[i] = client.bottom;
        if (s->windowCallback.function != nullptr) {
            win::RECT r{};
            win::GetWindowRect(window, &r);
            // Turns the outer corner into that of the client area, the reverse of the sum in
            // createGraphicsWindow. With a caption of 23 and a frame of 4, an outer top of 100
            // gives 100 + 23 + 4 - 1 = 126.
            b->windowXs[i] = r.left + win::GetSystemMetrics(win::SM_CXFRAME);
            b->windowYs[i] = r.top + win::GetSystemMetrics(win::SM_CYCAPTION) +
                             win::GetSystemMetrics(win::SM_CYFRAME) - 1;
            s->windowEvent = i + 1;
            // The wait is not ended here, since many size messages arrive during one drag.
            // WM_EXITSIZEMOVE reads this flag when the drag is over.
            if (b->waiting) b->sizeChangedWhileWaiting = 1;
        }
        break;
    }
    return 0;
}

win::LRESULT onPaint(ScreenDriverState* s, win::HWND window) {
    if (s->openGl && isCurrent(s->windowBlock, window)) {
        copyGlBackToFront(s);
        // This path does without BeginPaint, so the window must be marked valid by hand; otherwise
        // Windows would go on sending WM_PAINT.
        win::ValidateRect(window, nullptr);
        return 0;
    }
    win::PAINTSTRUCT paint;
    win::HDC dc = win::BeginPaint(window, &paint);
    if (dc != nullptr) paintBuffers(s, window, dc);
    win::EndPaint(window, &paint);
    return 0;
}

win::LRESULT onClose(PlotContext* ctx, ScreenDriverState* s, win::HWND window, win::UINT message,
                     win::WPARAM wParam, win::LPARAM lParam) {
    ScreenWindowBlock* b = s->windowBlock;
    const int number = b->currentWindowNumber;
    if (number >= 1 && number <= 8 && b->windowStates[number - 1] != 0 &&
        b->windowHandles[number - 1] == window) {
        // Closing the window numbered currentWindowNumber closes the whole set and the device,
        // while closing another slot, as below, takes only that window.
        closeScreenWindows(s);
        return 0;
    }
    for (int i = 0; i < 8; ++i)
        if (b->windowStates[i] != 0 && b->windowHandles[i] == window) {
            closeWindow(ctx, i + 1);
            return 0;
        }
    // A window of the class that no slot holds any more goes as any window does.
    return win::DefWindowProcW(window, message, wParam, lParam);
}

// The right button released, or a key that ends a wait as it does.
win::LRESULT onRightButton(ScreenDriverState* s, win::HWND window) {
    ScreenWindowBlock* b = s->windowBlock;
    if (!isCurrent(b, window)) return 0;
    b->lastKey = RightButtonReleased;
    // Modes 1 and 4 take the right button as their end. In the other input modes it is only noted
    // in lastKey, and the page waits below are not touched.
    if (b->inputMode == 1 || b->inputMode == 4) {
        endInput(b);
        return 0;
    }
    if (b->inputMode != 0) return 0;
    const bool given = b->drawIntoGivenWindow != 0;
    // A next-page prompt ends by a quit message, even in a given window. The two endings below
    // leave a given window alone, as it belongs to the program.
    if (b->nextPageWait)
        win::PostQuitMessage(0);
    else if ((b->endMode == 0 || b->endMode == 5) && !given)
        closeScreenWindows(s); // destroying the current window ends the wait
    else if (b->endMode == 1 && !given && b->waiting)
        win::PostQuitMessage(0);
    return 0;
}

win::LRESULT onKeyDown(ScreenDriverState* s, win::HWND window, win::UINT message, win::WPARAM key,
                       win::LPARAM lParam) {
    ScreenWindowBlock* b = s->windowBlock;
    if (const int code = keyCodeOf(key); code != 0) {
        b->lastKey = code;
        // In mode 4 a key with a code ends the input at once, so it cannot also end a page wait
        // through waitKeys.
        if (b->inputMode == 4) {
            endInput(b);
            return 0;
        }
    }
    if (b->waitKeys != 0 && b->inputMode == 0) {
        // waitKeys 1 accepts only Return, 2 only Escape, and other nonzero values take whatever
        // key arrives. An accepted key is handled as the right button, so endMode decides what
        // follows.
        const bool ends = b->waitKeys == 1   ? key == win::VK_RETURN
                          : b->waitKeys == 2 ? key == win::VK_ESCAPE
                                             : true;
        if (ends) return onRightButton(s, window);
    }
    return win::DefWindowProcW(window, message, key, lParam);
}

win::LRESULT onScroll(PlotContext* ctx, win::HWND window, int bar, win::WPARAM wParam) {
    int low = 0, high = 0;
    win::GetScrollRange(window, bar, &low, &high);
    const int request = win::LOWORD(wParam);
    // The high word of wParam is the thumb position, which Windows fills in only for the thumb
    // requests; scrollPosition gets the request along with it.
    const int p =
        scrollPosition(request, win::GetScrollPos(window, bar), win::HIWORD(wParam), high);
    win::SetScrollPos(window, bar, p, win::TRUE);
    if (request <= win::SB_BOTTOM) refreshWindows(ctx); // requests that move the page
    return 0;
}

win::LRESULT onMouse(ScreenDriverState* s, win::HWND window, win::UINT message, win::WPARAM wParam,
                     win::LPARAM lParam) {
    ScreenWindowBlock* b = s->windowBlock;
    if (!isCurrent(b, window)) return win::DefWindowProcW(window, message, wParam, lParam);
    const int x = win::LOWORD(static_cast<win::UINT_PTR>(lParam));
    const int y = win::HIWORD(static_cast<win::UINT_PTR>(lParam));
    const int mode = b->inputMode;
    switch (message) {
    case win::WM_LBUTTONDOWN:
        b->lastKey = LeftButtonPressed;
        // Modes 1 to 6 consume the press, and the default procedure does not see it.
        if (mode >= 1 && mode <= 6) {
            leftButtonPressed(s, window, x, y);
            return 0;
        }
        break;
    case win::WM_LBUTTONUP:
        if (mode == 2) {
            endInput(b);
            return 0;
        }
        // A rubber band ends on release only when exactly one point has been taken, which is its
        // fixed end. The message then still goes to the default procedure.
        if ((mode == 5 || mode == 6) && b->inputCount == 1) endRubberBand(s, window, x, y);
        break;
    case win::WM_MOUSEMOVE:
        if (mode != 0) setCursorShape(b->inputCursor);
        mouseMoved(s, window, x, y);
        return 0;
    default:
        break;
    }
    return win::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

win::POINT scrollOffsets(win::HWND window, int scrollFlag, int bitmapWidth, int bitmapHeight,
                         int clientWidth, int clientHeight) {
    if (scrollFlag != 1) return {0, 0};
    // Scales the scroll position to pixels of the hidden part. With a bitmap 1000 wide, a client
    // area of 600 and a range of 0 to 100, position 50 gives 50 * 400 / 100 = 200. An empty range
    // returns 0 and so avoids a division by zero, and a bitmap smaller than the client area is
    // held at 0.
    auto offset = [window](int bar, int extent) {
        int low = 0, high = 0;
        win::GetScrollRange(window, bar, &low, &high);
        if (high == low) return 0;
        return std::max(0, (win::GetScrollPos(window, bar) - low) * extent / (high - low));
    };
    return {offset(win::SB_HORZ, bitmapWidth - clientWidth),
            offset(win::SB_VERT, bitmapHeight - clientHeight)};
}

void copyBackBuffers(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    if (s->openGl) {
        copyGlBackToFront(s);
        return;
    }
    auto copyInto = [&](win::HWND window) {
        // A kept record may outlast its window, so the handle is tested before a context is asked
        // for.
        if (window == nullptr || !win::IsWindow(window)) return;
        win::HDC dc = win::GetDC(window);
        paintBuffers(s, window, dc);
        win::ReleaseDC(window, dc);
    };
    for (int i = 0; i < s->savedWindowCount; ++i)
        if (s->savedWindows[i] != nullptr) copyInto(s->savedWindows[i]->window);
    // In mode 1 the slots have drawn on the screen already; only the kept windows needed a copy.
    if (b->backBufferMode == 1) return;
    for (int i = 0; i < 8; ++i)
        if (b->windowStates[i] != 0 && b->windowDcs[i] != nullptr) copyInto(b->windowHandles[i]);
}

void refreshWindows(PlotContext* ctx) {
    if (ctx == nullptr || ctx->screenDriver == nullptr) return;
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr) return;
    // Entries of savedWindows may be null after deleteSavedWindow, so a count above zero does not
    // prove that a window is left.
    bool any = s->savedWindowCount > 0 &&
               std::any_of(s->savedWindows, s->savedWindows + s->savedWindowCount,
                           [](const SavedWindowRecord* r) { return r != nullptr; });
    for (int i = 0; i < 8 && !any; ++i) any = b->windowStates[i] != 0;
    if (!any) return;
    screenPolyline(ctx, 0, 0, 999);
    bool painted = false;
    if (win::GetQueueStatus(win::QS_ALLINPUT) != 0) {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            // A quit request belongs to the loop that waits for it.
            if (msg.message == win::WM_QUIT) {
                win::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Painting a window copies its buffers through onPaint, so a dispatched WM_PAINT makes
            // the copy at the end unnecessary, except with OpenGL.
            if (msg.message == win::WM_PAINT) painted = true;
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
    }
    // The dispatched messages can close windows and free the block. Both pointers are therefore
    // read again, and b is not used after the loop.
    if (ctx->screenDriver == nullptr || s->windowBlock == nullptr) return;
    if (painted && !s->openGl) return;
    copyBackBuffers(s);
}

int endWindowWait(PlotContext* ctx) {
    if (ctx == nullptr || ctx->screenDriver == nullptr) return 0;
    const ScreenWindowBlock* b = ctx->screenDriver->windowBlock;
    if (b == nullptr || !b->deviceResourcesMade || b->windowStates[b->currentWindowIndex] == 0)
        return 0;
    // SendMessageW returns only after the window procedure has handled the message, so the effect
    // of a right click is complete when this function returns.
    win::SendMessageW(b->currentWindow, win::WM_RBUTTONUP, 0, 0);
    return 0;
}

win::LRESULT graphicsWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    PlotContext* ctx = currentPlotContext();
    if (ctx == nullptr) return win::DefWindowProcW(window, message, wParam, lParam);
    // This makes the window block if there is none yet, so the cases below can use b without a
    // test.
    ScreenDriverState* s = screenWithWindows(ctx);
    if (s == nullptr) return win::DefWindowProcW(window, message, wParam, lParam);
    ScreenWindowBlock* b = s->windowBlock;
    switch (message) {
    case win::WM_CREATE:
        // WM_CREATE arrives inside CreateWindowExW, before the handle is stored in the slot. The
        // new handle is therefore passed on, and createBackBuffer finds the slot through
        // currentWindowIndex.
        if (!b->drawIntoGivenWindow && b->windowCreating) createBackBuffer(ctx, window);
        return 0;
    case win::WM_DESTROY:
        // The end of the current window ends a wait for it, and equally any input or next-page
        // prompt that waits for it: nothing could end those any more.
        if (isCurrent(b, window) && (b->waiting || b->inputMode != 0 || b->nextPageWait))
            win::PostQuitMessage(0);
        return 0;
    case win::WM_SIZE:
        return onSize(s, window, wParam);
    case WM_EXITSIZEMOVE:
        if (!b->sizeChangedWhileWaiting) break;
        b->sizeChangedWhileWaiting = 0;
        // The finished size change ends the wait by the same path as a right click. The flag is
        // cleared first, so one drag counts once.
        win::SendMessageW(window, win::WM_RBUTTONUP, 0, 0);
        return 0;
    case win::WM_PAINT:
        return onPaint(s, window);
    case win::WM_CLOSE:
        return onClose(ctx, s, window, message, wParam, lParam);
    case win::WM_KEYDOWN:
        return onKeyDown(s, window, message, wParam, lParam);
    case win::WM_CHAR:
        if (!isCurrent(b, window)) break;
        // The character code replaces the key code that onKeyDown may have stored for the same key
        // press.
        b->lastKey = static_cast<int>(wParam);
        if (b->inputMode == 4) {
            endInput(b);
            return 0;
        }
        break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_MOUSEMOVE:
        return onMouse(s, window, message, wParam, lParam);
    case win::WM_RBUTTONUP:
        return onRightButton(s, window);
    case win::WM_HSCROLL:
        return onScroll(ctx, window, win::SB_HORZ, wParam);
    case win::WM_VSCROLL:
        return onScroll(ctx, window, win::SB_VERT, wParam);
    default:
        break;
    }
    return win::DefWindowProcW(window, message, wParam, lParam);
}

void saveWindowRecord(ScreenDriverState* s, int index) {
    // Copies the handles of a slot into a record that deleteSavedWindow later frees together with
    // its context and bitmap. The slot is left as it is, so it must not release the same handles
    // too.
    ScreenWindowBlock* b = s->windowBlock;
    auto* record =
        static_cast<SavedWindowRecord*>(rtl::allocateZeroed(1, sizeof(SavedWindowRecord)));
    if (record == nullptr) return;
    // An entry emptied by deleteSavedWindow is used again before the array grows. savedWindowCount
    // is thus the length of the array and not the number of kept windows.
    int slot = 0;
    while (slot < s->savedWindowCount && s->savedWindows[slot] != nullptr) ++slot;
    if (slot == s->savedWindowCount) {
        auto** grown = static_cast<SavedWindowRecord**>(
            rtl::allocateZeroed(static_cast<size_t>(slot) + 1, sizeof(SavedWindowRecord*)));
        if (grown == nullptr) {
            std::free(record); // the window is not kept
            return;
        }
        std::copy(s->savedWindows, s->savedWindows + slot, grown);
        std::free(s->savedWindows);
        s->savedWindows = grown;
        ++s->savedWindowCount;
    }
    record->window = b->windowHandles[index];
    record->drawingDc = b->windowDcs[index];
    record->bitmap = b->windowBitmaps[index];
    record->clientWidth = b->clientSizes[index].cx;
    record->clientHeight = b->clientSizes[index].cy;
    record->bitmapWidth = b->bitmapSizes[index].cx;
    record->bitmapHeight = b->bitmapSizes[index].cy;
    record->scrollFlag = b->windowSizeModes[index];
    s->savedWindows[slot] = record;
}

void deleteSavedWindow(ScreenDriverState* s, win::HWND window) {
    for (int i = 0; i < s->savedWindowCount; ++i) {
        SavedWindowRecord* r = s->savedWindows[i];
        if (r == nullptr || r->window != window) continue;
        // The context goes before the bitmap, because GDI does not delete a bitmap that is still
        // selected. Whether there is a bitmap also tells a memory context from a window's own.
        releaseDrawingDc(s, r->window, r->drawingDc, r->bitmap != nullptr);
        if (r->bitmap != nullptr) win::DeleteObject(r->bitmap);
        std::free(r);
        // Only the entry is emptied; the array keeps its length, and the window itself is not
        // destroyed here.
        s->savedWindows[i] = nullptr;
    }
}

void freeScreenWindows(ScreenDriverState* s) {
    // The kept windows go first because releasing their contexts reads the initial objects from
    // windowBlock, which is freed further down.
    for (int i = 0; i < s->savedWindowCount; ++i)
        if (s->savedWindows[i] != nullptr) deleteSavedWindow(s, s->savedWindows[i]->window);
    std::free(s->savedWindows);
    s->savedWindows = nullptr;
    s->savedWindowCount = 0;
    if (s->windowBlock != nullptr) {
        closeScreenWindows(s);
        // Freed only after the windows are destroyed, since their WM_DESTROY messages still look
        // into the block.
        std::free(s->windowBlock);
        s->windowBlock = nullptr;
    }
    std::free(s->glRowBuffer);
    s->glRowBuffer = nullptr;
}

void enableCloseBox(ScreenDriverState* s, bool on) {
    const ScreenWindowBlock* b = s->windowBlock;
    if (b->currentWindow == nullptr) return;
    // Greying SC_CLOSE in the system menu also disables the close button in the title bar.
    win::HMENU menu = win::GetSystemMenu(b->currentWindow, win::FALSE);
    if (menu != nullptr)
        win::EnableMenuItem(menu, win::SC_CLOSE,
                            win::MF_BYCOMMAND | (on ? win::MF_ENABLED : win::MF_GRAYED));
}

} // namespace kalvot
