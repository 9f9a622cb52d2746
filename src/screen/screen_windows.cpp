// The graphics windows: the window class "vedodad", opening the screen device, the placement,
// creation, titles, selection and closing of up to eight windows and their back buffers.
#include "devices/engine_hooks.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "platform/threads.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"
#include "widgets/screen_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kalvot {

namespace {

// Registration, creation and unregistration must use the same name, so it is kept in one place.
constexpr const wchar_t* graphicsClass = L"vedodad";

// The title is cut to at most `most` characters before it is widened; npos leaves it whole.
void setTitle(win::HWND window, const std::string& title, size_t most) {
    if (window != nullptr) win::SetWindowTextW(window, titleText(title.substr(0, most)).c_str());
}

std::string baseTitle(const ScreenDriverState* s) {
    return s->openGl ? "KALVOT GL" : "KALVOT";
}

void freeTitle(ScreenWindowBlock* b, int index) {
    // A null title means that the program has set none, and only then may the automatic "KALVOT n"
    // titles be written.
    std::free(b->windowTitles[index]);
    b->windowTitles[index] = nullptr;
}

void registerGraphicsClass(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    // The background brush is fixed when the class is registered. A new backgroundMode reaches it
    // only after closeScreenWindows has unregistered the class.
    if (b->classRegistered) return;
    win::WNDCLASSW windowClass{};
    windowClass.style = win::CS_HREDRAW | win::CS_VREDRAW;
    windowClass.lpfnWndProc = graphicsWindowProc;
    windowClass.hInstance = moduleInstance();
    windowClass.hIcon = win::LoadIconW(nullptr, win::IDI_APPLICATION);
    windowClass.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    windowClass.hbrBackground =
        win::GetStockObject(s->backgroundMode == 2 ? win::WHITE_BRUSH : win::BLACK_BRUSH);
    windowClass.lpszClassName = graphicsClass;
    // A failed registration leaves the flag at 0, so the next opening of the device tries again.
    if (win::RegisterClassW(&windowClass) != 0) b->classRegistered = 1;
    win::HDC screen = win::GetDC(nullptr);
    s->screenWidth = win::GetDeviceCaps(screen, win::HORZRES);
    s->screenHeight = win::GetDeviceCaps(screen, win::VERTRES);
    // Bits per pixel times planes: 32 bits in one plane give 32, and 1 bit in four planes gives 4.
    // makeDeviceResources chooses the colour kind by this number, so it must be set first.
    s->depthBits =
        win::GetDeviceCaps(screen, win::BITSPIXEL) * win::GetDeviceCaps(screen, win::PLANES);
    win::ReleaseDC(nullptr, screen);
}

// The palette and the pen of the windows, once per window block.
void makeDeviceResources(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    // A display of 4 bits gets 16 entries and kind 2, one of 8 bits gets 129 and kind 1, and
    // deeper ones get 256 and kind 3. Other depths leave both values as they were.
    if (s->depthBits == 4) {
        b->paletteSize = 16;
        b->screenColourKind = 2;
    } else if (s->depthBits == 8) {
        b->paletteSize = 129;
        b->screenColourKind = 1;
    } else if (s->depthBits > 8) {
        b->paletteSize = 256;
        b->screenColourKind = 3;
    }
    if (paletteDisplay(b)) {
        // LOGPALETTE already contains one entry, so this leaves room for 257, more than the
        // largest paletteSize.
        const size_t bytes = sizeof(win::LOGPALETTE) + sizeof(win::PALETTEENTRY) * 256;
        auto* logical = static_cast<win::LOGPALETTE*>(rtl::allocateZeroed(1, bytes));
        if (logical == nullptr) {
            messageBox("Not enough memory to create color table", "dorude");
            // Without the table no palette is created, and the colour kind is set back to 0.
            b->screenColourKind = 0;
        } else {
            logical->palVersion = 0x300;
            logical->palNumEntries = static_cast<win::WORD>(b->paletteSize);
            for (int i = 0; i < b->paletteSize; ++i) {
                // The entries all start black. PC_NOCOLLAPSE keeps Windows from mapping them to
                // one existing black entry, so each can get a colour of its own later.
                logical->palPalEntry[i] = {0, 0, 0, win::PC_NOCOLLAPSE};
                b->paletteEntries[i] = logical->palPalEntry[i];
            }
            b->palette = win::CreatePalette(logical);
            std::free(logical);
        }
    }
    // createBackBuffer selects this one pen into each drawing context, so it may be deleted only
    // when those contexts are gone.
    b->currentPen = win::CreatePen(win::PS_SOLID, 1, win::RGB(255, 255, 255));
}

// Place and size of the client area, without frame and caption; createGraphicsWindow adds those
// when it makes the window.
struct Placement {
    int x, y, w, h;
};

// The size of a window for the page (geometry mode 0) and its place on the display (any mode
// but 1): XWIN and XWI1 bottom right, XWI2 top right, XWI3 top left, XWI4 bottom left, XWI5
// centred, XWI6 to XWI8 stepped down and right by a sixteenth of the display, XWND (nearly)
// the whole display.
Placement placeWindow(const ScreenDriverState* s, int code, int pageW, int pageH, int geometryMode,
                      Placement p) {
    const int C = win::GetSystemMetrics(win::SM_CYCAPTION);
    const int FX = win::GetSystemMetrics(win::SM_CXFRAME);
    const int FY = win::GetSystemMetrics(win::SM_CYFRAME);
    const int SW = s->screenWidth, SH = s->screenHeight;
    // The longer side of the page is set from the display and the other follows from the aspect.
    // On a 1920 by 1080 display with code 72, a page of 2100 by 2970 gets h = 720 and w = 720 *
    // 0.707 + 0.5, cut to 509. Code 81 is sized by two thirds as well, and only 80 fills the
    // display.
    if (geometryMode == 0) {
        const float aspect = static_cast<float>(pageW) / static_cast<float>(pageH);
        if (pageW <= pageH) {
            p.h = code == 80 ? SH - C - 2 * FY + 1 : SH * 2 / 3;
            p.w = truncateToInt(static_cast<float>(p.h) * aspect + 0.5f);
        } else {
            p.w = code == 80 ? SW - 2 * FX : SW * 2 / 3;
            p.h = truncateToInt(static_cast<float>(p.w) / aspect + 0.5f);
        }
    }
    // In mode 1 the caller has fixed both size and place, so neither the placement nor the limits
    // at the end apply.
    if (geometryMode == 1) return p;
    switch (code) {
    case 72:
    case 73:
    case 80:
    case 81:
        p.x = SW - p.w - FX;
        break;
    case 76:
        p.x = (SW - p.w) / 2;
        break;
    case 77:
    case 78:
    case 79:
        // Code 77 is one step, 78 two and 79 three. On a display 1920 wide, code 78 gives 2 * 1920
        // / 16 = 240 plus the frame.
        p.x = (code - 76) * SW / 16 + FX;
        break;
    default:
        p.x = FX;
        break;
    }
    switch (code) {
    case 72:
    case 75:
    case 80:
    case 81:
        p.y = SH - p.h - FY;
        break;
    case 76:
        // Half the caption is added so that the window with its title bar, and not just its client
        // area, is about centred.
        p.y = (SH - p.h) / 2 + C / 2;
        break;
    case 77:
    case 78:
    case 79:
        // Multiplying before dividing keeps the remainder: for code 79 and a height of 1080, 3 *
        // 1080 / 16 is 202, where 3 * (1080 / 16) would be 201.
        p.y = C + FY + (code - 76) * SH / 16 - 1;
        break;
    default:
        p.y = C + FY - 1;
        break;
    }
    // The frame lies outside the client area, so these lower limits keep the outer corner at 0, 0
    // or beyond. The title bar then stays within reach even if the window is larger than the
    // display.
    p.x = std::max(p.x, FX);
    p.y = std::max(p.y, C + FY - 1);
    return p;
}

void deleteOpenGl(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    // The font is removed while the rendering context still exists, and the context is released
    // from the thread before it is deleted.
    if (b->fontMade) deleteWindowFont(s);
    win::wglMakeCurrent(nullptr, nullptr);
    win::wglDeleteContext(b->glContext);
    b->glContext = nullptr;
    // The window is found through the context itself, so this must run before that window is
    // destroyed; createGraphicsWindow calls it ahead of closeSlot for this reason.
    if (b->glDc != nullptr) win::ReleaseDC(win::WindowFromDC(b->glDc), b->glDc);
    b->glDc = nullptr;
    std::free(s->glRowBuffer);
    s->glRowBuffer = nullptr;
}

// A window slot's context, bitmap and window go; a given window (state 2) stays.
void closeSlot(ScreenDriverState* s, int i) {
    ScreenWindowBlock* b = s->windowBlock;
    const bool backBuffer = b->backBufferMode != 1 && !s->openGl;
    releaseDrawingDc(s, b->windowHandles[i], b->windowDcs[i], backBuffer);
    // drawingDc is a second reference to the same context, and currentBitmap below to the same
    // bitmap. Both are cleared so that no later drawing uses a freed handle.
    if (b->drawingDc == b->windowDcs[i]) b->drawingDc = nullptr;
    b->windowDcs[i] = nullptr;
    if (backBuffer && b->windowBitmaps[i] != nullptr) {
        win::DeleteObject(b->windowBitmaps[i]);
        if (b->currentBitmap == b->windowBitmaps[i]) b->currentBitmap = nullptr;
    }
    b->windowBitmaps[i] = nullptr;
    const uint8_t state = b->windowStates[i];
    // The state is cleared before DestroyWindow, because that call runs the window procedure,
    // which must not find the slot open any more.
    b->windowStates[i] = 0;
    if (state != 2 && b->windowHandles[i] != nullptr) win::DestroyWindow(b->windowHandles[i]);
    // currentWindow is cleared only after the window is destroyed: the WM_DESTROY case compares
    // against it to end a wait.
    if (b->currentWindow == b->windowHandles[i] && state != 2) b->currentWindow = nullptr;
}

// A window without a title of the program: "KALVOT n".
void titleOfReadyWindow(ScreenDriverState* s, int index, size_t most) {
    ScreenWindowBlock* b = s->windowBlock;
    // The index is -1 as long as there has been no earlier window. Given windows, which have state
    // 2, keep their own title.
    if (index < 0 || index > 7 || b->windowStates[index] != 1 || b->windowTitles[index] != nullptr)
        return;
    setTitle(b->windowHandles[index], baseTitle(s) + " " + std::to_string(index + 1), most);
}

void setUpOpenGl(PlotContext* ctx, ScreenDriverState* s, int w, int h) {
    ScreenWindowBlock* b = s->windowBlock;
    // This context is held for as long as the OpenGL window lives; deleteOpenGl or the failure
    // path below gives it back.
    b->glDc = win::GetDC(b->currentWindow);
    win::PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = win::PFD_DRAW_TO_WINDOW | win::PFD_SUPPORT_OPENGL;
    // With mode 1 the drawing goes to the front buffer alone, so a second buffer is not asked for.
    if (b->backBufferMode != 1) pfd.dwFlags |= win::PFD_DOUBLEBUFFER;
    pfd.iPixelType = win::PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<win::BYTE>(s->depthBits);
    pfd.cDepthBits = 16;
    const char* failure = nullptr;
    const int format = win::ChoosePixelFormat(b->glDc, &pfd);
    if (format == 0)
        failure = "Pixel format for OPENGL not available:";
    else if (!win::SetPixelFormat(b->glDc, format, &pfd))
        failure = "Can't set pixel format for OPENGL:";
    else if ((b->glContext = win::wglCreateContext(b->glDc)) == nullptr)
        failure = "Can't create an OPENGL rendering context:";
    else if (!win::wglMakeCurrent(b->glDc, b->glContext))
        failure = "Can't activate the OPENGL rendering context:";
    if (failure != nullptr) {
        // The error number is read before the message box opens, since later calls into Windows
        // may replace it. The chain above stops at the first failing step, so the number belongs
        // to that step.
        const std::string text = std::string(failure) + " " + std::to_string(win::GetLastError());
        messageBox(text.c_str(), "dorude");
        // Drawn as a window of the window system from here on.
        if (b->glContext != nullptr) win::wglDeleteContext(b->glContext);
        b->glContext = nullptr;
        win::ReleaseDC(b->currentWindow, b->glDc);
        b->glDc = nullptr;
        // Must be cleared before createBackBuffer runs, which would otherwise take the window's
        // own context again and make no bitmap.
        s->openGl = 0;
        // As any window of the window system it keeps its drawing in a back buffer.
        releaseDrawingDc(s, b->currentWindow, b->drawingDc, false);
        createBackBuffer(ctx, b->currentWindow);
        return;
    }
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left. copyGlBackToFront relies on this
    // when it places its copy at 0, 0.
    glOrtho(0.0, w, 0.0, h, 1.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Reading and drawing use the same buffer, so a copy to the front finds what was drawn.
    const GLenum buffer = b->backBufferMode == 1 ? GL_FRONT : GL_BACK;
    glDrawBuffer(buffer);
    glReadBuffer(buffer);
    glDisable(GL_DEPTH_TEST);
    // The scissor box of a new context covers the whole window, so the clear below still reaches
    // every pixel.
    glEnable(GL_SCISSOR_TEST);
    const float clear = s->backgroundMode == 2 ? 1.0f : 0.0f;
    glClearColor(clear, clear, clear, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void createGraphicsWindow(PlotContext* ctx, ScreenDriverState* s, int code, int pageW, int pageH,
                          int geometryMode, int* x, int* y, int* w, int* h, int* outW, int* outH) {
    ScreenWindowBlock* b = s->windowBlock;
    const int C = win::GetSystemMetrics(win::SM_CYCAPTION);
    const int FX = win::GetSystemMetrics(win::SM_CXFRAME);
    const int FY = win::GetSystemMetrics(win::SM_CYFRAME);
    const bool given = b->drawIntoGivenWindow != 0;
    Placement p{*x, *y, *w, *h};
    // A given window is placed by the program. Only with sizeMode 1 is a page size worked out for
    // it, which may then exceed the window and be scrolled.
    if (!given || b->sizeMode == 1) p = placeWindow(s, code, pageW, pageH, geometryMode, p);
    *x = p.x;
    *y = p.y;
    // Codes 72 to 79 use slots 0 to 7, so 75 takes slot 3; codes 80 and 81 share slot 0 with 72.
    const int index = code == 80 || code == 81 ? 0 : code - 72;
    b->currentWindowIndex = index;
    // The OpenGL context goes before its slot is closed, because its device context belongs to the
    // window that closeSlot destroys.
    if (s->openGl && b->glContext != nullptr) deleteOpenGl(s);
    if (b->windowStates[index] != 0) closeSlot(s, index);
    b->windowStates[index] = 1;
    freeTitle(b, index);
    // The window used before loses the "/ Working" in its title, unless the program has named it.
    if (!given) titleOfReadyWindow(s, b->previousWindowIndex, 80);
    b->previousWindowIndex = index;
    // Lets the WM_CREATE case make the back buffer during CreateWindowExW. The slot index is
    // already set at this point, as createBackBuffer needs it.
    b->windowCreating = 1;
    if (given) {
        b->currentWindow = b->givenWindow;
        // State 2 marks a window that belongs to the program, and closeSlot does not destroy it.
        b->windowStates[index] = 2;
    } else {
        const std::string title = baseTitle(s) + " " + std::to_string(index + 1) + " / Working";
        // The outer window is the client area plus frame and caption. With a caption of 23 and
        // frames of 4, a client area of 800 by 600 at 100, 100 gives a window of 808 by 631 at 96,
        // 74.
        b->currentWindow =
            win::CreateWindowExW(0, graphicsClass, titleText(title.substr(0, 80)).c_str(),
                                 win::WS_OVERLAPPEDWINDOW, p.x - FX, p.y - C - FY + 1, p.w + 2 * FX,
                                 p.h + C + 2 * FY, nullptr, nullptr, moduleInstance(), ctx);
        if (b->currentWindow == nullptr) {
            const std::string text =
                "Window cannot be created: " + std::to_string(win::GetLastError());
            messageBox(text.c_str(), "dorude");
        } else {
            if (b->showWindows) win::ShowWindow(b->currentWindow, win::SW_SHOWNORMAL);
            win::SetForegroundWindow(b->currentWindow);
        }
    }
    b->windowHandles[index] = b->currentWindow;
    b->windowSizeModes[index] = b->sizeMode;
    // The real client area replaces the requested size, because Windows may limit the window or
    // draw another frame. A given window with a sizeMode keeps the size worked out for its page.
    if (!(given && b->sizeMode != 0) && b->currentWindow != nullptr) {
        win::RECT client{};
        win::GetClientRect(b->currentWindow, &client);
        p.w = client.right;
        p.h = client.bottom;
    }
    *w = p.w;
    *h = p.h;
    s->pageWidthPx = *outW = p.w;
    s->pageHeightPx = *outH = p.h;
    // clientWidths and clientHeights are also what onSize compares with, so the size at creation
    // does not count as a change.
    b->pageWidths[index] = b->clientWidths[index] = p.w;
    b->pageHeights[index] = b->clientHeights[index] = p.h;
    if (s->openGl) {
        if (b->currentWindow != nullptr)
            setUpOpenGl(ctx, s, p.w, p.h);
        else
            s->openGl = 0;
    }
    if (given) {
        // A record kept for this window from an earlier page is dropped first, or its old bitmap
        // would be painted over the new drawing. The buffer comes only now because it may need the
        // page size set above.
        deleteSavedWindow(s, b->givenWindow);
        createBackBuffer(ctx, b->givenWindow);
    }
    if (b->currentWindowNumber - 1 == index) enableCloseBox(s, false);
    s->clipRect[0] = s->windowClipX1[index] = 0;
    s->clipRect[1] = s->windowClipY1[index] = 0;
    // The clip limits are inclusive: a width of 800 ends at column 799.
    s->clipRect[2] = s->windowClipX2[index] = p.w - 1;
    s->clipRect[3] = s->windowClipY2[index] = p.h - 1;
}

void selectInitialObjects(const ScreenWindowBlock* b, win::HDC dc, bool bitmap) {
    // GDI objects cannot be deleted while a context still uses them. Putting the first objects
    // back frees the shared pen, palette and bitmap from this one.
    if (!b->initialObjectsSaved) return;
    win::SelectObject(dc, b->initialPen);
    if (bitmap) win::SelectObject(dc, b->initialBitmap);
    if (paletteDisplay(b)) win::SelectPalette(dc, b->initialPalette, win::FALSE);
}

} // namespace

ScreenWindowBlock* screenWindowBlock(ScreenDriverState* s) {
    if (s->windowBlock != nullptr) return s->windowBlock;
    auto* b = static_cast<ScreenWindowBlock*>(rtl::allocateZeroed(1, sizeof(ScreenWindowBlock)));
    if (b == nullptr) return nullptr;
    b->endMode = 10;
    // The block is zeroed, so only the values other than 0 are set here; -1 says that no window
    // has been used yet.
    b->previousWindowIndex = -1;
    b->inputCursor = 1;
    b->normalCursor = 2;
    s->windowBlock = b;
    resetScreenOptions(s);
    return b;
}

ScreenDriverState* screenWithWindows(PlotContext* ctx) {
    ScreenDriverState* s = screenDriverState(ctx);
    // A result other than null guarantees a window block, so callers need no test of their own.
    if (s == nullptr || screenWindowBlock(s) == nullptr) return nullptr;
    return s;
}

void releaseDrawingDc(ScreenDriverState* s, win::HWND window, win::HDC dc, bool backBuffer) {
    if (dc == nullptr) return;
    // The initial objects go back before the context does. After that a memory context must be
    // deleted, while one from GetDC must be released to its window.
    selectInitialObjects(s->windowBlock, dc, backBuffer);
    if (backBuffer)
        win::DeleteDC(dc);
    else
        win::ReleaseDC(window, dc);
}

bool openScreenDevice(PlotContext* ctx, int deviceCode, int pageW, int pageH, int geometryMode,
                      int* x, int* y, int* w, int* h, int* depthOut, int reduction, int* outW,
                      int* outH, int bufferMode, int colourMode) {
    ScreenDriverState* s = screenWithWindows(ctx);
    if (s == nullptr) {
        warn(ctx, 53);
        return false;
    }
    ScreenWindowBlock* b = s->windowBlock;
    s->screenOpen = 1;
    b->backBufferMode = static_cast<uint8_t>(bufferMode);
    b->showWindows = 1;
    // Modes 2 and 3 both draw into back buffers and are stored as 0; mode 3 also leaves the window
    // hidden.
    if (bufferMode == 2 || bufferMode == 3) b->backBufferMode = 0;
    if (bufferMode == 3) b->showWindows = 0;
    s->backgroundMode = static_cast<uint8_t>(colourMode);
    // Comes after backgroundMode is set, which chooses the brush, and before makeDeviceResources,
    // which needs the display depth found here.
    registerGraphicsClass(s);
    b->paletteReduction = static_cast<uint8_t>(reduction);
    // Window numbers count from 1: code 75 gives window 4, and codes 80 and 81 give window 1.
    b->currentWindowNumber = deviceCode == 80 || deviceCode == 81 ? 1 : deviceCode - 71;
    s->openGl = deviceCode == 81 ? 1 : 0;
    if (!b->deviceResourcesMade) makeDeviceResources(s);
    // Entry 0 is set to the background on each opening, as the background may change while the
    // device resources stay.
    if (b->screenColourKind == 3) {
        const win::BYTE v = s->backgroundMode == 2 ? 255 : 0;
        b->paletteEntries[0] = {v, v, v, 0};
    }
    *depthOut = s->depthBits;
    createGraphicsWindow(ctx, s, deviceCode, pageW, pageH, geometryMode, x, y, w, h, outW, outH);
    // Set even if the window could not be created, which is reported only by a message box; true
    // then means that the device is open.
    b->deviceResourcesMade = 1;
    return true;
}

void createBackBuffer(PlotContext* ctx, win::HWND window) {
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s->windowBlock;
    const int index = b->currentWindowIndex;
    win::RECT client{};
    win::GetClientRect(window, &client);
    const int cw = client.right, ch = client.bottom;
    int bw = cw, bh = ch;
    const bool given = b->drawIntoGivenWindow != 0 && window == b->givenWindow;
    // The bitmap covers both the page and the client area. A page of 1000 by 300 in a client area
    // of 600 by 400 gives 1000 by 400.
    if (given && b->sizeMode == 1) {
        bw = std::max(bw, s->pageWidthPx);
        bh = std::max(bh, s->pageHeightPx);
    }
    win::HDC windowDc = win::GetDC(window);
    const bool backBuffer = b->backBufferMode != 1 && !s->openGl;
    win::HGDIOBJ displacedBitmap = nullptr;
    if (backBuffer) {
        // The bitmap is made from the window's context because a new memory context holds only a
        // monochrome bitmap, and one compatible with that would have no colours.
        win::HBITMAP bitmap = win::CreateCompatibleBitmap(windowDc, bw, bh);
        if (bitmap == nullptr) {
            win::ReleaseDC(window, windowDc);
            messageBox("Cannot create Bitmap", "dorude");
            // Without a bitmap there is nothing to draw on, so the message loop is asked to end;
            // drawingDc is not set for this window.
            win::PostQuitMessage(0);
            return;
        }
        b->currentBitmap = b->windowBitmaps[index] = bitmap;
        b->bitmapSizes[index] = {bw, bh};
        b->drawingDc = win::CreateCompatibleDC(windowDc);
        displacedBitmap = win::SelectObject(b->drawingDc, bitmap);
    } else {
        b->drawingDc = windowDc;
    }
    const win::HGDIOBJ displacedPen = win::SelectObject(b->drawingDc, b->currentPen);
    win::HPALETTE displacedPalette = nullptr;
    if (paletteDisplay(b))
        displacedPalette = win::SelectPalette(b->drawingDc, b->palette, win::FALSE);
    win::SetMapMode(b->drawingDc, win::GetMapMode(windowDc));
    b->windowDcs[index] = b->drawingDc;
    // The objects pushed out of the first context are kept once, and selectInitialObjects later
    // puts them into each context it gives back. A first context without a back buffer supplies no
    // bitmap.
    if (!b->initialObjectsSaved) {
        b->initialObjectsSaved = 1;
        b->initialPen = displacedPen;
        if (displacedBitmap != nullptr) b->initialBitmap = displacedBitmap;
        b->initialPalette = displacedPalette;
    }
    if (paletteDisplay(b)) {
        win::SetSystemPaletteUse(b->drawingDc, win::SYSPAL_NOSTATIC);
        win::SetSystemPaletteUse(b->drawingDc, win::SYSPAL_STATIC);
        win::RealizePalette(b->drawingDc);
    }
    b->clientSize = b->clientSizes[index] = {cw, ch};
    // The buffer starts with what a given window shows, so the drawing is laid over it; an own
    // window's new bitmap is filled first, over its full size. The window's context is released
    // only here, since without a back buffer it is drawingDc itself.
    if (backBuffer) {
        if (given)
            win::BitBlt(b->drawingDc, 0, 0, cw, ch, windowDc, 0, 0, win::SRCCOPY);
        else
            screenFillRect(ctx, 0, 0, bw, bh, 0);
        win::ReleaseDC(window, windowDc);
    }
}

int queryWindowState(PlotContext* ctx, int number) {
    // Number 0 always answers 1, even when no device is open. Numbers outside 1 to 8 answer 0, and
    // so does state 3 below.
    if (number == 0) return 1;
    const ScreenDriverState* s = ctx->screenDriver;
    if (number < 1 || number > 8 || s == nullptr || s->windowBlock == nullptr) return 0;
    const uint8_t state = s->windowBlock->windowStates[number - 1];
    return state == 3 ? 0 : state;
}

void selectWindow(PlotContext* ctx, int number) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr || number < 1 || number > 8) return;
    ScreenWindowBlock* b = s->windowBlock;
    const int index = number - 1;
    if (index == b->currentWindowIndex) return;
    // This call is made while the drawing context and page size are still those of the old window;
    // from here on they are exchanged for the stored values of the new slot.
    screenPolyline(ctx, 0, 0, 999);
    b->previousWindowIndex = b->currentWindowIndex;
    b->currentWindowIndex = index;
    b->currentWindow = b->windowHandles[index];
    b->currentBitmap = b->windowBitmaps[index];
    b->drawingDc = b->windowDcs[index];
    b->clientSize = b->clientSizes[index];
    s->pageWidthPx = b->pageWidths[index];
    s->pageHeightPx = b->pageHeights[index];
    s->clipRect[0] = s->windowClipX1[index];
    s->clipRect[1] = s->windowClipY1[index];
    s->clipRect[2] = s->windowClipX2[index];
    s->clipRect[3] = s->windowClipY2[index];
    titleOfReadyWindow(s, b->previousWindowIndex, 40);
    // A title set by the program is left alone; otherwise "/ Working" moves from the old window to
    // this one.
    if (b->windowTitles[index] == nullptr)
        setTitle(b->currentWindow, "KALVOT " + std::to_string(number) + " / Working", 40);
}

void closeWindow(PlotContext* ctx, int number) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr || number < 1 || number > 8) return;
    ScreenWindowBlock* b = s->windowBlock;
    freeTitle(b, number - 1);
    closeSlot(s, number - 1);
    // Returns to the window of the opened device. If that one is already selected, selectWindow
    // does nothing.
    selectWindow(ctx, b->currentWindowNumber);
}

