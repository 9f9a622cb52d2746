/*
 * Draws a plot into a pixel raster in memory: lines, polygons, symbols and frames are scaled by
 * the device scale and handed to the raster primitives. startRaster has to open the raster before
 * the drawing calls. endRaster exports it as an image file, except for the virtual raster, and
 * then frees it. Between calls the pen position stays in the plot context as a device pixel.
 */
#include "devices/raster_device.h"

#include "devices/device_codes.h"
#include "devices/device_utilities.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/image_export.h"
#include "raster/memory_raster.h"

#include <cstdlib>

namespace kalvot {

namespace {

constexpr int PpmDevice = 605;

struct PixelPoint {
    int x, y;
};

// A point in plot units as a raster pixel; a rotated page exchanges the axes.
PixelPoint pixelOf(const SessionState& s, float x, float y) {
    const float scale = s.deviceScale;
    // With page width 2000 and scale 0.5, the point (100, 300) becomes pixel (150, 950).
    if (s.pageRotated == 1)
        return {deviceRound(scale * y),
                deviceRound((static_cast<float>(s.pageWidthUnits) - x) * scale)};
    return {deviceRound(scale * x), deviceRound(scale * y)};
}

} // namespace

void startRaster(PlotContext* ctx) {
    SessionState& s = ctx->session;
    // Device 605 is opened as RGBA whatever image colour mode is set.
    const int colourMode = s.deviceCode == PpmDevice ? RasterRgba : ctx->image.imageColourMode;
    if (colourMode == RasterRgba) s.colourDepthBits = 24;
    int status = 0;
    rasterOpen(ctx, s.pageWidthUnits, s.pageHeightUnits, &s.windowWidth, &s.windowHeight,
               s.windowGeometryMode, static_cast<uint8_t>(s.colourMode), colourMode, &status);
    if (status != 0) {
        warn(ctx, 53);
        s.plotLevel = 0;
    }
}

void moveDrawRaster(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = pixelOf(ctx->session, x, y);
    int* last = ctx->pen.lastDevicePoint;
    // Only pen code 2 draws; the end pixel is stored either way, so the next segment starts on
    // exactly the pixel where this one ended.
    if (penCode == 2) rasterLine(ctx, last[0], last[1], p.x, p.y);
    last[0] = p.x;
    last[1] = p.y;
}

// Overwrites the caller's x and y with unrounded pixel coordinates. The origin shift is added
// here, whereas moveDrawRaster and symbolRaster add none.
void fillPolygonRaster(PlotContext* ctx, float* x, float* y, int n) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const auto shiftX = static_cast<float>(s.originShiftX);
    const auto shiftY = static_cast<float>(s.originShiftY);
    for (int i = 0; i < n; ++i) {
        const float px = x[i] + shiftX, py = y[i] + shiftY;
        if (s.pageRotated == 1) {
            x[i] = scale * py;
            y[i] = (static_cast<float>(s.pageWidthUnits) - px) * scale;
        } else {
            x[i] = scale * px;
            y[i] = scale * py;
        }
    }
    int status = 0;
    rasterFillPolygon(ctx, x, y, n, &status);
    if (status == 1) warn(ctx, 26);
}

bool symbolRaster(PlotContext* ctx, int n, float x, float y, int size) {
    if (n < 0 || n >= 15) return false;
    const SessionState& s = ctx->session;
    const PixelPoint p = pixelOf(s, x, y);
    rasterSymbol(ctx, n, p.x, p.y, deviceRound(static_cast<float>(size) * s.deviceScale));
    return true;
}

void frameRaster(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    auto at = [scale](int v) { return deviceRound(static_cast<float>(v) * scale); };
    // The thickness in pixels, from its rounded end points: x 10, thickness 4 and scale 0.5 give 7
    // - 5 + 1 = 3 lines.
    const int lines = at(x + std::abs(thickness) - 1) - at(x) + 1;
    int x1 = at(x), y1 = at(y), x2 = at(x + w - 1), y2 = at(y + h - 1);
    if (s.pageRotated == 1) {
        const int pageWidth = s.pageWidthUnits;
        // The frame's right edge becomes its top, which keeps y1 above y2 for the offsets below.
        x1 = at(y);
        y1 = at(pageWidth - (x + w - 1));
        x2 = at(y + h - 1);
        y2 = at(pageWidth - x);
    }
    // Positive thickness grows the frame outwards, negative inwards.
    const int outwards = thickness > 0 ? 1 : -1;
    for (int i = 0; i < lines; ++i) {
        const int d = outwards * i;
        const int left = x1 - d, top = y1 - d, right = x2 + d, bottom = y2 + d;
        s.vectorCount += 4;
        rasterLine(ctx, left, top, right, top);
        rasterLine(ctx, right, top, right, bottom);
        rasterLine(ctx, right, bottom, left, bottom);
        rasterLine(ctx, left, bottom, left, top);
    }
}

void endRaster(PlotContext* ctx, int* bannerMode) {
    const int code = ctx->session.deviceCode;
    if (code == VirtualRaster)
        *bannerMode = 0;
    else
        exportImageFile(ctx, ctx->output.plotFile, ctx->output.plotFileName, code - 600);
    rasterFree(ctx);
}

} // namespace kalvot
