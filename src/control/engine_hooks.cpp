// The steps of plot control whose layers have nothing to do yet: no 3-D, image or transparency
// states, or TrueType fonts exist in this build, so each step leaves the plot as it is.
#include "devices/engine_hooks.h"

#include "kernel/plot_context.h"

namespace kalvot {

void endRenderStates(PlotContext*, int) {}
void freeTrueTypeFont(PlotContext*) {}
void enterLeaveTransparency(PlotContext*, int) {}

} // namespace kalvot
