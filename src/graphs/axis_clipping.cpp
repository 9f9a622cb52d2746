/*
 * Narrows the session's clip window to the axis frame, or turns on circular clipping, and hands
 * the window to the device. Mode 0 and mode 1 must alternate: there is one saved window, and a
 * second mode 0 would overwrite it with the narrowed one.
 */
#include "graphs/axis_clipping.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"

#include <algorithm>

namespace kalvot {

void setClipRect(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode) {
    const int window[4] = {x1, y1, x2, y2};
    clipDispatch(ctx, window, 0, mode);
}

void clipToAxisSystem(PlotContext* ctx, int mode) {
    // Pending lines go out before the clip window changes.
    flushPolyline(ctx);
    SessionState& s = ctx->session;
    if (s.clipHold == 2 || ctx->view3d.planeProjection == 1) return;
    AxisSystemState& ax = ctx->axisSystem;
    MapState& m = ctx->map;
    if (mode == 0) {
        std::copy(s.clipWindow, s.clipWindow + 4, ax.savedClipWindow);
        if (s.axisClipOption == 1) return;
        const int projection = m.projectionCode;
        // Circular clipping leaves the window as it was, so the device gets it unnarrowed.
        if (s.axisClipOption == 2 || ax.axisSystemKind == 1 ||
            (projection >= 30 && projection <= 39 && ax.mapCircularArea == 1 &&
             s.axisClipOption == 0)) {
            m.circularClipOn = 1;
        } else {
            m.circularClipOn = 0;
            // Keeps the overlap: a window from 100 to 2000 and a frame from 300 to 2500 leave 300
            // to 2000.
            s.clipWindow[0] = std::max(s.clipWindow[0], s.axisFrame[0]);
            s.clipWindow[1] = std::max(s.clipWindow[1], s.axisFrame[1]);
            s.clipWindow[2] = std::min(s.clipWindow[2], s.axisFrame[2]);
            s.clipWindow[3] = std::min(s.clipWindow[3], s.axisFrame[3]);
        }
    } else {
        if (s.axisClipOption == 1) return;
        std::copy(ax.savedClipWindow, ax.savedClipWindow + 4, s.clipWindow);
        m.circularClipOn = 0;
    }
    // Screens and raster devices keep the axis lines visible inside the clip rectangle.
    const int inset = mode == 0 && ax.activeClipMargin == -1 ? 1 : 0;
    clipDispatch(ctx, s.clipWindow, inset, mode);
}

} // namespace kalvot
