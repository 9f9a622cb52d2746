// The steps of plot control whose layers have nothing to do yet: no text settings, graphics
// windows, 3-D, image or transparency states, or TrueType fonts exist in this build, so each
// step leaves the plot as it is.
#include "devices/engine_hooks.h"

#include "kernel/plot_context.h"

namespace kalvot {

void defaultCharacterHeight(PlotContext*, int) {}
void defaultTextAngle(PlotContext*) {}
void resetScreenOptions(PlotContext*) {}
void defaultAlphabet(PlotContext*) {}

void setDeviceScale(PlotContext*) {}
void windowOption(PlotContext*, int, int) {}

void endRenderStates(PlotContext*, int) {}
void freeTrueTypeFont(PlotContext*) {}
void enterLeaveTransparency(PlotContext*, int) {}

// No text layer yet: texts take no width.
void measureText(PlotContext* ctx, const char*, int* height, int* depth, int* width) {
    *height = ctx->text.charHeight;
    *depth = 0;
    *width = 0;
}

} // namespace kalvot
