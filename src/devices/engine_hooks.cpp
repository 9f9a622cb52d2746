// The steps of plot control whose layers have nothing to do yet: no pen buffer, line styles,
// text settings, fills, graphics windows, 3-D or image states, or TrueType fonts exist in
// this build, so each step leaves the plot as it is.
#include "devices/engine_hooks.h"

#include "draw/pen_layer.h"
#include "kernel/plot_context.h"

namespace kalvot {

void flushPolyline(PlotContext*) {}
void bufferMove(PlotContext*, float, float) {}

void defaultLineStyle(PlotContext*) {}
void defaultCharacterHeight(PlotContext*, int) {}
void defaultTextAngle(PlotContext*) {}
void setShadingPattern(PlotContext*, int) {}
void resetScreenOptions(PlotContext*) {}
void defaultLineWidth(PlotContext*) {}
void defaultAlphabet(PlotContext*) {}

void setDeviceScale(PlotContext*) {}
void windowOption(PlotContext*, int, int) {}

void endRenderStates(PlotContext*, int) {}
void freeTrueTypeFont(PlotContext*) {}

// No text layer yet: texts take no width.
void measureText(PlotContext* ctx, const char*, int* height, int* depth, int* width) {
    *height = ctx->text.charHeight;
    *depth = 0;
    *width = 0;
}

} // namespace kalvot
