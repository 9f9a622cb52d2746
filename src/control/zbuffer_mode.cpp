/*
 * Starts and ends the z-buffer that 3-D drawing uses. zbfini and zbffin enter through enterRoutine
 * and pass mode 0 or 1 to beginEndZBuffer. A start swaps the page raster in for the window on
 * codes 501 to 600, opens image mode and then calls zBufferControl; an end takes these steps back
 * in the opposite order. zBufferActive links the two, so a second start, or an end without a
 * start, warns and returns before changing anything.
 */
#include "control/zbuffer_mode.h"

#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "formats/image_mode.h"
#include "formats/pdf_writer.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

namespace kalvot {

namespace {

constexpr int pdfCode = 511;
// Plot units of 0.1 mm per point on PostScript pages; PDF's raster counts device units.
constexpr float postScriptRasterFactor = 0.14173229f;
constexpr int pdfImageMask = 15;

bool pageRasterDevice(int code) {
    return code >= 501 && code <= 600;
}

// The raster of a PostScript or PDF page takes the place of the window: its size, and the
// z-buffer's scale of raster pixels per device unit.
void usePageRaster(PlotContext* ctx) {
    SessionState& s = ctx->session;
    ImageState& image = ctx->image;
    image.zBufferSavedSize[0] = s.windowWidth;
    image.zBufferSavedSize[1] = s.windowHeight;
    const float f = s.deviceCode == pdfCode ? 1.0f : postScriptRasterFactor;
    const float perUnit = s.deviceScale * s.zBufferRasterFactor * f;
    // Adding 0.5 before the truncation rounds to the nearest pixel: 2100 units with deviceScale
    // and zBufferRasterFactor both 1 on a PostScript code give 297.64, so 298 pixels.
    s.windowWidth = truncateToInt(static_cast<float>(s.pageWidthUnits) * perUnit + 0.5f);
    s.windowHeight = truncateToInt(static_cast<float>(s.pageHeightUnits) * perUnit + 0.5f);
    // deviceScale stays out here, because zScale counts raster pixels per device unit, not per
    // plot unit.
    s.zScale = f * s.zBufferRasterFactor;
    if (s.deviceCode == pdfCode) pdfPrimitive(ctx, 1.0f, 0.0f, pdfImageMask);
}

// Needs the sizes saved by usePageRaster. The caller chooses zScale: a failed start hands back the
// earlier value, a normal end sets 1.
void leavePageRaster(PlotContext* ctx, float zScale) {
    SessionState& s = ctx->session;
    s.zScale = zScale;
    s.windowWidth = ctx->image.zBufferSavedSize[0];
    s.windowHeight = ctx->image.zBufferSavedSize[1];
    if (s.deviceCode == pdfCode) pdfPrimitive(ctx, 0.0f, 0.0f, pdfImageMask);
}

void startZBuffer(PlotContext* ctx, int* status) {
    SessionState& s = ctx->session;
    ImageState& image = ctx->image;
    if (ctx->view3d.zBufferActive == 1) {
        warnMessage(ctx, 120, "z-buffer is already in use");
        *status = 1;
        return;
    }
    const bool pageRaster = pageRasterDevice(s.deviceCode);
    const float zScale = s.zScale;
    image.zBufferImage = 1;
    if (pageRaster) usePageRaster(ctx);
    if (openImageMode(ctx) != 0) {
        if (pageRaster) leavePageRaster(ctx, zScale);
        image.zBufferImage = 0;
        *status = 1;
        return;
    }
    if (s.softwareZBufferAllowed == 1) {
        int made = 0;
        zBufferControl(ctx, 0, s.deviceCode, &made);
        // A result of 1 only warns. zBufferActive is still set below, so the end can close the
        // image mode opened above.
        if (made == 1) warn(ctx, 53);
    }
    ctx->view3d.zBufferActive = 1;
}

void endZBuffer(PlotContext* ctx, int* status) {
    SessionState& s = ctx->session;
    if (ctx->view3d.zBufferActive == 0) {
        warnMessage(ctx, 115, "No initialization of z-buffer");
        *status = 1;
        return;
    }
    int ignored = 0;
    if (s.softwareZBufferAllowed == 1) zBufferControl(ctx, 1, s.deviceCode, &ignored);
    closeImageMode(ctx);
    // The device code is tested afresh, so it must be the one the start saw, or the saved window
    // size would not be put back.
    if (pageRasterDevice(s.deviceCode)) leavePageRaster(ctx, 1.0f);
    ctx->image.zBufferImage = 0;
    ctx->view3d.zBufferActive = 0;
}

} // namespace

void beginEndZBuffer(PlotContext* ctx, int mode, int* status) {
    *status = 0;
    if (mode == 0) {
        startZBuffer(ctx, status);
    } else if (mode == 1) {
        endZBuffer(ctx, status);
    } else if (ctx->session.softwareZBufferAllowed == 1) {
        int done = 0;
        zBufferControl(ctx, mode, ctx->session.deviceCode, &done);
        if (done == 2) warnMessage(ctx, 115, "No initialization of z-buffer");
    }
}

} // namespace kalvot

using namespace kalvot;

extern "C" int zbfini(void) {
    PlotContext* ctx = enterRoutine(1, 3, "zbfini");
    if (ctx == nullptr) return 1;
    const int code = ctx->session.deviceCode;
    // Codes up to 100 and 501 to 700 pass; the others get warning 40. zbffin needs no such test,
    // since a refused start leaves zBufferActive unset.
    if ((code >= 101 && code <= 500) || code >= 701) {
        warn(ctx, 40);
        return 1;
    }
    int status = 0;
    beginEndZBuffer(ctx, 0, &status);
    return status;
}

extern "C" void zbffin(void) {
    PlotContext* ctx = enterRoutine(1, 3, "zbffin");
    if (ctx == nullptr) return;
    int status = 0;
    beginEndZBuffer(ctx, 1, &status);
}
