// Steps of plot control that other layers of the engine carry out: the defaults of their
// settings, the screen driver, the 3-D and image states and the TrueType font. Each is an
// empty function in control/engine_hooks.cpp until its layer defines it. Declared here, below
// every layer that calls them.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct PlotContext;

namespace kalvot {

struct PlotStream;

// The plot defaults, in the order setDefaults calls them; each sends its setting to the
// open device, except the text height and angle, which belong to the stroked default font
// that kalalf chooses at the end (a hardware font of the previous plot is not sent).
void defaultLineStyle(PlotContext* ctx);                   // myline with the pattern {1}
void defaultCharacterHeight(PlotContext* ctx, int height); // the character height
void defaultTextAngle(PlotContext* ctx);                   // the text angle 0
void setShadingPattern(PlotContext* ctx, int pattern);     // pattern 0 to 17 or a code
void resetScreenOptions(PlotContext* ctx);                 // window option 99
void defaultLineWidth(PlotContext* ctx);                   // linwid 1
void defaultAlphabet(PlotContext* ctx);                    // kalalf

// The screen driver: opens a graphics window (codes below 101) and sets the device scale;
// sets a window option (screen/screen_driver_state.cpp: the clip rectangle 11 to 14, the raster's
// alpha 19, the transparent colour 32, clipping 33, anti-aliasing 34, the reset 99; 31:
// callbacks receive their arguments by value when 1).
void setDeviceScale(PlotContext* ctx);
void windowOption(PlotContext* ctx, int code, int value);

// A WMF plot's recording context made the screen driver's drawing target, so that what the
// driver draws (texts in window fonts, the clip of window option 33) is recorded; null ends the
// loan and deletes the window font made on it. False when the driver's state cannot be made.
bool lendDrawingContext(PlotContext* ctx, win::HDC dc);
// Window fonts of the screen driver, in its drawing context: the font of that name at a pixel
// height and angle (degrees), with ten times the pixel width of every library code 32 to 264
// into widths (233 entries), status 1 when it cannot be made; one character at a pixel point of
// its cell's top left (its base line with OpenGL); ten times a character's width in pixels. While
// a WMF plot records, texts are measured in a screen context holding the same font.
void createWindowFont(PlotContext* ctx, const char* name, int reserved, int height, int angle,
                      int16_t* widths, int unicodeFlag, int* status);
void screenText(PlotContext* ctx, int code, int x, int y, int unicodeFlag);
int screenTextExtent(PlotContext* ctx, int code, int unicodeFlag);

// The pixels of a screen page, for the image writers and the image routines. Image mode copies
// the window's bitmap to memory (off 0) and back (off 1); status 0, or 1 when it cannot.
// Reads give red, green, blue triples (rgb 1) or colour indices, top row first; the row
// writer takes indices or triples and skips the transparent colour. The bitmap dump of a
// screen is written into the open file (read 0) or read from the file name; status as the
// raster's dump.
void screenImageMode(PlotContext* ctx, int off, int* status);
void screenReadPixels(PlotContext* ctx, uint8_t* bytes, int x, int y, int w, int h, int rgb);
void screenWritePixelRow(PlotContext* ctx, const uint8_t* bytes, int x, int y, int n, int rgb);
void screenImageFile(PlotContext* ctx, PlotStream* file, const char* name, int read, int* status);

// At kalfin: closes open depth-sorted polygons, the z-buffer, image mode and transparency
// groups, and ends the PLY collection (bannerMode 1 discards it).
void endRenderStates(PlotContext* ctx, int bannerMode);
void freeTrueTypeFont(PlotContext* ctx);

// The device end of the 3-D routines' hidden surfaces (screen/zbuffer.cpp): device pixels,
// row 0 at the top, smaller depths nearer; device codes up to 100 draw into a screen window
// (its pixel copy of image mode, its drawing context at 16 bits, or OpenGL), above 100 into the
// memory raster. The z-buffer: mode 0 on, 1 off, 2 depths reset, 3 the image cleared; status 0,
// 1 no memory, 2 a mode that does not fit the state. A depth-tested line in a colour value; a
// Gouraud-shaded, depth-tested triangle of red, green, blue fractions per vertex (result 0); a
// triangle whose colour index is interpolated between the colour values of its vertices.
void zBufferControl(PlotContext* ctx, int mode, int deviceCode, int* status);
void line3d(PlotContext* ctx, const float x[2], const float y[2], int colour, const float z[2],
            int deviceCode);
int shadedTriangle3d(PlotContext* ctx, const float x[3], const float y[3], const float z[3],
                     const float red[3], const float green[3], const float blue[3], int deviceCode);
void shadedTriangle2d(PlotContext* ctx, const int x[3], const int y[3], const int colours[3],
                      int deviceCode);

// The transparency layer around a filled area drawn with an alpha below 255: mode 1 opens a
// group, mode 2 closes it (screen/transparency_layer.cpp); warning 53 when memory is lacking.
void enterLeaveTransparency(PlotContext* ctx, int mode);

} // namespace kalvot