void setWindowTitle(PlotContext* ctx, const char* text) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr || text == nullptr) return;
    ScreenWindowBlock* b = s->windowBlock;
    const int index = b->currentWindowIndex;
    // The copy is made before the old title is freed, so the old one stays in place when memory
    // runs out. The slot owns the copy until freeTitle.
    char* copy = static_cast<char*>(rtl::allocateZeroed(std::strlen(text) + 1, 1));
    if (copy == nullptr) return;
    std::strcpy(copy, text);
    freeTitle(b, index);
    b->windowTitles[index] = copy;
    setTitle(b->currentWindow, text, std::string::npos);
}

std::wstring titleText(const std::string& title) {
    // Each byte becomes one wide character of the same value. The step through unsigned char
    // matters for bytes above 127: 0xE4 must become 0x00E4, and a signed char would give 0xFFE4.
    std::wstring text(title.size(), L'\0');
    std::transform(title.begin(), title.end(), text.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return text;
}

void closeScreenWindows(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr) return;
    // Titles are freed for all eight slots, also for given windows, which stay open themselves.
    for (int i = 0; i < 8; ++i) freeTitle(b, i);
    if (s->openGl) {
        deleteOpenGl(s);
        const int index = b->currentWindowIndex;
        const win::HWND window = b->currentWindow;
        releaseDrawingDc(s, window, b->windowDcs[index], false);
        b->windowDcs[index] = b->drawingDc = nullptr;
        b->windowStates[index] = 0;
        // Still the current window while it goes: its end ends a wait for it.
        if (window != nullptr) win::DestroyWindow(window);
        b->currentWindow = nullptr;
    } else {
        // The current window is closed last, because its end can end a wait. The other slots, the
        // font and their contexts are gone by then. Slots in state 2 are passed over.
        const int current = b->currentWindowIndex;
        for (int i = 0; i < 8; ++i)
            if (i != current && (b->windowStates[i] == 1 || b->windowStates[i] == 3))
                closeSlot(s, i);
        if (b->fontMade) deleteWindowFont(s);
        if (b->windowStates[current] == 1 || b->windowStates[current] == 3) closeSlot(s, current);
        if (b->deviceResourcesMade) {
            // Palette and pen are deleted after the slots have given back their contexts, in which
            // they were selected. Clearing the flag makes the next opening create them anew.
            if (paletteDisplay(b)) win::DeleteObject(b->palette);
            b->palette = nullptr;
            win::DeleteObject(b->currentPen);
            b->currentPen = nullptr;
            b->deviceResourcesMade = 0;
        }
    }
    if (b->classRegistered) {
        // Windows refuses to unregister a class that still has windows, so this follows their
        // destruction.
        win::UnregisterClassW(graphicsClass, moduleInstance());
        b->classRegistered = 0;
    }
    s->openGl = 0;
    // The next opening takes the initial objects from its own first context.
    b->initialObjectsSaved = 0;
}

