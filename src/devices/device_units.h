// Geometry of the pixel devices (graphics windows and the memory raster): points of the page
// as device pixels, and the frames that these devices draw themselves.
#pragma once

#include "devices/device_utilities.h"
#include "kernel/session_state.h"

#include <cstdlib>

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

// A point in plot units as a device pixel.
inline PixelPoint devicePixelOf(const SessionState& s, float x, float y) {
    const DevicePoint p = topDownPoint(s, x, y);
    return {deviceRound(p.x), deviceRound(p.y)};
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
