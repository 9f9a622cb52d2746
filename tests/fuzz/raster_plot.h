// The plots of the targets: a small page of a device, and a memory raster for the targets that
// read images into it.
#pragma once

#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

// A plot on the device in a window of 64 x 48 pixels, with silent warnings; its memory raster
// holds RGBA pixels when asked.
inline PlotContext* openSmallPlot(const char* device, bool rgba = false) {
    PlotContext* ctx = kalvot::enterRoutine(0, 0, "fuzz");
    ctx->image.imageColourMode = rgba ? 1 : 0;
    ctx->session.windowGeometryMode = 2;
    ctx->session.userWindowGeometry[2] = 64;
    ctx->session.userWindowGeometry[3] = 48;
    metafl(device);
    dorude();
    ctx->message.warningUnit = 0;
    return ctx;
}

// One VIRT plot for the whole run, in a directory of its own.
inline PlotContext* openRasterPlot(bool rgba) {
    fuzzDirectory(true);
    return openSmallPlot("VIRT", rgba);
}
