// The window options of the screen driver that belong to graphics windows: the window given by
// the program, the size mode, the line width, caps and joins of the pen, the cursors, the
// callback convention, and on an open screen the clip rectangle of the current window.
#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <cstdint>

namespace kalvot {

namespace {

// The codes that callers pass. ClipLeft to ClipBottom is a run of four, 11 to 14, which
// screenClipOption uses as an index; codes without a case in graphicsWindowOption change no
// setting there.
enum GraphicsOption : int {
    NoGivenWindow = 0,
    GivenWindow = 1,
    GivenWindowTwo = 2,
    LightingSwitch = 3,
    SizeMode = 5,
    ClipLeft = 11,
    ClipBottom = 14,
    FineDepthTolerance = 17,
    CoarseDepthTolerance = 18,
    InputCursor = 20,
    KeepBackground = 21,
    LineWidth = 26,
    PenCaps = 27,
    PenJoins = 28,
    WindowCursor = 30,
    CallbacksByValue = 31,
    ClipSwitch = 33,
    AntiAliasing = 34,
};

// The style of wide pens: geometric, the caps and the joins.
uint32_t penStyleOf(int caps, int joins) {
    // Values outside the named ones fall to the last choice: caps other than 0 and 1 are square,
    // joins other than 1 and 2 are mitred. PS_GEOMETRIC is needed because Windows applies caps and
    // joins to geometric pens only.
    const uint32_t capBits = caps == 0   ? win::PS_ENDCAP_FLAT
                             : caps == 1 ? win::PS_ENDCAP_ROUND
                                         : win::PS_ENDCAP_SQUARE;
    const uint32_t joinBits = joins == 1   ? win::PS_JOIN_ROUND
                              : joins == 2 ? win::PS_JOIN_BEVEL
                                           : win::PS_JOIN_MITER;
    return win::PS_GEOMETRIC | capBits | joinBits;
}

// Whether the option needs the window block.
bool needsWindowBlock(int code) {
    // A case that uses the block without a test must be listed here, since the plain driver state
    // may come without one. The range 26 to 30 covers the pen options and the window cursor.
    return code == NoGivenWindow || code == GivenWindow || code == GivenWindowTwo ||
           code == InputCursor || (code >= 26 && code <= 30) || code == ClipSwitch;
}

} // namespace

void graphicsWindowOption(PlotContext* ctx, int code, int value) {
    // Callbacks by value is what a state starts with: every plot gives it, and no state is
    // made for it.
    if (code == CallbacksByValue && value == 1 && ctx->screenDriver == nullptr) return;
    ScreenDriverState* s = needsWindowBlock(code) ? screenWithWindows(ctx) : screenDriverState(ctx);
    if (s == nullptr) return;
    ScreenWindowBlock* b = s->windowBlock;
    switch (code) {
    case NoGivenWindow:
        b->drawIntoGivenWindow = b->optionTwoSet = 0;
        break;
    case GivenWindow:
        // The handle arrives as an int and is widened through intptr_t; Windows keeps window
        // handles within 32 significant bits, so the value survives.
        b->givenWindow = reinterpret_cast<win::HWND>(static_cast<intptr_t>(value));
        b->drawIntoGivenWindow = 1;
        break;
    case GivenWindowTwo:
        b->givenWindowTwo = value;
        b->optionTwoSet = 1;
        break;
    case LightingSwitch:
        s->optionThreeValue = value;
        break;
    case SizeMode:
        // The block is read again from the state, because b was taken before this call and may be
        // null.
        if (screenWindowBlock(s) != nullptr) s->windowBlock->sizeMode = static_cast<uint8_t>(value);
        break;
    case FineDepthTolerance:
        s->zTolerance = 1e-5;
        break;
    case CoarseDepthTolerance:
        s->zTolerance = 0.001;
        break;
    case InputCursor:
        b->inputCursor = value;
        break;
    case KeepBackground:
        s->keepBackground = static_cast<uint8_t>(value);
        break;
    case LineWidth:
        // With OpenGL the width belongs to the GL state, and the window system's pen is left
        // alone.
        if (s->openGl) {
            glLineWidth(static_cast<GLfloat>(value));
            break;
        }
        // This call runs while the old pen is still in place; the new width takes effect after it.
        screenPolyline(ctx, 0, 0, 999);
        b->penWidth = value;
        makeScreenPen(b);
        break;
    case PenCaps:
    case PenJoins:
        if (s->openGl) break;
        (code == PenCaps ? b->penCaps : b->penJoins) = value;
        // The style is built from both fields, so changing the caps keeps the joins and the other
        // way round.
        b->penStyle = penStyleOf(b->penCaps, b->penJoins);
        break;
    case WindowCursor: {
        // The value is kept even without a window, as endInput uses it to bring the cursor back
        // after an input. The class cursor set below holds for every window of that class.
        b->normalCursor = value;
        static const win::LPCWSTR shapes[3] = {win::IDC_CROSS, win::IDC_ARROW, win::IDC_UPARROW};
        if (value >= 1 && value <= 3 && b->currentWindow != nullptr)
            win::SetClassLongPtrW(
                b->currentWindow, win::GCLP_HCURSOR,
                reinterpret_cast<win::LONG_PTR>(win::LoadCursorW(nullptr, shapes[value - 1])));
        break;
    }
    case CallbacksByValue:
        s->callbackByValue = static_cast<uint8_t>(value);
        break;
    default:
        break;
    }
}

void screenClipOption(PlotContext* ctx, ScreenDriverState* s, int code, int value) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr) return;
    const int index = b->currentWindowIndex;
    if (code >= ClipLeft && code <= ClipBottom) {
        int32_t* entries[4] = {s->windowClipX1, s->windowClipY1, s->windowClipX2, s->windowClipY2};
        // Code 11 goes to X1, 12 to Y1, 13 to X2 and 14 to Y2 of the current window. The edge is
        // only stored; ClipSwitch applies s->clipRect.
        entries[code - ClipLeft][index] = value;
        return;
    }
    if (code == AntiAliasing) {
        if (!s->openGl) return;
        if (value != 0)
            glEnable(GL_LINE_SMOOTH);
        else
            glDisable(GL_LINE_SMOOTH);
        return;
    }
    if (code != ClipSwitch) return;
    screenPolyline(ctx, 0, 0, 999);
    const int* r = s->clipRect;
    if (s->openGl) {
        // GL counts rows from the bottom, and clipRect includes its last column and row. On a page
        // 600 high, the rectangle 10, 20, 109, 69 gives the origin (10, 530), the width 100 and
        // the height 50.
        glScissor(r[0], s->pageHeightPx - r[3] - 1, r[2] - r[0] + 1, r[3] - r[1] + 1);
        return;
    }
    if (b->drawingDc == nullptr) return;
    // A region leaves out its right and bottom edges, hence the + 1. SelectClipRgn works with a
    // copy, so the region can be deleted right after it.
    win::HRGN region = win::CreateRectRgn(r[0], r[1], r[2] + 1, r[3] + 1);
    win::SelectClipRgn(b->drawingDc, region);
    win::DeleteObject(region);
}

// Answers code 0 alone, with the current window's handle as an int; another code or a missing
// state gives -1.
int getWindowOption(PlotContext* ctx, int code) {
    ScreenDriverState* s = screenWithWindows(ctx);
    if (s == nullptr || code != NoGivenWindow) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(s->windowBlock->currentWindow));
}

void setWindowOption(PlotContext* ctx, int code, int value) {
    windowOption(ctx, code, value);
    // The session remembers whether 0 or 1 was set last; other codes leave that record alone.
    if (code == NoGivenWindow || code == GivenWindow) ctx->session.externalWindowOption = code;
}

} // namespace kalvot
