// The map projections are not part of this build: a user point goes through the plain axis
// scaling.
#include "graphs/axis_hooks.h"

#include "graphs/axis_system.h"

namespace kalvot {

void userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py) {
    userToPlot(ctx, x, y, px, py);
}

} // namespace kalvot
