/*
 * Draws surface polygons, lines, outlines and point marks given in box coordinates, and shaded
 * triangles given in plot coordinates. Box input is clipped as clipMode3d says, taken through the
 * view matrix, kept in front of the eye and divided into plot coordinates with a depth. After that
 * a polygon goes to one of three places: the depth-sort store, the page as flat triangles, or the
 * raster with a depth per pixel. The raster has precedence over sorting, and the choice is read
 * from the context at each call, so the z-buffer or the sorting must be started before the
 * drawing.
 */
#include "threed/surfaces_3d.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "threed/clipping_3d.h"
#include "threed/depth_sort.h"
#include "threed/ply_export.h"
#include "threed/projection_3d.h"
#include "threed/surface_triangles.h"

#include <algorithm>

namespace kalvot {

namespace {

// The most vertices a caller's surface polygon has.
constexpr int maxSurfaceVertices = 8;
// Clipping can add vertices, since a plane that cuts one corner off a triangle leaves four; the
// work arrays are therefore sized for the clipped polygon and not for the caller's.
constexpr int capacity = maxClippedPolygon3d;

// Primitives go to the raster with a depth per pixel.
bool rasterMode(const PlotContext* ctx) {
    return ctx->view3d.zBufferActive == 1 || ctx->image.imageModeActive == 1;
}

bool depthSorting(const PlotContext* ctx) {
    // The raster settles what hides what per pixel, so it needs no sorting. The allowed flag is
    // tested as well because depthSortActive is set even when no store was made.
    return ctx->view3d.depthSortActive == 1 && ctx->session.depthSortAllowed == 1 &&
           !rasterMode(ctx);
}

// Raster pixels of the z-buffer per plot unit.
float rasterScale(const SessionState& s) {
    return s.zScale * s.deviceScale;
}

// A plot point (without the origin shift) in raster pixels of the z-buffer, rows from the top;
// a rotated page is turned a quarter.
void toRaster(const PlotContext* ctx, float px, float py, float* rx, float* ry) {
    // px and py come by value, so callers may pass the same variables as input and output. On a
    // rotated page of width 2000 with scale 0.5, the shifted point (300, 100) becomes (50, 850).
    const SessionState& s = ctx->session;
    const float x = px + static_cast<float>(s.originShiftX);
    const float y = py + static_cast<float>(s.originShiftY);
    const float scale = rasterScale(s);
    if (s.pageRotated == 1) {
        *rx = y * scale;
        *ry = (static_cast<float>(s.pageWidthUnits) - x) * scale;
    } else {
        *rx = x * scale;
        *ry = y * scale;
    }
}

bool outsideBox(const PlotContext* ctx, float x, float y, float z) {
    int cx, cy, cz;
    return boxRegionCodes3d(ctx, x, y, z, &cx, &cy, &cz) != 0;
}

// The polygon in user coordinates with its colours into the PLY collection: the vertex colours
// where the z-buffer shades, else the flat colour at every vertex.
void collectForPly(PlotContext* ctx, const float* x, const float* y, const float* z, const float* r,
                   const float* g, const float* b, int n, int colour) {
    // These arrays hold the caller's polygon before any clipping, so n must not exceed
    // maxSurfaceVertices; surfaceTriangle3d checks that first.
    float ux[maxSurfaceVertices], uy[maxSurfaceVertices], uz[maxSurfaceVertices];
    float cr[maxSurfaceVertices], cg[maxSurfaceVertices], cb[maxSurfaceVertices];
    const bool shaded = rasterMode(ctx);
    float fr = 0, fg = 0, fb = 0;
    if (!shaded) colourToRgb(ctx, colour, &fr, &fg, &fb);
    for (int i = 0; i < n; ++i) {
        boxToUser3d(ctx, x[i], y[i], z[i], &ux[i], &uy[i], &uz[i]);
        cr[i] = shaded ? r[i] : fr;
        cg[i] = shaded ? g[i] : fg;
        cb[i] = shaded ? b[i] : fb;
    }
    int status = 0;
    plyAddPolygon(ctx, ux, uy, uz, cr, cg, cb, n, &status);
    if (status == 1) warn(ctx, 53);
}

// A box segment clipped as clipMode3d says and cut in front of the eye: its ends in plot
// coordinates (without the origin shift) and their depths; false when nothing is visible.
bool projectSegment(const PlotContext* ctx, float x[2], float y[2], float z[2], float px[2],
                    float py[2], float depth[2]) {
    // The box is convex, so a segment with both ends inside needs no cut. The clipping works on
    // the arrays passed in, which is why callers hand over copies of their points.
    const int mode = ctx->view3d.clipMode3d;
    if (mode == 0 && (outsideBox(ctx, x[0], y[0], z[0]) || outsideBox(ctx, x[1], y[1], z[1])) &&
        clipSegment3d(ctx, x, y, z) == 0)
        return false;
    float X[2], Y[2], Z[2], W[2];
    for (int k = 0; k < 2; ++k) transform4x4(ctx, x[k], y[k], z[k], &X[k], &Y[k], &Z[k], &W[k]);
    if (mode == 1 &&
        (outsideViewVolume(X[0], Y[0], Z[0], W[0]) || outsideViewVolume(X[1], Y[1], Z[1], W[1])) &&
        clipSegmentHomogeneous(X, Y, Z, W) == 0)
        return false;
    // This cut applies in every clip mode and must come before the divide; after it both W are
    // large enough, so the result of homogeneousToPlot needs no test.
    if (clipSegmentAtEye(X, Y, Z, W) == 0) return false;
    for (int k = 0; k < 2; ++k) {
        homogeneousToPlot(ctx, X[k], Y[k], W[k], &px[k], &py[k]);
        depth[k] = Z[k] / W[k];
    }
    return true;
}

// The edges of an outline: all n with edge 0, else edge k - 1 -> k for k = 1 .. n (k = n: the
// closing edge); line(a, b) for each with its vertex numbers.
template <typename Line> void forEachOutlineEdge(int n, int edge, Line line) {
    if (edge == 0) {
        for (int i = 0; i < n; ++i) line(i, (i + 1) % n);
    } else if (edge >= 1 && edge <= n) {
        // With n = 4, edge 2 gives line(1, 2) and edge 4 gives line(3, 0); a number outside 0 .. n
        // gives no line.
        line(edge - 1, edge % n);
    }
}

} // namespace

// Returns 0 when surface drawing may go on, and 1 after a warning. A negative mode skips the
// device and initialization tests, and mode 1 additionally requires that the raster is already
// active.
int checkZBuffer(PlotContext* ctx, int mode) {
    if (ctx->axisSystem.axisSystemKind != 3) {
        warn(ctx, 35);
        return 1;
    }
    if (ctx->curve.zBufferShading == 1 && mode >= 0) {
        const int code = ctx->session.deviceCode;
        // Codes up to 100 and from 501 to 700 pass; 101 to 500 and those above 700 are refused.
        if ((code > 100 && code <= 500) || code > 700) {
            warn(ctx, 40);
            return 1;
        }
        if (mode == 1 && !rasterMode(ctx)) {
            warnMessage(ctx, 115, "No initialization of z-buffer");
            return 1;
        }
    }
    // Lines still waiting in the pen buffer go out before the surface is drawn; a refused call
    // leaves them there.
    flushPolyline(ctx);
    return 0;
}

void surfaceTriangle3d(PlotContext* ctx, const float* x, const float* y, const float* z,
                       const float* r, const float* g, const float* b, int n, int colour) {
    // The upper limit protects the fixed arrays of collectForPly and the copies below.
    if (n < 3 || n > maxSurfaceVertices) return;
    const View3dState& v = ctx->view3d;
    // Collected ahead of the clipping, so the export receives the whole polygon even when part or
    // all of it is not visible.
    if (ctx->axisSystem.plyOutputOn != 0) collectForPly(ctx, x, y, z, r, g, b, n, colour);
    // The clipping changes vertices and colours in place, so it works on copies and the caller's
    // arrays stay as they were.
    float bx[capacity], by[capacity], bz[capacity], cr[capacity], cg[capacity], cb[capacity];
    std::copy_n(x, n, bx), std::copy_n(y, n, by), std::copy_n(z, n, bz);
    std::copy_n(r, n, cr), std::copy_n(g, n, cg), std::copy_n(b, n, cb);
    bool outside = false;
    for (int i = 0; i < n && !outside; ++i) outside = outsideBox(ctx, bx[i], by[i], bz[i]);
    if (v.clipMode3d == 0 && outside) {
        // n may grow or shrink here; fewer than three vertices left means there is no area to
        // draw.
        n = clipPolygonToBox(ctx, bx, by, bz, cr, cg, cb, n);
        if (n < 3) return;
    }
    float X[capacity], Y[capacity], Z[capacity], W[capacity];
    bool outsideVolume = false, behindEye = false;
    for (int i = 0; i < n; ++i) {
        transform4x4(ctx, bx[i], by[i], bz[i], &X[i], &Y[i], &Z[i], &W[i]);
        outsideVolume = outsideVolume || outsideViewVolume(X[i], Y[i], Z[i], W[i]) != 0;
        // The negated comparison also marks a vertex whose W is not a number.
        behindEye = behindEye || !(W[i] >= eyeCutW3d);
    }
    // In this mode one vertex outside the view volume drops the whole polygon, whereas
    // projectSegment cuts a line there and keeps the rest.
    if (v.clipMode3d == 1 && outsideVolume) return;
    if (behindEye) {
        float hx[capacity], hy[capacity], hz[capacity], hw[capacity];
        float hr[capacity], hg[capacity], hb[capacity];
        n = clipPolygonAtEye(X, Y, Z, W, cr, cg, cb, n, hx, hy, hz, hw, hr, hg, hb, capacity);
        if (n < 3) return;
        // The cut polygon is copied back so that the steps below read the same arrays whether or
        // not a cut was made.
        std::copy_n(hx, n, X), std::copy_n(hy, n, Y), std::copy_n(hz, n, Z), std::copy_n(hw, n, W);
        std::copy_n(hr, n, cr), std::copy_n(hg, n, cg), std::copy_n(hb, n, cb);
    }
    float px[capacity], py[capacity], depth[capacity];
    for (int i = 0; i < n; ++i) {
        homogeneousToPlot(ctx, X[i], Y[i], W[i], &px[i], &py[i]);
        depth[i] = Z[i] / W[i];
    }
    const int surfaceMode = ctx->curve.surfaceMode;
    const int edge = ctx->plotOptions.outlineEdge;
    if (depthSorting(ctx)) {
        // The sorting key is the mean depth of the vertices that are left: 0.2, 0.4 and 0.6 give
        // 0.4.
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += depth[i];
        // One number serves two purposes: the edge to stroke, or with outlineEdge 0 the colour of
        // the whole outline. drawSortedPolygons takes it apart by the same option.
        const int attribute = edge != 0 ? edge : v.outlineColour;
        int status = 0;
        depthSortAdd(ctx, px, py, n, static_cast<float>(sum / n), colour, attribute, &status);
        return;
    }
    const bool outlined = surfaceMode == 1 || surfaceMode == 2;
    if (!rasterMode(ctx)) {
        // The page takes the one flat colour, and the vertex colours play no part. A polygon drawn
        // later covers an earlier one.
        fillTriangleFan(ctx, px, py, n, colour);
        if (outlined) strokePolygonOutline(ctx, px, py, n, edge, v.outlineColour);
        return;
    }
    // From here on px and py hold raster pixels with the origin shift included; the depths are
    // unchanged.
    for (int i = 0; i < n; ++i) toRaster(ctx, px[i], py[i], &px[i], &py[i]);
    const int code = ctx->session.deviceCode;
    forEachFanTriangle(n, [&](int i, int j, int k) {
        const float tx[3] = {px[i], px[j], px[k]}, ty[3] = {py[i], py[j], py[k]};
        const float tz[3] = {depth[i], depth[j], depth[k]};
        const float tr[3] = {cr[i], cr[j], cr[k]}, tg[3] = {cg[i], cg[j], cg[k]};
        const float tb[3] = {cb[i], cb[j], cb[k]};
        shadedTriangle3d(ctx, tx, ty, tz, tr, tg, tb, code);
    });
    if (!outlined) return;
    // The outline follows the fill and uses the same vertex depths, so it lies in the plane of the
    // surface.
    forEachOutlineEdge(n, edge, [&](int i, int j) {
        const float lx[2] = {px[i], px[j]}, ly[2] = {py[i], py[j]};
        const float lz[2] = {depth[i], depth[j]};
        line3d(ctx, lx, ly, v.outlineColour, lz, code);
    });
}

void line3dClipped(PlotContext* ctx, float x1, float y1, float z1, float x2, float y2, float z2,
                   int colour) {
    float x[2] = {x1, x2}, y[2] = {y1, y2}, z[2] = {z1, z2};
    float px[2], py[2], depth[2];
    // Ends in raster pixels whatever the current mode, so a caller drawing to the page must not
    // come this way; polygonOutline3d tests the mode first.
    if (!projectSegment(ctx, x, y, z, px, py, depth)) return;
    for (int k = 0; k < 2; ++k) toRaster(ctx, px[k], py[k], &px[k], &py[k]);
    line3d(ctx, px, py, colour, depth, ctx->session.deviceCode);
}

void polygonOutline3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n,
                      int colour) {
    // While polygons are being sorted, flushDepthSortedPolygons strokes the outlines that
    // surfaceMode asks for, and lines drawn now would be covered by the later fills. From mode 3
    // on that call draws nothing, so the outline is drawn here.
    if (depthSorting(ctx) && ctx->curve.surfaceMode < 3) return;
    const bool raster = rasterMode(ctx);
    if (!raster && n > 0 && ctx->colour.currentColour != colour) setColourDispatch(ctx, colour);
    forEachOutlineEdge(n, 0, [&](int i, int j) {
        if (raster) {
            line3dClipped(ctx, x[i], y[i], z[i], x[j], y[j], z[j], colour);
            return;
        }
        // Fresh copies for each edge keep a shared vertex uncut for the next edge. As edges are
        // cut separately, each starts with its own pen move.
        float sx[2] = {x[i], x[j]}, sy[2] = {y[i], y[j]}, sz[2] = {z[i], z[j]};
        float px[2], py[2], depth[2];
        if (!projectSegment(ctx, sx, sy, sz, px, py, depth)) return;
        penMove(ctx, px[0], py[0]);
        penDraw(ctx, px[1], py[1]);
    });
}

