/*
 * Keeps a 3-D pen in the context's view3d state and turns moves and draws into page strokes or
 * depth-tested raster lines. A move stores the point in penPoint3d with a flag for lying outside;
 * a draw joins the stored point to the new one, clips, projects and then stores the new end.
 * penPoint3d holds box coordinates, or four homogeneous values in clip mode 1 on the page. The
 * clip mode therefore has to stay the same from a move through the draws that follow it.
 */
#include "threed/pen_3d.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "threed/clipping_3d.h"
#include "threed/object_transform_3d.h"
#include "threed/projection_3d.h"
#include "threed/surfaces_3d.h"

namespace kalvot {

namespace {

// In z-buffer or image mode the pen's lines go depth-tested into the raster.
bool rasterLines(const PlotContext* ctx) {
    return ctx->view3d.zBufferActive == 1 || ctx->image.imageModeActive == 1;
}

// Runs once on an incoming point before it is stored, so penPoint3d already includes the matrix
// and must not go through it again.
void objectPoint(const PlotContext* ctx, float* bx, float* by, float* bz) {
    if (ctx->view3d.objectMatrixOn != 0) applyMatrix3x4(bx, by, bz, 1, ctx->view3d.objectMatrix);
}

// The pen's point as a homogeneous point: kept so in clip mode 1, transformed otherwise.
void keptHomogeneous(const PlotContext* ctx, float h[4]) {
    const float* p = ctx->view3d.penPoint3d;
    if (ctx->view3d.clipMode3d == 1) {
        for (int k = 0; k < 4; ++k) h[k] = p[k];
        return;
    }
    transform4x4(ctx, p[0], p[1], p[2], &h[0], &h[1], &h[2], &h[3]);
}

// Draws the homogeneous segment from a to b on the page, cut where it passes behind the eye;
// moves to its start first when asked to or when the cut moved the start.
void drawHomogeneous(PlotContext* ctx, const float a[4], const float b[4], bool move) {
    float x[2] = {a[0], b[0]}, y[2] = {a[1], b[1]}, z[2] = {a[2], b[2]}, w[2] = {a[3], b[3]};
    if (clipSegmentAtEye(x, y, z, w) == 0) return;
    float px, py;
    // A changed w shows that the cut shifted the start. Otherwise, without a requested move, the
    // stroke goes on from where the page pen stands.
    if (move || w[0] != a[3]) {
        homogeneousToPlot(ctx, x[0], y[0], w[0], &px, &py);
        penMove(ctx, px, py);
    }
    homogeneousToPlot(ctx, x[1], y[1], w[1], &px, &py);
    penDraw(ctx, px, py);
}

} // namespace

void moveDraw3d(PlotContext* ctx, float bx, float by, float bz) {
    View3dState& v = ctx->view3d;
    objectPoint(ctx, &bx, &by, &bz);
    if (rasterLines(ctx)) {
        v.penPoint3d[0] = bx;
        v.penPoint3d[1] = by;
        v.penPoint3d[2] = bz;
        // The page pen has not been moved, so the point is flagged outside whatever its position.
        v.penOutside3d = 1;
        return;
    }
    float X, Y, Z, W;
    transform4x4(ctx, bx, by, bz, &X, &Y, &Z, &W);
    if (v.clipMode3d == 1) {
        const float h[4] = {X, Y, Z, W};
        for (int k = 0; k < 4; ++k) v.penPoint3d[k] = h[k];
        v.penOutside3d = outsideViewVolume(X, Y, Z, W);
    } else {
        v.penPoint3d[0] = bx;
        v.penPoint3d[1] = by;
        v.penPoint3d[2] = bz;
        int cx, cy, cz;
        v.penOutside3d = v.clipMode3d == 0 ? boxRegionCodes3d(ctx, bx, by, bz, &cx, &cy, &cz) : 0;
    }
    // A point at or behind the eye has no place on the page: the next draw moves first.
    float px, py;
    if (v.penOutside3d == 0 && homogeneousToPlot(ctx, X, Y, W, &px, &py)) penMove(ctx, px, py);
}

void drawLine3d(PlotContext* ctx, float bx, float by, float bz) {
    View3dState& v = ctx->view3d;
    objectPoint(ctx, &bx, &by, &bz);
    if (rasterLines(ctx)) {
        // Depth-tested into the raster, in the current colour.
        line3dClipped(ctx, v.penPoint3d[0], v.penPoint3d[1], v.penPoint3d[2], bx, by, bz,
                      ctx->colour.currentColour);
        v.penPoint3d[0] = bx;
        v.penPoint3d[1] = by;
        v.penPoint3d[2] = bz;
        return;
    }
    const int mode = v.clipMode3d;
    // An unknown mode draws nothing and leaves the stored point and flag as they were.
    if (mode < 0 || mode > 2) return;
    float from[4], to[4];
    keptHomogeneous(ctx, from);
    transform4x4(ctx, bx, by, bz, &to[0], &to[1], &to[2], &to[3]);
    const bool keptOutside = v.penOutside3d != 0;
    int outside = 0;
    if (mode == 0) {
        int cx, cy, cz;
        outside = boxRegionCodes3d(ctx, bx, by, bz, &cx, &cy, &cz);
        // The box is convex, so two ends inside need no clipping. With a box from -1 to 1, a draw
        // from (0, 0, 0) to (2, 0, 0) stops at (1, 0, 0); the next, to (0, 1, 0), first moves the
        // page pen to (1, 0.5, 0), where the line comes back in.
        if (outside != 0 || keptOutside) {
            float x[2] = {v.penPoint3d[0], bx}, y[2] = {v.penPoint3d[1], by},
                  z[2] = {v.penPoint3d[2], bz};
            if (clipSegment3d(ctx, x, y, z) == 1) {
                transform4x4(ctx, x[0], y[0], z[0], &from[0], &from[1], &from[2], &from[3]);
                transform4x4(ctx, x[1], y[1], z[1], &to[0], &to[1], &to[2], &to[3]);
                drawHomogeneous(ctx, from, to, keptOutside);
            }
        } else {
            drawHomogeneous(ctx, from, to, false);
        }
        // The uncut end is stored, so the next segment starts from the true corner; a cut end
        // would change its direction.
        v.penPoint3d[0] = bx;
        v.penPoint3d[1] = by;
        v.penPoint3d[2] = bz;
    } else if (mode == 1) {
        outside = outsideViewVolume(to[0], to[1], to[2], to[3]);
        if (outside != 0 || keptOutside) {
            float x[2] = {from[0], to[0]}, y[2] = {from[1], to[1]}, z[2] = {from[2], to[2]},
                  w[2] = {from[3], to[3]};
            if (clipSegmentHomogeneous(x, y, z, w) == 1) {
                const float a[4] = {x[0], y[0], z[0], w[0]}, b[4] = {x[1], y[1], z[1], w[1]};
                drawHomogeneous(ctx, a, b, keptOutside);
            }
        } else {
            drawHomogeneous(ctx, from, to, false);
        }
        // The clipping worked on copies, so this is still the uncut end.
        for (int k = 0; k < 4; ++k) v.penPoint3d[k] = to[k];
    } else {
        drawHomogeneous(ctx, from, to, false);
        v.penPoint3d[0] = bx;
        v.penPoint3d[1] = by;
        v.penPoint3d[2] = bz;
    }
    // The flag belongs to the uncut end just stored and tells the next draw whether it must move
    // to its start first.
    v.penOutside3d = outside;
}

void drawLine3dUser(PlotContext* ctx, const float* x, const float* y, const float* z, int n) {
    const int colour = ctx->colour.currentColour;
    for (int i = 0; i < n; ++i) {
        float bx, by, bz;
        // The matrix is left out here because moveDraw3d and drawLine3d apply it themselves;
        // userToBoxObject3d would make it act twice.
        userToBox3d(ctx, x[i], y[i], z[i], &bx, &by, &bz);
        if (i == 0)
            moveDraw3d(ctx, bx, by, bz);
        else
            drawLine3d(ctx, bx, by, bz);
    }
    if (ctx->colour.currentColour != colour) setColourDispatch(ctx, colour);
}

} // namespace kalvot
