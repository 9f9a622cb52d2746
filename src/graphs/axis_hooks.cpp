// The axis labels, ticks, names and automatic scaling, the map projections and the curves are
// not part of this build: axes keep the scaling they are given, carry no ticks, labels or
// names, and a user point goes through the plain axis scaling.
#include "graphs/axis_hooks.h"

#include "graphs/axis_system.h"
#include "kernel/plot_context.h"

namespace kalvot {

void autoScaleAxis(PlotContext*, float&, float&, float&, float&, int) {}

int measureAxisLabels(PlotContext*, float, float, float, int) {
    return 0;
}

void drawTicks(PlotContext*, float, float, float, float, int, int, int, int, int, int, bool, int,
               int) {}

int drawAxisLabels(PlotContext*, float, float, float, float, int, int, int, int, bool, int) {
    return 0;
}

void drawAxisName(PlotContext*, const char*, int, int, int, int, int, int) {}

void userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py) {
    userToPlot(ctx, x, y, px, py);
}

void resetCurveCycle(PlotContext* ctx) {
    CurveState& c = ctx->curve;
    c.curvesWithAttributes = 1;
    c.cycleIndex = 1;
    c.storeLegendNext = 1;
    c.symbolNumber = 0;
}

} // namespace kalvot
