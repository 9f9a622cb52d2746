// The screen driver: graphics windows of the window system (devices 72 to 80) and of OpenGL
// (81). It opens the windows, places and titles them, keeps a back buffer per window, makes
// the current colour, pen and palette, takes the window options and ends a page with its
// wait. Drawing coordinates are device pixels, origin top left, y down; OpenGL draws row y at
// its row pageHeightPx - 1 - y.
#pragma once

#include "raster/screen_driver_state.h"
#include "screen/screen_window_block.h"

#include <cstdint>
#include <string>

struct PlotContext;

namespace kalvot {

// The window block of the state, made with its defaults when missing; null without memory.
ScreenWindowBlock* screenWindowBlock(ScreenDriverState* state);
// The context's state with its window block; null (nothing made) without memory.
ScreenDriverState* screenWithWindows(PlotContext* ctx);

// Opens the screen device for the device code: the window of the page pageW x pageH (plot
// units), placed by geometryMode and x, y, w, h (written back), its page size in pixels in
// outW, outH. Without memory for the driver: warning 53 and false (the device stays closed).
bool openScreenDevice(PlotContext* ctx, int deviceCode, int pageW, int pageH, int geometryMode,
                      int* x, int* y, int* w, int* h, int* depthOut, int reduction, int* outW,
                      int* outH, int bufferMode, int colourMode);
// Makes the back buffer of a window (or takes the window's own context).
void createBackBuffer(PlotContext* ctx, win::HWND window);

// The state of window number 1 to 8 (a kept window answers 0); without a number (0) 1.
int queryWindowState(PlotContext* ctx, int number);
void selectWindow(PlotContext* ctx, int number);
void closeWindow(PlotContext* ctx, int number);
// The current window's title, kept as its program title.
void setWindowTitle(PlotContext* ctx, const char* text);
// A title of the library's bytes, read as Latin-1, in the window system's wide characters.
std::wstring titleText(const std::string& title);
// Closes every window and the device resources; the class is unregistered.
void closeScreenWindows(ScreenDriverState* state);
// For the calling thread's state: ends a wait and closes all windows.
void closeCurrentWindow();

// The current colour: an index of the loaded table or an explicit colour 0x01BBGGRR.
void screenColour(PlotContext* ctx, int colour);
// The loaded colour table (colours 0x00RRGGBB) into the component tables and the palette.
void screenPalette(PlotContext* ctx, int kind, const uint32_t* colours);
// A solid pen of penWidth in the current colour (wide pens extended with penStyle) selected
// into the drawing context, the old one deleted; the text colour follows.
void makeScreenPen(ScreenWindowBlock* block);

// The end of a screen page at kalfin: code = end mode + 10 x wait keys, or delay x 10 + 4.
void endScreenPage(PlotContext* ctx, int code);

// Window options (the driver's own codes; windowOption of engine_hooks.h takes every code).
// A get answers -1 for every code but 0, which answers the current window.
int getWindowOption(PlotContext* ctx, int code);
// As windowOption, and codes 0 and 1 are kept in externalWindowOption.
void setWindowOption(PlotContext* ctx, int code, int value);
// The options of graphics windows: 0 to 3, 5, 17, 18, 20, 21, 26 to 28, 30 and 31.
void graphicsWindowOption(PlotContext* ctx, int code, int value);
// The options the raster shares, on an open screen: the clip rectangle (11 to 14) into the
// current window's entry, clipping (33) onto the drawing context or the OpenGL scissor,
// anti-aliasing (34) as OpenGL line smoothing.
void screenClipOption(PlotContext* ctx, ScreenDriverState* state, int code, int value);

// The display's size and depth (mode other than 1 and 2), or of the current window its client
// size (1) or the screen position of its client area (2).
void screenSize(PlotContext* ctx, int* w, int* h, int* depth, int mode);

// Whether the display shows colours through a palette (of 8 or 4 bits).
inline bool paletteDisplay(const ScreenWindowBlock* block) {
    return block->screenColourKind == 1 || block->screenColourKind == 2;
}
// Colour indices, palette indices and colours on palette displays.
int colourToPaletteIndex(const ScreenDriverState* state, int index);
int paletteToColourIndex(const ScreenDriverState* state, int paletteIndex);
// The byte of the pixel copy that shows the current colour on a palette display: 8-bit bitmaps
// index the display's palette, in which the window's palette begins after the display's ten own
// colours (as colourToPaletteIndex counts); a 4-bit display's entries are its own.
uint8_t currentDisplayIndex(const ScreenDriverState* state);
win::COLORREF paletteEntryToColorref(const ScreenWindowBlock* block, int i);
void splitColorref(win::COLORREF colour, int* r, int* g, int* b);

// The scroll offsets of the part of a back buffer a window shows (non-zero only for a given
// window whose buffer scrolls).
win::POINT scrollOffsets(win::HWND window, int scrollFlag, int bitmapWidth, int bitmapHeight,
                         int clientWidth, int clientHeight);
// Copies every back buffer (and kept window) to its window; with OpenGL the back to the front.
void copyBackBuffers(ScreenDriverState* state);
// A window kept after its page (drawn into a window given by the program), and its end.
void saveWindowRecord(ScreenDriverState* state, int index);
void deleteSavedWindow(ScreenDriverState* state, win::HWND window);
// The windows' part of freeing the state: the kept windows, the windows and the window block.
void freeScreenWindows(ScreenDriverState* state);
// Enables (on) or disables and greys the close box of the current window.
void enableCloseBox(ScreenDriverState* state, bool on);
// Selects the initial pen, bitmap (when the context holds a back buffer) and palette back into
// a drawing context and deletes (memory context) or releases (window context) it.
void releaseDrawingDc(ScreenDriverState* state, win::HWND window, win::HDC dc, bool backBuffer);

// One pixel in a colour value (the transparent colour skipped), and one read as an explicit
// colour (rgb 1) or a colour index: through the pixel copy of image mode, or with OpenGL.
void screenWritePixel(PlotContext* ctx, int x, int y, int colour);
int screenReadPixel(PlotContext* ctx, int x, int y, int rgb);

// A colour of the page's pixels; the bytes of a pixel of the pixel copy (null outside the
// bitmap or without a copy); one pixel written in the display's format (an index, or a colour
// that palette displays show by its nearest table entry).
struct ScreenRgb {
    uint8_t r, g, b;
};
uint8_t* pixelCopyAt(const ScreenDriverState* state, int x, int y);
void writeWindowPixel(ScreenDriverState* state, int x, int y, bool isIndex, int index, ScreenRgb c);
// The colour of a pixel of bitmap bits of bitsPixel bits (32 and 24 blue, green, red; 16 five
// bits red, six green, five blue; 8 a palette index as the pixel copy holds it), and the pixel
// of a colour, so that any display's pixels can be mixed through their colours.
ScreenRgb bitsColour(const ScreenDriverState* state, const uint8_t* p, int bitsPixel);
void putBitsColour(const ScreenDriverState* state, uint8_t* p, int bitsPixel, ScreenRgb c);

// Next-page prompt of a screen page: waits for the right mouse button.
int nextPagePrompt(PlotContext* ctx);

} // namespace kalvot