void closeCurrentWindow() {
    PlotContext* ctx = currentPlotContext();
    if (ctx == nullptr || ctx->screenDriver == nullptr || ctx->screenDriver->windowBlock == nullptr)
        return;
    // With waiting cleared, the destruction of the window does not post a quit message on account
    // of a page wait. All windows of the device are closed, not just the current one.
    ctx->screenDriver->windowBlock->waiting = 0;
    closeScreenWindows(ctx->screenDriver);
}

void screenSize(PlotContext* ctx, int* w, int* h, int* depth, int mode) {
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s != nullptr ? s->windowBlock : nullptr;
    if (mode != 1 && mode != 2) {
        // An open device has the display values stored already; otherwise they are read from the
        // screen. This branch serves every mode except 1, the client size, and 2, the client
        // position.
        if (b != nullptr && b->deviceResourcesMade) {
            *w = s->screenWidth;
            *h = s->screenHeight;
            *depth = s->depthBits;
            return;
        }
        win::HDC screen = win::GetDC(nullptr);
        *w = win::GetDeviceCaps(screen, win::HORZRES);
        *h = win::GetDeviceCaps(screen, win::VERTRES);
        *depth =
            win::GetDeviceCaps(screen, win::BITSPIXEL) * win::GetDeviceCaps(screen, win::PLANES);
        win::ReleaseDC(nullptr, screen);
        return;
    }
    *w = *h = *depth = 0;
    if (s == nullptr || b == nullptr || !s->screenOpen || b->currentWindow == nullptr) return;
    win::MSG msg;
    // Pending moves and size changes are handled first, so the values read below are up to date. A
    // quit message is posted again for the loop that waits for it.
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (msg.message == win::WM_QUIT) {
            win::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
    if (mode == 1) {
        win::RECT client{};
        win::GetClientRect(b->currentWindow, &client);
        *w = client.right;
        *h = client.bottom;
        return;
    }
    // Mode 2 returns a position in w and h: the top left corner of the client area, by the same
    // sum as in onSize. The depth stays 0.
    win::RECT r{};
    win::GetWindowRect(b->currentWindow, &r);
    *w = r.left + win::GetSystemMetrics(win::SM_CXFRAME);
    *h = r.top + win::GetSystemMetrics(win::SM_CYCAPTION) + win::GetSystemMetrics(win::SM_CYFRAME) -
         1;
}

// Opens the screen device at dorude and sets the device scale: the page fitted into the window,
// limited by the hardware size unless keepDeviceScale is set.
void setDeviceScale(PlotContext* ctx) {
    SessionState& s = ctx->session;
    const int code = s.deviceCode;
    s.windowNumber = code == 80 || code == 81 ? 1 : code - 71;
    int pw = s.pageWidthUnits, ph = s.pageHeightUnits;
    // Only the local copies are exchanged; the sizes stored for the window at the end stay
    // unrotated.
    if (s.pageRotated == 1) std::swap(pw, ph);
    int W = 0, H = 0;
    if (!openScreenDevice(ctx, code, pw, ph, s.windowGeometryMode, &s.windowPosX, &s.windowPosY,
                          &s.windowWidth, &s.windowHeight, &s.colourDepthBits,
                          ctx->colour.screenPaletteReduction, &W, &H, ctx->colour.screenBufferMode,
                          s.colourMode)) {
        // A device that could not be opened sets the plot level back to 0, and no scale is set.
        s.plotLevel = 0;
        return;
    }
    // A window of W pixels has its last column at W - 1, so that is the length the page is fitted
    // to.
    const auto fw = static_cast<float>(W - 1), fh = static_cast<float>(H - 1);
    // The smaller ratio lets the whole page fit. For a page of 2100 by 2970 in 509 by 720 pixels,
    // 508 / 2100 = 0.2419 is less than 719 / 2970 = 0.2421 and is taken.
    float scale = std::min(fw / static_cast<float>(pw), fh / static_cast<float>(ph));
    if (s.keepDeviceScale == 0)
        scale = std::min(scale, s.hardwareSizeFactor * (pw > ph ? fw : fh) * s.plotScale / 2969.0f);
    s.deviceScale = scale;
    const int n = s.windowNumber - 1;
    // The arrays below have an entry for each of the eight windows, so a number outside 1 to 8
    // must not reach them.
    if (n < 0 || n > 7) return;
    s.windowScale[n] = scale;
    // Place and size are those openScreenDevice wrote back through its pointers, not the ones
    // asked for.
    s.windowRectX[n] = static_cast<int16_t>(s.windowPosX);
    s.windowRectY[n] = static_cast<int16_t>(s.windowPosY);
    s.windowRectWidth[n] = static_cast<int16_t>(s.windowWidth);
    s.windowRectHeight[n] = static_cast<int16_t>(s.windowHeight);
    s.windowPageWidth[n] = s.pageWidthUnits;
    s.windowPageHeight[n] = s.pageHeightUnits;
}

} // namespace kalvot
