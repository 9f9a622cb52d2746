// The steps of plot control whose layers have little to do yet: of the 3-D and image states
// depth sorting, the z-buffer, image mode, transparency groups and PLY collections exist.
#include "devices/engine_hooks.h"

#include "control/zbuffer_mode.h"
#include "formats/image_mode.h"
#include "kernel/plot_context.h"
#include "threed/ply_export.h"
#include "threed/surface_triangles.h"

namespace kalvot {

// In the order kalfin ends them: depth-sorted polygons are drawn, the z-buffer is ended, image
// mode is closed (a page raster written into its file), a transparency group left open is closed
// (an outermost one merged), and a PLY collection that plyfin has not written is discarded, also
// one kept after plyfin refused its file name.
void endRenderStates(PlotContext* ctx, int) {
    int status = 0;
    if (ctx->view3d.depthSortActive != 0) flushDepthSortedPolygons(ctx, 1, 0, &status);
    if (ctx->view3d.zBufferActive != 0) beginEndZBuffer(ctx, 1, &status);
    if (ctx->image.imageModeActive == 1) closeImageMode(ctx);
    if (ctx->image.transparencyNesting != 0) enterLeaveTransparency(ctx, 2);
    freePlyStore(ctx);
}

} // namespace kalvot
