#include "raster/raster_device.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/image_export.h"
#include "raster/memory_raster.h"

#include <cstdlib>

namespace kalvot {

void fillPolygonRaster(PlotContext* ctx, float* x, float* y, int n) {
    toDevicePixels(ctx->session, x, y, n);
    int status = 0;
    rasterFillPolygon(ctx, x, y, n, &status);
    if (status == 1) warn(ctx, 26);
}

void triangleRaster(PlotContext* ctx, const float x[3], const float y[3], int colour) {
    int px[3], py[3];
    trianglePixels(ctx->session, x, y, px, py);
    rasterFillTriangle(ctx, px, py, colour);
}

void paletteRaster(PlotContext* ctx) {
    rasterPalette(ctx, ctx->colour.colourTableNumber, ctx->colour.colourTable);
}

namespace {

constexpr int PpmDevice = 605;

// The image devices whose file format the library writes (VIRT writes none).
bool opensRaster(int code) {
    return imageFormatWritten(code - 600);
}

// Opens the raster of windowWidth x windowHeight pixels (24-bit colour for PPM and RGB images),
// the page fitted into it; warning 53 and level 0 when its pixels cannot be had.
void startRaster(PlotContext* ctx) {
    SessionState& s = ctx->session;
    const int colourMode = s.deviceCode == PpmDevice ? RasterRgba : ctx->image.imageColourMode;
    if (colourMode == RasterRgba) s.colourDepthBits = 24;
    int status = 0;
    rasterOpen(ctx, s.pageWidthUnits, s.pageHeightUnits, &s.windowWidth, &s.windowHeight,
               s.windowGeometryMode, static_cast<uint8_t>(s.colourMode), colourMode, &status);
    if (status != 0) {
        warn(ctx, 53);
        s.plotLevel = 0;
    }
    s.deviceScale = pageFit(s);
}

// Move (pen code 3) or draw (2) to a point in plot units.
void moveDrawRaster(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = devicePixelOf(ctx->session, x, y);
    int* last = ctx->pen.lastDevicePoint;
    if (penCode == 2) rasterLine(ctx, last[0], last[1], p.x, p.y);
    last[0] = p.x;
    last[1] = p.y;
}

void fillRectangleRaster(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    flushPolyline(ctx);
    const PixelRect r = pixelRectangle(ctx->session, x1, y1, x2, y2);
    rasterFillRect(ctx, r.x1, r.y1, r.x2, r.y2, colour);
}

// Symbols 0 to 14 drawn in pixels (false for the others); (x, y) with the origin shift.
bool symbolRaster(PlotContext* ctx, int n, float x, float y, int size) {
    if (n < 0 || n >= 15) return false;
    const SessionState& s = ctx->session;
    const PixelPoint p = devicePixelOf(s, x, y);
    rasterSymbol(ctx, n, p.x, p.y, deviceRound(static_cast<float>(size) * s.deviceScale));
    return true;
}

// The frame of |thickness| pixel lines around the rectangle; (x, y) with the origin shift.
bool frameRaster(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    forEachFrameOutline(ctx->session, x, y, w, h, thickness,
                        [ctx](int left, int top, int right, int bottom) {
                            rasterLine(ctx, left, top, right, top);
                            rasterLine(ctx, right, top, right, bottom);
                            rasterLine(ctx, right, bottom, left, bottom);
                            rasterLine(ctx, left, bottom, left, top);
                        });
    return true;
}

// At kalfin: the page written by the image export (VIRT writes nothing and loses its 1 of
// bannerMode), then the raster freed.
void endRaster(PlotContext* ctx, int* bannerMode) {
    const int code = ctx->session.deviceCode;
    if (code == VirtualRaster)
        *bannerMode = 0;
    else
        exportImageFile(ctx, ctx->output.plotFile, ctx->output.plotFileName, code - 600);
    rasterFree(ctx);
}

} // namespace

extern const DeviceOperations rasterOperations = {
    .opens = opensRaster,
    .start = startRaster,
    .moveDraw = moveDrawRaster,
    .colour = rasterColour,
    .palette = paletteRaster,
    .end = endRaster,
    .erase = rasterErase,
    .polygonFill = PolygonFill::Device,
    .fillPolygon = fillPolygonRaster,
    .fillRectangle = fillRectangleRaster,
    .triangle = triangleRaster,
    .symbol = symbolRaster,
    .frame = frameRaster,
    .clip = pixelDeviceClip,
};

} // namespace kalvot
