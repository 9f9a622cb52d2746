// The steps of plot control whose layers have nothing to do yet: no fills, frames, shield
// regions, graphics windows, 3-D or image states, or TrueType fonts exist in this build, so
// each step leaves the plot as it is.
#include "devices/engine_hooks.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "draw/shielding.h"
#include "kernel/plot_context.h"

namespace kalvot {

void setShadingPattern(PlotContext*, int) {}
void resetScreenOptions(PlotContext*) {}

void setDeviceScale(PlotContext*) {}
void windowOption(PlotContext*, int, int) {}

void endRenderStates(PlotContext*, int) {}
void freeTrueTypeFont(PlotContext*) {}

void fillPolygon(PlotContext*, float*, float*, int) {}
void fillRectangle(PlotContext*, float, float, float, float, int) {}
void fillGlyphOutline(PlotContext*, int) {}
void drawFrame(PlotContext*, int, int, int, int, int, float) {}
void drawEllipseArc(PlotContext*, int, int, int, int, float, float, float, int, int) {}
void shieldRectangle(PlotContext*, int, int, int, int, float) {}

// No shield region can be defined yet, so nothing is left out of a segment.
void blankSegment(PlotContext* ctx, float, float, float x2, float y2) {
    moveDrawDispatch(ctx, x2, y2, 2);
}

void blankMoveDraw(PlotContext* ctx, float x, float y, int pen) {
    ShieldState& sh = ctx->shield;
    if (pen == 2 && sh.shieldRegionCount != 0)
        blankSegment(ctx, sh.blankLastX, sh.blankLastY, x, y);
    else
        moveDrawDispatch(ctx, x, y, pen);
    ctx->shield.blankLastX = x;
    ctx->shield.blankLastY = y;
}

} // namespace kalvot