int markHalfSize(int symbolSize) {
    // The result is odd, and at least 1 for sizes from 0 up: size 20 gives 4 and so 5, size 25
    // gives 5, size 0 gives 1.
    const int h = symbolSize / 5;
    return h % 2 == 0 ? h + 1 : h;
}

void points3dMarks(PlotContext* ctx, const float* x, const float* y, const float* z,
                   const int* colours, int n) {
    const int mode = ctx->view3d.clipMode3d;
    const bool raster = rasterMode(ctx);
    const SessionState& s = ctx->session;
    const auto h = static_cast<float>(markHalfSize(ctx->curve.symbolSize));
    for (int i = 0; i < n; ++i) {
        // A mark is kept or dropped by its point alone; its arms are not cut at the box.
        if (mode == 0 && outsideBox(ctx, x[i], y[i], z[i])) continue;
        float X, Y, Z, W;
        transform4x4(ctx, x[i], y[i], z[i], &X, &Y, &Z, &W);
        if (mode == 1 && outsideViewVolume(X, Y, Z, W) != 0) continue;
        float px, py;
        if (!homogeneousToPlot(ctx, X, Y, W, &px, &py)) continue;
        if (raster) {
            float rx, ry;
            toRaster(ctx, px, py, &rx, &ry);
            // Both arms take the depth of the point, so the mark faces the viewer. Its equal arms
            // look the same after a quarter turn, so a rotated page needs no special case.
            const float d = h * rasterScale(s), depth[2] = {Z / W, Z / W};
            const float hx[2] = {rx - d, rx + d}, hy[2] = {ry, ry};
            const float vx[2] = {rx, rx}, vy[2] = {ry - d, ry + d};
            line3d(ctx, hx, hy, colours[i], depth, s.deviceCode);
            line3d(ctx, vx, vy, colours[i], depth, s.deviceCode);
            continue;
        }
        if (ctx->colour.currentColour != colours[i]) setColourDispatch(ctx, colours[i]);
        // bufferMove and bufferDraw are given points with the origin shift already in them, unlike
        // the penMove and penDraw calls of polygonOutline3d.
        px += static_cast<float>(s.originShiftX);
        py += static_cast<float>(s.originShiftY);
        bufferMove(ctx, px - h, py);
        bufferDraw(ctx, px + h, py);
        bufferMove(ctx, px, py - h);
        bufferDraw(ctx, px, py + h);
    }
}

void plotTriangle2dShaded(PlotContext* ctx, const float x[3], const float y[3],
                          const int colours[3]) {
    int xi[3], yi[3];
    for (int k = 0; k < 3; ++k) {
        float rx, ry;
        toRaster(ctx, x[k], y[k], &rx, &ry);
        // The flat triangle has no depth and goes out in whole pixels; each corner is rounded by
        // itself after scaling.
        xi[k] = deviceRound(rx);
        yi[k] = deviceRound(ry);
    }
    shadedTriangle2d(ctx, xi, yi, colours, ctx->session.deviceCode);
}

void plotTriangle3dShaded(PlotContext* ctx, const float x[3], const float y[3],
                          const int colours[3]) {
    float rx[3], ry[3], r[3], g[3], b[3];
    // Depth 0 is the front end of the range that setViewMatrix3d produces, the value of a point at
    // the near distance in a perspective view.
    const float depth[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        toRaster(ctx, x[k], y[k], &rx[k], &ry[k]);
        colourToRgb(ctx, colours[k], &r[k], &g[k], &b[k]);
    }
    shadedTriangle3d(ctx, rx, ry, depth, r, g, b, ctx->session.deviceCode);
}

} // namespace kalvot
