// The device dispatch: the one place where plot control and the drawing layers reach the
// writers. Each operation chooses its branch by the family of the device code, converts
// plot units (origin top left, y downwards) to the device's units and calls the writer.
#pragma once

struct PlotContext;

namespace kalvot {

// Whether a device can be opened: its writer is part of the library. dorude refuses the
// others with warning 36 before anything is created.
bool deviceCanOpen(int code);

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

// Sends the miter limit (the largest ratio of miter length to line width drawn as a miter) to
// devices that join wide lines themselves.
void miterLimitDispatch(PlotContext* ctx, float limit);

} // namespace kalvot
