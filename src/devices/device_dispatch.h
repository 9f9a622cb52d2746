// The device dispatch: the one place where plot control and the drawing layers reach the
// device. Each call goes through the operations table of the open device (device_operations.h),
// whose entries convert plot units (origin top left, y downwards) to the device's units and
// write. Declared here, below every layer that draws; defined with plot control
// (control/device_dispatch.cpp).
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Makes the operations of the device code the open device's; dorude calls it once. A device
// whose writer is not part of the library gets none: dorude refuses it with warning 36 before
// anything is created.
void selectDevice(PlotContext* ctx);

// The start of plot output for a device from code 101 up, after its plot file is open: the
// device scale, the colour depth and the file header. A failure is reported and leaves level 0.
void startPlotOutput(PlotContext* ctx);

// Move (pen code 3) or draw (pen code 2) to a point in plot units; draws are counted in
// vectorCount.
void moveDrawDispatch(PlotContext* ctx, float x, float y, int penCode);

// Makes a colour value current on the device (the pen buffer is flushed first unless it
// was just flushed).
void setColourDispatch(PlotContext* ctx, int colour);

// Passes the colour table to devices that keep a palette.
void setPaletteDispatch(PlotContext* ctx);

// The end of plot output at kalfin, before the plot file is closed; bannerMode loses its 1
// for devices that wrote no file.
void endPlotOutput(PlotContext* ctx, int* bannerMode);

// Clears the page of devices that can.
void erasePage(PlotContext* ctx);

// Sends a line width of width plot units to the device; true when the device draws the width
// itself (the pen layer then draws no outlines). With deviceLineWidthOption 0 devices that
// could draw it keep their thinnest line.
bool lineWidthDispatch(PlotContext* ctx, int width);

// How the device takes a solid polygon: not at all (the fill layer hatches it with pen lines),
// by its own fill, or by its own fill only when every point lies within the clip window (the
// device cannot clip a fill, so the fill layer hatches any other polygon).
enum class PolygonFill { None, Device, DeviceWithinClip };
PolygonFill polygonFillOf(const PlotContext* ctx);

// Fills the polygon of n points in plot units (without the origin shift) in the current colour
// by the device's own fill; the device's polygonFillOf must not be None. The arrays are work
// space: their contents are unspecified on return.
void fillPolygonDispatch(PlotContext* ctx, float* x, float* y, int n);

// Fills the rectangle (x1, y1) to (x2, y2) in plot units (origin shift included, within the
// clip window) in a colour value by the device's own fill; false when the device has none (the
// fill layer then draws it as lines). The current colour stays unless the device needs it.
bool fillRectangleDispatch(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour);

// Symbol n (0 to 23) drawn unrotated by the pixel devices themselves, centred at the plot point
// (x, y) (origin shift included), size plot units wide; false when the device draws it as
// vectors.
bool symbolDispatch(PlotContext* ctx, int n, float x, float y, int size);

// A frame of |thickness| pixel lines, outwards (inwards for a negative thickness) from the
// rectangle of w x h plot units at (x, y) (origin shift included), drawn by the pixel devices
// themselves; false when the device draws it as vectors.
bool frameDispatch(PlotContext* ctx, int x, int y, int w, int h, int thickness);

// Sends the miter limit (the largest ratio of miter length to line width drawn as a miter) to
// devices that join wide lines themselves.
void miterLimitDispatch(PlotContext* ctx, float limit);

// Sets (mode 0) or lifts (mode 1) the device's own clip rectangle window (x1, y1, x2, y2 in plot
// units) on the devices that have one; the pixel devices move its sides inset pixels inwards.
void clipDispatch(PlotContext* ctx, const int window[4], int inset, int mode);

// The device's standard fonts: the character height n made current, and one character (glyph
// 32 to 187) at the base point (x, y) of its cell in plot units, w plot units wide; nothing on a
// device without them.
void fontHeightDispatch(PlotContext* ctx, int n);
void fontCharacterDispatch(PlotContext* ctx, int glyph, float x, float y, float w);

// Fonts of the window system, on the devices that have them: the font of that name made at a
// pixel height and angle (degrees) with ten times the pixel width of every library code 32 to
// 264 into widths (status 1 when it cannot be made, or the device has none); one character at a
// pixel point of its cell's top left (its base line with OpenGL); ten times a character's width
// in pixels.
void windowFontDispatch(PlotContext* ctx, const char* name, int height, int angle, int16_t* widths,
                        int unicodeFlag, int* status);
void windowCharacterDispatch(PlotContext* ctx, int code, int x, int y, int unicodeFlag);
int windowCharacterWidthDispatch(PlotContext* ctx, int code, int unicodeFlag);

} // namespace kalvot
