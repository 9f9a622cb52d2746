/*
 * Fills polygons as fans of solid triangles, strokes their outlines, and runs the depth-sorted
 * picture from its start to its drawing. Each fan triangle goes through filledTriangle, which
 * picks the device's own triangle or the polygon fill. For a sorted picture
 * flushDepthSortedPolygons is called twice: mode 0 prepares the store, polygons are added in
 * between, and the second call draws and frees it. Colour is shared state that the fill and stroke
 * functions change and leave changed.
 */
#include "threed/surface_triangles.h"

#include "devices/device_operations.h"
#include "devices/draw_observer.h"
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "threed/clipping_3d.h"
#include "threed/depth_sort.h"

namespace kalvot {

namespace {

// The device draws triangles itself only where nothing between the page and the device changes
// them: no shielded regions, no plane in space, no map projection that bends lines.
bool deviceDrawsTriangles(const PlotContext* ctx) {
    return ctx->axisSystem.deviceSolidFillOption != 0 && ctx->shield.shieldRegionCount == 0 &&
           ctx->view3d.planeProjection != 1 && ctx->map.projectionCode < 30;
}

void drawSortedPolygons(PlotContext* ctx) {
    int count = 0;
    int status = 0;
    depthSortControl(ctx, DepthSortSort, 0, &status);
    depthSortControl(ctx, DepthSortCount, 0, &count);
    flushPolyline(ctx);
    const int surfaceMode = ctx->curve.surfaceMode;
    // Such a surface mode draws none of the stored polygons; the sort and the pen flush have
    // happened by then.
    if (surfaceMode >= 3) return;
    float x[maxClippedPolygon3d], y[maxClippedPolygon3d];
    for (int i = 0; i < count; ++i) {
        int colour = 0, attribute = 0, n = 0;
        depthSortFetch(ctx, i, x, y, &colour, &attribute, &n);
        if (n >= 3) fillTriangleFan(ctx, x, y, n, colour);
        if (surfaceMode == 1 || surfaceMode == 2) {
            // The attribute is the outline's colour with outlineEdge 0, else an edge number.
            depthSortFetch(ctx, i, x, y, &colour, &attribute, &n);
            // surfaceTriangle3d chose the attribute's meaning by outlineEdge when it added the
            // polygon. The option must therefore not switch between zero and non-zero before the
            // drawing, or a colour would be read as an edge number.
            const bool whole = ctx->plotOptions.outlineEdge == 0;
            strokePolygonOutline(ctx, x, y, n, whole ? 0 : attribute,
                                 whole ? attribute : ctx->view3d.outlineColour);
        }
    }
}

} // namespace

void filledTriangle(PlotContext* ctx, const float x[3], const float y[3], int colour) {
    const DeviceOperations& device = deviceOf(ctx);
    if (device.triangle != nullptr && deviceDrawsTriangles(ctx)) {
        setColourDispatch(ctx, colour);
        device.triangle(ctx, x, y, colour);
        const SessionState& s = ctx->session;
        // The device takes the points without the origin shift, whereas the observer is told the
        // shifted ones.
        const float dx = static_cast<float>(s.originShiftX),
                    dy = static_cast<float>(s.originShiftY);
        const float xs[3] = {x[0] + dx, x[1] + dx, x[2] + dx};
        const float ys[3] = {y[0] + dy, y[1] + dy, y[2] + dy};
        observeFill(ctx, xs, ys, colour);
        return;
    }
    float xs[3] = {x[0], x[1], x[2]};
    float ys[3] = {y[0], y[1], y[2]};
    setColourDispatch(ctx, colour);
    // The current pattern would show in the triangle, so solid is set for this one fill and the
    // earlier pattern put back.
    const int pattern = ctx->curve.shadingPattern;
    setShadingPattern(ctx, solidPattern);
    fillPolygon(ctx, xs, ys, 3);
    setShadingPattern(ctx, pattern);
}

void strokePolygonOutline(PlotContext* ctx, const float* x, const float* y, int n, int edge,
                          int colour) {
    if (edge == 0) {
        setColourDispatch(ctx, colour);
        strokePolygon(ctx, x, y, n);
    } else if (edge >= 1 && edge <= n) {
        setColourDispatch(ctx, colour);
        penMove(ctx, x[edge - 1], y[edge - 1]);
        penDraw(ctx, x[edge % n], y[edge % n]);
    }
    flushPolyline(ctx);
}

void fillTriangleFan(PlotContext* ctx, const float* x, const float* y, int n, int colour) {
    forEachFanTriangle(n, [&](int a, int b, int c) {
        const float tx[3] = {x[a], x[b], x[c]};
        const float ty[3] = {y[a], y[b], y[c]};
        filledTriangle(ctx, tx, ty, colour);
    });
}

void flushDepthSortedPolygons(PlotContext* ctx, int mode, int capacity, int* status) {
    *status = 0;
    View3dState& v = ctx->view3d;
    if (mode == 0) {
        // Where sorting is not allowed no store is made, yet the flag below is still set; code
        // that adds polygons has to test both, as depthSorting does.
        if (ctx->session.depthSortAllowed == 1) {
            depthSortControl(ctx, DepthSortCreate, capacity, status);
            if (*status != 0) {
                warn(ctx, 53);
                return;
            }
        }
        v.depthSortActive = 1;
        return;
    }
    if (ctx->session.depthSortAllowed == 1) {
        // Drawing the polygons changes the current colour, so the caller's is kept and restored.
        const int colour = ctx->colour.currentColour;
        drawSortedPolygons(ctx);
        setColourDispatch(ctx, colour);
    }
    // The store is freed whether or not sorting was allowed, and the outcome stays out of the
    // caller's status, which remains 0.
    int ignored = 0;
    depthSortControl(ctx, DepthSortFree, 0, &ignored);
    v.depthSortActive = 0;
}

} // namespace kalvot
