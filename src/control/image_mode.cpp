// Image mode: the pixels of the page open to the z-buffer and the pixel routines.
#include "devices/engine_hooks.h"

#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

namespace kalvot {

namespace {

// A screen's page, also while an open transparency group draws it through the raster.
bool screenPage(const PlotContext* ctx) {
    const ImageState& image = ctx->image;
    return ctx->session.deviceCode < 101 ||
           (image.transparencyNesting == 1 && image.savedDeviceCode < 101);
}

// The image devices' raster is their page.
bool rasterPage(int code) {
    return code >= 601 && code <= 700;
}

} // namespace

void imageModeControl(PlotContext* ctx, int mode, int* status) {
    *status = 0;
    ImageState& image = ctx->image;
    const int code = ctx->session.deviceCode;
    if (mode == 0) {
        if (image.imageModeActive != 0) {
            warn(ctx, 54);
            *status = 1;
            return;
        }
        // PostScript and PDF files have no raster of their page.
        if (!screenPage(ctx) && !rasterPage(code)) {
            warn(ctx, 40);
            *status = 1;
            return;
        }
        flushPolyline(ctx);
        if (screenPage(ctx)) {
            int opened = 0;
            screenImageMode(ctx, 0, &opened);
            if (opened != 0) {
                warn(ctx, 53);
                *status = 1;
                return;
            }
        }
        image.imageModeActive = 1;
        return;
    }
    if (image.imageModeActive == 0) {
        warn(ctx, 55);
        *status = 1;
        return;
    }
    flushPolyline(ctx);
    if (screenPage(ctx)) {
        int closed = 0;
        screenImageMode(ctx, 1, &closed);
    }
    image.imageModeActive = 0;
}

} // namespace kalvot
