#include "threed/surface_triangles.h"

#include "devices/device_dispatch.h"
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "threed/clipping_3d.h"
#include "threed/depth_sort.h"

namespace kalvot {

namespace {

// The outline of a fetched polygon: with outlineEdge 0 the attribute is the outline's colour and
// the whole polygon is stroked; otherwise it is an edge number k, and edge k - 1 -> k (k = n: the
// closing edge) is drawn in outlineColour.
void outlineSortedPolygon(PlotContext* ctx, const float* x, const float* y, int n, int attribute) {
    if (ctx->plotOptions.outlineEdge == 0) {
        setColourDispatch(ctx, attribute);
        strokePolygon(ctx, x, y, n);
    } else if (attribute >= 1 && attribute <= n) {
        const int from = attribute - 1;
        const int to = attribute == n ? 0 : attribute;
        setColourDispatch(ctx, ctx->view3d.outlineColour);
        penMove(ctx, x[from], y[from]);
        penDraw(ctx, x[to], y[to]);
    }
    flushPolyline(ctx);
}

void drawSortedPolygons(PlotContext* ctx) {
    int count = 0;
    int status = 0;
    depthSortControl(ctx, DepthSortSort, 0, &status);
    depthSortControl(ctx, DepthSortCount, 0, &count);
    flushPolyline(ctx);
    const int surfaceMode = ctx->curve.surfaceMode;
    if (surfaceMode >= 3) return;
    float x[maxClippedPolygon3d], y[maxClippedPolygon3d];
    for (int i = 0; i < count; ++i) {
        int colour = 0, attribute = 0, n = 0;
        depthSortFetch(ctx, i, x, y, &colour, &attribute, &n);
        if (n >= 3) fillTriangleFan(ctx, x, y, n, colour);
        if (surfaceMode == 1 || surfaceMode == 2) {
            depthSortFetch(ctx, i, x, y, &colour, &attribute, &n);
            outlineSortedPolygon(ctx, x, y, n, attribute);
        }
    }
}

} // namespace

void filledTriangle(PlotContext* ctx, const float x[3], const float y[3], int colour) {
    float xs[3] = {x[0], x[1], x[2]};
    float ys[3] = {y[0], y[1], y[2]};
    setColourDispatch(ctx, colour);
    const int pattern = ctx->curve.shadingPattern;
    setShadingPattern(ctx, solidPattern);
    fillPolygon(ctx, xs, ys, 3);
    setShadingPattern(ctx, pattern);
}

void fillTriangleFan(PlotContext* ctx, const float* x, const float* y, int n, int colour) {
    float tx[3] = {x[0], x[1], x[2]};
    float ty[3] = {y[0], y[1], y[2]};
    filledTriangle(ctx, tx, ty, colour);
    for (int k = 3; k < n; ++k) {
        const int slot = k % 2 == 1 ? 1 : 2;
        tx[slot] = x[k];
        ty[slot] = y[k];
        filledTriangle(ctx, tx, ty, colour);
    }
}

void flushDepthSortedPolygons(PlotContext* ctx, int mode, int capacity, int* status) {
    *status = 0;
    View3dState& v = ctx->view3d;
    if (mode == 0) {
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
        const int colour = ctx->colour.currentColour;
        drawSortedPolygons(ctx);
        setColourDispatch(ctx, colour);
    }
    int ignored = 0;
    depthSortControl(ctx, DepthSortFree, 0, &ignored);
    v.depthSortActive = 0;
}

} // namespace kalvot
