// The page in a device's units: points and rectangles of plot units (origin top left, y
// downwards) where the devices that count rows from the top (the pixel devices, SVG and Java)
// and those that count them from the bottom of the paper (PostScript, PDF, IPE) put them, the
// page fitted into a window of pixels, the clip rectangle in pixels, and the frames that the
// pixel devices draw themselves.
#pragma once

#include "devices/device_utilities.h"
#include "kernel/session_state.h"

#include <algorithm>
#include <cstdlib>

struct PlotContext;

namespace kalvot {

struct PixelPoint {
    int x, y;
};
struct DevicePoint {
    float x, y;
};

// A point in plot units in device units, rows counted from the top of the page (the pixel
// devices, SVG and Java); a rotated page is turned a quarter.
inline DevicePoint topDownPoint(const SessionState& s, float x, float y) {
    const float scale = s.deviceScale;
    if (s.pageRotated == 1) return {scale * y, (static_cast<float>(s.pageWidthUnits) - x) * scale};
    return {scale * x, scale * y};
}

// A point of the page in device units, rows counted from the bottom of the paper (PostScript,
// PDF, IPE); a turned page has its axes exchanged.
inline DevicePoint bottomUpPoint(const SessionState& s, bool turned, float x, float y) {
    const float scale = s.deviceScale;
    if (turned) return {scale * y, scale * x};
    return {scale * x, (static_cast<float>(s.pageHeightUnits) - y) * scale};
}

// PostScript and PDF turn a landscape page onto their portrait paper unless pageRotated is 2.
inline bool turnedOntoPortrait(const SessionState& s) {
    return s.pageWidthUnits > s.pageHeightUnits && s.pageRotated != 2;
}

// A point in plot units as a device pixel.
inline PixelPoint devicePixelOf(const SessionState& s, float x, float y) {
    const DevicePoint p = topDownPoint(s, x, y);
    return {deviceRound(p.x), deviceRound(p.y)};
}

// The three points of a triangle in plot units (without the origin shift) as device pixels.
inline void trianglePixels(const SessionState& s, const float x[3], const float y[3], int px[3],
                           int py[3]) {
    for (int k = 0; k < 3; ++k) {
        const PixelPoint p = devicePixelOf(s, x[k] + static_cast<float>(s.originShiftX),
                                           y[k] + static_cast<float>(s.originShiftY));
        px[k] = p.x;
        py[k] = p.y;
    }
}

// The n points of a polygon in plot units (without the origin shift) through toDevice, in
// place.
template <typename ToDevice>
void polygonToDevice(const SessionState& s, float* x, float* y, int n, ToDevice toDevice) {
    for (int i = 0; i < n; ++i) {
        const DevicePoint p = toDevice(x[i] + static_cast<float>(s.originShiftX),
                                       y[i] + static_cast<float>(s.originShiftY));
        x[i] = p.x;
        y[i] = p.y;
    }
}

// The n points of a polygon in plot units (without the origin shift) as float device pixels,
// in place.
inline void toDevicePixels(const SessionState& s, float* x, float* y, int n) {
    polygonToDevice(s, x, y, n, [&s](float px, float py) { return topDownPoint(s, px, py); });
}

// A rectangle of the page: its lower left and upper right corners on the paper in plot units
// (not yet scaled) for the devices that count rows from the bottom; a turned page has its axes
// exchanged.
struct PaperRectangle {
    float x1, y1, x2, y2;
};
inline PaperRectangle bottomUpRectangle(const SessionState& s, bool turned, float x1, float y1,
                                        float x2, float y2) {
    if (turned) return {y1, x1, y2, x2};
    const auto h = static_cast<float>(s.pageHeightUnits);
    return {x1, h - y2, x2, h - y1};
}

// The rectangle in device units for the devices that count rows from the top; with a rotated
// page the axes are exchanged.
inline PaperRectangle topDownRectangle(const SessionState& s, float x1, float y1, float x2,
                                       float y2) {
    const float scale = s.deviceScale;
    if (s.pageRotated == 1) {
        const auto w = static_cast<float>(s.pageWidthUnits);
        return {scale * y1, scale * (w - x2), scale * y2, scale * (w - x1)};
    }
    return {scale * x1, scale * y1, scale * x2, scale * y2};
}

// A rectangle of pixels, corners included.
struct PixelRect {
    int x1, y1, x2, y2;
};

// The rectangle in pixels of the devices that count rows from the top of the page.
inline PixelRect pixelRectangle(const SessionState& s, float x1, float y1, float x2, float y2) {
    const PaperRectangle r = topDownRectangle(s, x1, y1, x2, y2);
    return {deviceRound(r.x1), deviceRound(r.y1), deviceRound(r.x2), deviceRound(r.y2)};
}

// The scale that fits the page into the pixel device windowWidth x windowHeight.
inline float pageFit(const SessionState& s) {
    float w = static_cast<float>(s.windowWidth - 1);
    float h = static_cast<float>(s.windowHeight - 1);
    float pw = static_cast<float>(s.pageWidthUnits);
    float ph = static_cast<float>(s.pageHeightUnits);
    if (s.pageRotated == 1) std::swap(pw, ph);
    float scale = std::min(w / pw, h / ph);
    if (s.keepDeviceScale != 1) {
        float f = s.plotScale * s.hardwareSizeFactor;
        scale = std::min(scale, (pw > ph ? w : h) * f / 2969.0f);
    }
    return scale;
}

// The clip rectangle in device pixels of screens and raster devices for a clip window in plot
// units; inset 1 moves each side one pixel inwards (the axis lines stay visible).
PixelRect pixelClipRect(const PlotContext* ctx, const int window[4], int inset);
// The clip of the pixel devices: that rectangle sent to the screen driver's window options,
// set (mode 0) or lifted (mode 1).
void pixelDeviceClip(PlotContext* ctx, const int window[4], int inset, int mode);

// The frame's outlines: |thickness| of them one pixel apart, outwards from the rectangle
// (inwards for a negative thickness).
// Calls outline(left, top, right, bottom) for each outline of the frame around the rectangle of
// w x h plot units at (x, y) (origin shift included); each adds 4 to vectorCount. A rotated page
// exchanges the axes.
template <typename Outline>
void forEachFrameOutline(SessionState& s, int x, int y, int w, int h, int thickness,
                         Outline outline) {
    const float scale = s.deviceScale;
    auto at = [scale](int v) { return deviceRound(static_cast<float>(v) * scale); };
    const int lines = at(x + std::abs(thickness) - 1) - at(x) + 1;
    int x1 = at(x), y1 = at(y), x2 = at(x + w - 1), y2 = at(y + h - 1);
    if (s.pageRotated == 1) {
        const int pageWidth = s.pageWidthUnits;
        x1 = at(y);
        y1 = at(pageWidth - (x + w - 1));
        x2 = at(y + h - 1);
        y2 = at(pageWidth - x);
    }
    const int outwards = thickness > 0 ? 1 : -1;
    for (int i = 0; i < lines; ++i) {
        const int d = outwards * i;
        s.vectorCount += 4;
        outline(x1 - d, y1 - d, x2 + d, y2 + d);
    }
}

} // namespace kalvot
