// The screen driver's state block, hung off the plot context and made on first use by whoever
// needs it: the graphics windows, the memory raster of the image devices, the window options.
// It holds the page in pixels, the clip rectangle, the loaded colour table split into its
// components, the current colour and the pixel buffers of the memory raster.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlotContext;
struct ScreenWindowBlock;
struct SavedWindowRecord;
struct BdfFont;

// The BDF fonts loaded for BMPFNT: the current one and one per (family, size) slot, each kept
// for the life of the block once loaded.
constexpr int bdfFontSlots = 12;
struct BdfFontCache {
    BdfFont* current;
    BdfFont* slots[bdfFontSlots];
    uint8_t loaded[bdfFontSlots];
};

// A routine of the program (a user callback), with the convention it was registered in: its
// arguments by value or as addresses. It is called through the type of that convention.
struct UserRoutine {
    void (*function)();
    uint8_t byValue;
};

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
    uint8_t currentAlpha;    // alpha of the pixels of RGBA rasters
    uint8_t bufferMode;      // 1: drawing goes to the main buffer; 2: to the transparency layer
    uint8_t savedBufferMode; // bufferMode before the transparency layer became current
    uint8_t alphaBlendOn;    // 1: shaded triangles blend with currentAlpha (z-buffered groups)
    uint8_t* currentBuffer;  // the buffer every raster primitive writes
    uint8_t* mainBuffer;
    uint8_t* layerBuffer;
    size_t layerBytes; // size of layerBuffer: it is made again when the page grew

    // The z-buffer of the 3-D routines: one depth a pixel, smaller is nearer, 2.0 far.
    int32_t zBufferOn;
    float* zBuffer;
    int32_t zBufferWidth, zBufferHeight; // the page in pixels when the depths were made

    // Graphics windows.
    int32_t screenWidth, screenHeight; // the display in pixels
    int32_t depthBits;                 // colour depth of the display: bits per pixel times planes
    // The clip rectangle kept per window, restored when the window is selected.
    int32_t windowClipX1[8], windowClipY1[8], windowClipX2[8], windowClipY2[8];
    int32_t optionThreeValue;         // option 3: the lighting switch of shaded triangles
    int32_t unicodeCodes;             // the character-code flag of the last window font; kept only
    double zTolerance;                // depth tolerance of z-buffered lines (options 17, 18)
    ScreenWindowBlock* windowBlock;   // null until a window resource is needed
    SavedWindowRecord** savedWindows; // windows kept after a page drawn into a given window
    int32_t savedWindowCount;         // slots of savedWindows
    int32_t windowEvent;   // number (1 to 8) of the window resized since the callback; 0 none
    uint8_t pixelCopyMode; // 1: drawing goes into the pixel copy of image mode
    uint8_t currentPaletteIndex;
    uint8_t keepBackground;  // option 21
    uint8_t callbackByValue; // option 31: 1 user callbacks get values, 0 addresses
    uint8_t openGl;          // 1: the screen draws with OpenGL
    uint8_t* glRowBuffer;    // pageWidthPx x 4 bytes for OpenGL pixel rows, made on first use
    UserRoutine projectionCallback, pieCallback, windowCallback;
    BdfFontCache bdfFontCache;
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
