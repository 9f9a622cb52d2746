// A plot for the targets that draw: one for the whole run, in a directory of its own, whose
// device writes nothing and whose warnings are silent, so that the drawing goes through the pen
// layer and the dispatch and no file grows.
#pragma once

#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

inline PlotContext* openQuietPlot() {
    fuzzDirectory(true);
    metafl("GKSM");
    dorude();
    PlotContext* ctx = kalvot::currentPlotContext();
    ctx->session.deviceCode = 0;
    ctx->deviceOperations = nullptr;
    ctx->message.warningUnit = 0;
    return ctx;
}
