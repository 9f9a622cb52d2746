/*
 * Holds the screen driver's state for a plot context: it is made on first need, given its
 * defaults, changed through numbered window options and freed with its windows, fonts and buffers.
 * Options that belong to the state are stored first and, once a screen is open, passed on to take
 * effect there; other codes go straight to the graphics windows. Because storing an option makes
 * the state, options can be set before a window exists. The colour search works on the state's
 * component tables and also gives a transparent colour its index.
 */
#include "raster/screen_driver_state.h"

#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "screen/bdf_fonts.h"
#include "screen/screen_driver.h"

#include <cstdlib>

namespace kalvot {

namespace {

// The window options the driver keeps in its state.
enum WindowOptionCode : int {
    ClipLeft = 11,
    ClipTop = 12,
    ClipRight = 13,
    ClipBottom = 14,
    RasterAlpha = 19,
    TransparentColour = 32,
    ClipSwitch = 33,
    AntiAliasing = 34,
    ResetOptions = 99,
};

void setTransparentColour(ScreenDriverState* s, int value) {
    s->transparentIndex = value;
    // The value -1 means no transparent colour; transparentRgb then keeps its old bytes, so the
    // index has to be tested first.
    if (value == -1) return;
    if (isExplicitColour(value)) {
        s->transparentRgb[0] = static_cast<uint8_t>(value & 0xFF);
        s->transparentRgb[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
        s->transparentRgb[2] = static_cast<uint8_t>((value >> 16) & 0xFF);
        // The exact colour stays in transparentRgb while the index is only the closest table
        // entry, so the two may differ. The search reads the table as loaded now; a later table
        // does not change the index.
        s->transparentIndex = nearestScreenColour(*s, s->transparentRgb[0], s->transparentRgb[1],
                                                  s->transparentRgb[2]);
        return;
    }
    const int i = colourIndex(value);
    s->transparentIndex = i;
    s->transparentRgb[0] = s->redTable[i];
    s->transparentRgb[1] = s->greenTable[i];
    s->transparentRgb[2] = s->blueTable[i];
}

// The clip of a WMF plot's recording: the state before the last clip comes back, and value 0
// saves it and intersects the clip with clipRect.
void clipRecording(ScreenDriverState* s, int value) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr || b->drawingDc == nullptr) return;
    // clipRectOn still holds the setting from before this call. Going back to the saved state
    // first makes a new clip replace the last one instead of narrowing it further.
    if (s->clipRectOn == 1) win::RestoreDC(b->drawingDc, b->savedDcState);
    if (value != 0) return;
    b->savedDcState = win::SaveDC(b->drawingDc);
    const int32_t* r = s->clipRect;
    // clipRect includes its right and bottom pixels but GDI leaves those edges out, hence the
    // added 1: columns 0 to 99 are passed as 0 and 100.
    win::IntersectClipRect(b->drawingDc, r[0], r[1], r[2] + 1, r[3] + 1);
}

} // namespace

ScreenDriverState* screenDriverState(PlotContext* ctx) {
    if (ctx->screenDriver != nullptr) return ctx->screenDriver;
    // Zero-filled: no screen open, no raster buffers, index 0 current, clipping and
    // anti-aliasing off.
    auto* state =
        static_cast<ScreenDriverState*>(rtl::allocateZeroed(1, sizeof(ScreenDriverState)));
    if (state == nullptr) return nullptr;
    // Zero is not the default of every option: a transparentIndex of 0 would be colour 0, and a
    // currentAlpha of 0 is not the 255 set here.
    resetScreenOptions(state);
    state->callbackByValue = 1; // as every plot sets it (window option 31)
    ctx->screenDriver = state;
    return state;
}

void freeScreenDriverState(PlotContext* ctx) {
    ScreenDriverState* state = ctx->screenDriver;
    if (state == nullptr) return;
    // Windows and fonts are released through the state, so they go before the structure itself.
    freeScreenWindows(state);
    freeBdfFonts(state);
    std::free(state->mainBuffer);
    std::free(state->layerBuffer);
    std::free(state->zBuffer);
    std::free(state);
    // The cleared pointer makes a second call do nothing and lets screenDriverState start afresh.
    ctx->screenDriver = nullptr;
}

