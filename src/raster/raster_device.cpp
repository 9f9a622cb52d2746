#include "raster/raster_device.h"

#include "devices/device_codes.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/image_export.h"
#include "raster/memory_raster.h"

#include <cstdlib>

namespace kalvot {

namespace {

constexpr int PpmDevice = 605;

} // namespace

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
}

void moveDrawRaster(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = devicePixelOf(ctx->session, x, y);
    int* last = ctx->pen.lastDevicePoint;
    if (penCode == 2) rasterLine(ctx, last[0], last[1], p.x, p.y);
    last[0] = p.x;
    last[1] = p.y;
}

void fillPolygonRaster(PlotContext* ctx, float* x, float* y, int n) {
    toDevicePixels(ctx->session, x, y, n);
    int status = 0;
    rasterFillPolygon(ctx, x, y, n, &status);
    if (status == 1) warn(ctx, 26);
}

bool symbolRaster(PlotContext* ctx, int n, float x, float y, int size) {
    if (n < 0 || n >= 15) return false;
    const SessionState& s = ctx->session;
    const PixelPoint p = devicePixelOf(s, x, y);
    rasterSymbol(ctx, n, p.x, p.y, deviceRound(static_cast<float>(size) * s.deviceScale));
    return true;
}

void frameRaster(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    forEachFrameOutline(ctx->session, x, y, w, h, thickness,
                        [ctx](int left, int top, int right, int bottom) {
                            rasterLine(ctx, left, top, right, top);
                            rasterLine(ctx, right, top, right, bottom);
                            rasterLine(ctx, right, bottom, left, bottom);
                            rasterLine(ctx, left, bottom, left, top);
                        });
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
