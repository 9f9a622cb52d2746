// The steps of plot control whose layers have nothing to do yet: no image or transparency
// states, or TrueType fonts exist in this build, so each step leaves the plot as it is.
#include "devices/engine_hooks.h"

#include "kernel/plot_context.h"
#include "threed/ply_export.h"
#include "threed/surface_triangles.h"

namespace kalvot {

// Depth-sorted polygons are drawn; a PLY collection that plyfin has not written is discarded,
// also one kept after plyfin refused its file name.
void endRenderStates(PlotContext* ctx, int) {
    int status = 0;
    if (ctx->view3d.depthSortActive != 0) flushDepthSortedPolygons(ctx, 1, 0, &status);
    freePlyStore(ctx);
}
void freeTrueTypeFont(PlotContext*) {}
void enterLeaveTransparency(PlotContext*, int) {}

} // namespace kalvot
