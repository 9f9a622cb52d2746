// The WMF writer (device 221 "WMF"): the plot recorded as a Windows metafile through the
// platform's metafile context, in device units of 1440 to the inch (254 when the page would
// exceed 32700 units that way), y downwards. The context is lent to the screen driver as its
// drawing target while the plot is open, so that texts in window fonts are recorded too. With
// wmfOption 1 (the default) a placeable-metafile header of 22 bytes, which gives the page's size
// in inches, is put in front of the file at the end.
#pragma once

#include "platform/metafile.h"

#include <cstdint>

struct PlotContext;

// The writer's state for one plot, hung off the context (wmfState): made by wmfOpen, freed by
// wmfClose (or with the context, freeWmfState).
struct WmfState {
    win::HDC metafileDc;
    int32_t penCreated;      // 1: the selected pen is the writer's own, deleted at the next change
    int32_t placeableWanted; // wmfOption at the opening
    int32_t lowResolution;   // 1: 254 units per inch, 0: 1440
    int32_t height, width;   // device units
    char fileName[257];
    int32_t* polygonPoints; // pairs of x, y
    int32_t polygonCount;
    int32_t polygonCapacity;       // points the block holds
    win::COLORREF currentColorref; // the colour of the pen, the text and filled polygons
    win::HPEN pen;                 // the writer's pen, selected while penCreated is 1
};

namespace kalvot {

// The scale and size of the page and the recording: warning 36, 53 or a warning of the
// versioning and level 0 when it cannot be made.
void wmfStart(PlotContext* ctx);
// status 0 ok, -1 the metafile cannot be created, -2 no memory for the state. hostLittleEndian is
// not read.
void wmfOpen(PlotContext* ctx, const char* fileName, int width, int height, int hostLittleEndian,
             int placeable, int lowResolution, int* status);
// Ends the recording (and adds the placeable header when wanted); false when the file could not
// be written whole (it is then reported as warning 36 and removed).
bool wmfClose(PlotContext* ctx);
// A new solid pen of the width in the colour (also the text colour).
void wmfColour(PlotContext* ctx, int red, int green, int blue, int width);
// Pen 2 draws a line to (x, y), any other moves to it.
void wmfMoveDraw(PlotContext* ctx, int x, int y, int pen);
// A solid rectangle of w x h units at (x, y).
void wmfFillRect(PlotContext* ctx, int x, int y, int w, int h, int red, int green, int blue);
// The polygon collector: op 1 starts a polygon of a points, op 9 draws it in the current colour,
// any other op adds the point (a, b).
void wmfPolygon(PlotContext* ctx, int a, int b, int op);
// A solid polygon of n points in plot units (without the origin shift).
void wmfFillPolygon(PlotContext* ctx, const float* x, const float* y, int n);
// Abandons an open recording (its file removed) and frees the state; nothing when there is none.
void freeWmfState(PlotContext* ctx);

} // namespace kalvot
