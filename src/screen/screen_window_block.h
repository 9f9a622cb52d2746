// The graphics windows of the screen driver: the block hung off its state once a window
// resource is needed (up to eight windows, their drawing contexts and back buffers, the pen and
// the palette, the window font, cursor input), and the record that keeps a window drawn into a
// window given by the program alive after its page.
#pragma once

#include "platform/opengl.h"
#include "platform/win.h"

#include <cstdint>

struct SavedWindowRecord {
    win::HWND window;
    win::HDC drawingDc;
    win::HBITMAP bitmap;
    int32_t clientWidth, clientHeight;
    int32_t bitmapWidth, bitmapHeight;
    uint8_t scrollFlag; // 1: the bitmap is larger than the window and scrolls
};

struct ScreenWindowBlock {
    win::HWND currentWindow;
    win::HWND windowHandles[8];
    // Where drawing goes: the memory context of the current back buffer, or the window's own
    // context when there is none.
    win::HDC drawingDc;
    win::HDC windowDcs[8];
    win::HDC imageDc; // the memory context of image mode without back buffers
    win::HDC glDc;
    win::HGLRC glContext;
    win::HBITMAP currentBitmap;
    win::HBITMAP displacedBitmap; // what imageDc held before
    win::HBITMAP windowBitmaps[8];
    win::HPEN currentPen;
    // The pen, bitmap and palette the first drawing context held, selected back into every
    // context before it is deleted; saved once (again after the windows were closed).
    win::HGDIOBJ initialPen, initialBitmap, initialPalette;
    uint8_t initialObjectsSaved;
    win::HPALETTE palette;
    win::PALETTEENTRY paletteEntries[256];
    win::COLORREF currentColorref; // R + G * 256 + B * 65536, or 0x01000000 + palette index
    win::POINT polylinePoints[100];
    win::SIZE clientSize;
    win::SIZE clientSizes[8], bitmapSizes[8];
    int32_t pixelCopySize;
    uint32_t penStyle; // of wide pens
    win::HFONT previousFont, windowFont;
    win::BITMAP bitmapInfo;
    uint8_t* pixelCopy; // the current bitmap's bits while image mode is on
    uint8_t showWindows;
    uint8_t deviceResourcesMade;
    uint8_t endMode; // of the current page; 10: none pending
    uint8_t polylineMoveOnly;
    int32_t polylineCount;
    int32_t currentWindowIndex;  // 0 to 7
    int32_t currentWindowNumber; // 1 to 8: the window the device code asks for
    win::HWND givenWindow;       // option 1
    int32_t givenWindowTwo;      // option 2: kept, read by nothing
    int32_t pageWidths[8], pageHeights[8];
    int32_t windowXs[8], windowYs[8];
    int32_t clientWidths[8], clientHeights[8];
    uint8_t drawIntoGivenWindow, optionTwoSet;
    uint8_t inputMode, inputOverflow;
    int32_t savedDcState;        // the state of drawingDc saved while a metafile is clipped
    win::HDC displacedDrawingDc; // drawingDc before a WMF plot's recording took its place
    int32_t normalCursor;
    int32_t previousWindowIndex; // -1: none
    int32_t inputCursor;         // 0: the cursor is left alone during input
    int32_t lastKey;
    int32_t bandX1, bandY1, bandX2, bandY2;
    int32_t inputCount, inputCapacity;
    int32_t* inputX;
    int32_t* inputY;
    int32_t paletteSize; // entries of the logical palette: 16, 129 or 256
    int32_t penWidth, penCaps, penJoins;
    uint8_t screenColourKind; // 0 none, 1 8-bit palette, 2 4-bit palette, 3 true colour
    uint8_t paletteReduction; // 0 halve, 1 as they are, 2 modulo 128
    uint8_t backBufferMode;   // 1: drawing goes straight into the windows
    uint8_t waitKeys;         // 0 none, 1 RETURN, 2 ESC, other: any key
    uint8_t windowCreating;
    uint8_t classRegistered;
    uint8_t waiting;
    uint8_t paletteReduced;
    int32_t fontLeading, fontAngle, fontHeight;
    uint32_t glListBase;
    uint8_t fontMade;
    uint8_t nextPageWait;
    uint8_t windowStates[8]; // 0 free, 1 open, 2 drawn into a given window, 3 kept
    uint8_t sizeMode;
    uint8_t sizeChangedWhileWaiting;
    uint8_t windowSizeModes[8];
    char* windowTitles[8]; // set by the program; null: the driver's own titles
};
