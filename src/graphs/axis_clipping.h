// Clipping to the axis system: the pen layer's clip window (or the clip circle of polar and
// round map systems) and the device's own clip rectangle, for screens, raster devices, WMF,
// PostScript and PDF.
#pragma once

// The clip rectangle of the pixel devices (pixelClipRect) is the device units'.
#include "devices/device_units.h"

struct PlotContext;

namespace kalvot {

// mode 0 clips drawing to the axis system and keeps the clip window; mode 1 takes the kept
// window back. Nothing while the clipping is held or a plane in space is drawn on.
void clipToAxisSystem(PlotContext* ctx, int mode);

// The device part of clipping to the rectangle (x1, y1) to (x2, y2) in plot units: mode 0 sets
// it, mode 1 lifts it.
void setClipRect(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode);

} // namespace kalvot