// The clip rectangle, the clip switch and anti-aliasing are not reset here. The pen values are
// only stored; they count from the next makeScreenPen.
void resetScreenOptions(ScreenDriverState* state) {
    state->transparentIndex = -1;
    state->currentAlpha = 255;
    state->optionThreeValue = 0;
    state->unicodeCodes = 0;
    state->zTolerance = 0.001;
    state->windowEvent = 0;
    state->keepBackground = 0;
    state->projectionCallback = state->pieCallback = state->windowCallback = UserRoutine{};
    if (ScreenWindowBlock* b = state->windowBlock) {
        b->penWidth = 1;
        b->penCaps = 2;
        b->penJoins = 2;
        b->penStyle = 0x11100; // geometric, square caps, bevel joins
    }
}

int nearestScreenColour(const ScreenDriverState& s, int red, int green, int blue) {
    const int last = s.paletteKind == 0 ? 8 : s.paletteKind == 7 ? 15 : 255;
    auto is = [&s](int i, int v) {
        return s.redTable[i] == v && s.greenTable[i] == v && s.blueTable[i] == v;
    };
    // Exact black or white at either end of the table wins over an equal entry in the middle, so
    // the result does not depend on the scan below.
    if ((red == 0 && green == 0 && blue == 0) || (red == 255 && green == 255 && blue == 255)) {
        if (is(0, red)) return 0;
        if (is(last, red)) return last;
    }
    int best = 0;
    // Above the largest possible distance, 3 x 255 = 765, so the first entry looked at is always
    // taken.
    int bestDistance = 1000;
    auto consider = [&](int i) {
        const int d = std::abs(red - s.redTable[i]) + std::abs(green - s.greenTable[i]) +
                      std::abs(blue - s.blueTable[i]);
        // The strict comparison keeps the first of equally near entries: the highest index when
        // blue is 0 and the scan runs down, otherwise the lowest. For (255, 0, 0) an entry (250,
        // 10, 5) has distance 5 + 10 + 5 = 20.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        return d == 0;
    };
    if (blue == 0) {
        for (int i = last; i >= 0; --i)
            if (consider(i)) break;
    } else {
        for (int i = 0; i <= last; ++i)
            if (consider(i)) break;
    }
    return best;
}

// Window option 99 at every dorude: the driver's options return to their defaults.
void resetScreenOptions(PlotContext* ctx) {
    windowOption(ctx, ResetOptions, 0);
}

void windowOption(PlotContext* ctx, int code, int value) {
    switch (code) {
    case ClipLeft:
    case ClipTop:
    case ClipRight:
    case ClipBottom:
    case RasterAlpha:
    case TransparentColour:
    case ClipSwitch:
    case AntiAliasing:
        break;
    case ResetOptions:
        // A state made later starts with its options reset: the reset makes none.
        if (ctx->screenDriver != nullptr) resetScreenOptions(ctx->screenDriver);
        return;
    default:
        graphicsWindowOption(ctx, code, value);
        return;
    }
    ScreenDriverState* s = screenDriverState(ctx);
    if (s == nullptr) return;
    switch (code) {
    case RasterAlpha:
        // Only the low eight bits are kept, so 300 is stored as 44.
        s->currentAlpha = static_cast<uint8_t>(value);
        break;
    case TransparentColour:
        setTransparentColour(s, value);
        break;
    case ClipSwitch:
        // Value 0 switches clipping to clipRect on, 1 off; a WMF plot records it.
        if (ctx->wmfState != nullptr) {
            // Must come before clipRectOn changes, because clipRecording reads the old value to
            // know whether a saved state is to be restored.
            clipRecording(s, value);
            s->clipRectOn = value != 1 ? 1 : 0;
            return;
        }
        s->clipRectOn = value != 1 ? 1 : 0;
        break;
    case AntiAliasing:
        s->antiAliasOn = value;
        break;
    default:
        // The four codes follow one another in the order of the array: 11 is element 0, the left
        // edge, and 14 element 3, the bottom.
        s->clipRect[code - ClipLeft] = value;
        break;
    }
    // Without an open screen the value just waits in the state.
    if (s->screenOpen) screenClipOption(ctx, s, code, value);
}

} // namespace kalvot
