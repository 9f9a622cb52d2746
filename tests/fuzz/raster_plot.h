// A memory raster for the targets that read images into it: one VIRT plot for the whole run, in a
// directory of its own, with silent warnings; its raster holds RGBA pixels when asked.
#pragma once

#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

inline PlotContext* openRasterPlot(bool rgba) {
    fuzzDirectory(true);
    PlotContext* ctx = kalvot::enterRoutine(0, 0, "fuzz");
    ctx->image.imageColourMode = rgba ? 1 : 0;
    ctx->session.windowGeometryMode = 2;
    ctx->session.userWindowGeometry[2] = 64;
    ctx->session.userWindowGeometry[3] = 48;
    metafl("VIRT");
    dorude();
    ctx->message.warningUnit = 0;
    return ctx;
}
