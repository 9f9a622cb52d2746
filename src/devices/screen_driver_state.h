// The screen driver's state block, hung off the plot context and made on first use by whoever
// needs it: the graphics windows, the memory raster of the image devices, the window options.
// It holds the page in pixels, the clip rectangle, the loaded colour table split into its
// components, the current colour and the pixel buffers of the memory raster.
#pragma once

#include <cstdint>

struct PlotContext;

struct ScreenDriverState {
    int32_t pageWidthPx, pageHeightPx; // the page (for the image devices the raster) in pixels
    int32_t clipRect[4];               // x1, y1, x2, y2, inclusive
    int32_t clipRectOn;                // 1: lines and rectangles are clipped to clipRect
    int32_t paletteKind;      // table number of the loaded colours: 0 9 entries, 7 16, else 256
    int32_t transparentIndex; // colour index that pixel writes skip; -1 none
    uint8_t transparentRgb[3];
    uint8_t backgroundMode; // the plot's colour mode: 2 white page, else black
    uint8_t redTable[256], greenTable[256], blueTable[256];
    int32_t currentIndex; // the colour value last made current
    int32_t rowBytes;     // bytes of one raster row
    int32_t antiAliasOn;  // 1: anti-aliased lines on RGBA rasters
    int32_t rgbaMode;     // 1: four bytes red, green, blue, alpha a pixel; 0: one index byte
    int32_t layerBox[4];  // pixels drawn while bufferMode is 2
    uint8_t screenOpen;   // 1 after a screen device was opened
    uint8_t currentRgb[3];
    uint8_t currentAlpha; // alpha of the pixels of RGBA rasters
    uint8_t bufferMode;   // 1: drawing goes to the main buffer; 2: to the transparency layer
    uint8_t* currentBuffer; // the buffer every raster primitive writes
    uint8_t* mainBuffer;
    uint8_t* layerBuffer;
};

namespace kalvot {

// The context's screen driver state, made (and its options reset) when there is none yet;
// null when it cannot be made for want of memory.
ScreenDriverState* screenDriverState(PlotContext* ctx);
// Frees the state and the raster buffers it owns; the context's pointer becomes null.
void freeScreenDriverState(PlotContext* ctx);

// The options of the driver at their defaults: no transparent colour, opaque alpha.
void resetScreenOptions(ScreenDriverState* state);

// The entry of the loaded colour table nearest to a colour (sum of the channel differences;
// black and white are found at the first or last entry when they are there).
int nearestScreenColour(const ScreenDriverState& state, int red, int green, int blue);

} // namespace kalvot
