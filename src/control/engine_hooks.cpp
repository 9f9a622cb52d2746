// The steps of plot control whose layers have little to do yet: of the 3-D and image states
// only transparency groups exist, and no TrueType fonts.
#include "devices/engine_hooks.h"

#include "kernel/plot_context.h"

namespace kalvot {

void endRenderStates(PlotContext* ctx, int) {
    // A transparency group left open is closed (an outermost one merged).
    if (ctx->image.transparencyNesting != 0) enterLeaveTransparency(ctx, 2);
}
void freeTrueTypeFont(PlotContext*) {}

} // namespace kalvot
