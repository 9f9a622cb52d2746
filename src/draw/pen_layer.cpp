#include "draw/pen_layer.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "draw/clipping.h"
#include "draw/line_outlines.h"
#include "draw/segment_geometry.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvot {

namespace {

// A point as the buffer keeps it: projected onto the plane in space and mapped by the
// shielding layer's affine transform when those are on.
inline void placePoint(const PlotContext* ctx, float* x, float* y) {
    if (ctx->view3d.planeProjection == 1) [[unlikely]]
        projectPlanePoint(ctx, x, y);
    if (ctx->shield.affineTransformOn == 1) [[unlikely]]
        applyAffineTransform(ctx, x, y);
}

// A point with a coordinate that is not a number has no place on the page: no line goes to
// or from it.
inline bool nowhere(float x, float y) {
    return std::isnan(x) || std::isnan(y);
}

// The buffer's polyline ends at a point that is nowhere: what it holds is drawn, and the next
// point starts a new polyline.
void breakPolyline(PlotContext* ctx) {
    flushPolyline(ctx);
    ctx->pen.penPointCount = 0;
    ctx->pen.penKeptPoint = 0;
}

// Appends a placed point. A draw into the emptied buffer starts from the last point flushed;
// the full buffer is flushed and goes on from its last point.
inline void appendPoint(PlotContext* ctx, float x, float y) {
    PenState& p = ctx->pen;
    if (p.penPointCount == 0 && p.penKeptPoint == 1) p.penPointCount = 1;
    p.penBufferX[p.penPointCount] = x;
    p.penBufferY[p.penPointCount] = y;
    if (++p.penPointCount == penBufferSize) [[unlikely]] {
        flushPolyline(ctx);
        p.penPointCount = 1;
    }
}

// The dash colour of the dash that begins, when the pattern has dashes with colours.
void setDashColour(PlotContext* ctx) {
    const CurveState& c = ctx->curve;
    if (c.dashCount > 1 && c.dashAltCount > 0)
        setColourDispatch(ctx, ctx->pen.dashColours[ctx->pen.dashColourIndex - 1]);
}

// The next element of the dash pattern after one ran out at (x, y): a dash ends with a draw,
// a gap with a move (in the next dash's colour).
void endDashElement(PlotContext* ctx, float x, float y) {
    PenState& p = ctx->pen;
    const CurveState& c = ctx->curve;
    if (p.dashInGap == 0) {
        bufferDraw(ctx, x, y);
    } else {
        setDashColour(ctx);
        bufferMove(ctx, x, y);
    }
    if (++p.dashElement > c.dashCount) p.dashElement = 1;
    p.dashInGap = 1 - p.dashInGap;
    if (p.dashInGap == 1 && ++p.dashColourIndex > c.dashAltCount) p.dashColourIndex = 1;
}

// Runs the dash phase on over the length d without drawing (whole cycles of the dashes, gaps
// and dash colours skipped at once); a length that is not finite leaves it alone.
void skipDashes(PlotContext* ctx, double d) {
    if (!std::isfinite(d)) return;
    PenState& p = ctx->pen;
    const CurveState& c = ctx->curve;
    double period = 0.0;
    for (int i = 0; i < c.dashCount; ++i) period += p.dashPattern[i];
    if (period > 0.0) d = std::fmod(d, 2.0 * period * std::max(c.dashAltCount, 1));
    while (p.dashRemaining <= d) {
        d -= p.dashRemaining;
        if (++p.dashElement > c.dashCount) p.dashElement = 1;
        p.dashInGap = 1 - p.dashInGap;
        if (p.dashInGap == 1 && ++p.dashColourIndex > c.dashAltCount) p.dashColourIndex = 1;
        p.dashRemaining = static_cast<float>(p.dashPattern[p.dashElement - 1]);
    }
    p.dashRemaining -= static_cast<float>(d);
}

// The pen goes on from (x, y) after a stretch of dashes that was not drawn, in the colour of
// the dash it is in.
void resumeDashes(PlotContext* ctx, float x, float y) {
    if (ctx->pen.dashInGap == 0) setDashColour(ctx);
    bufferMove(ctx, x, y);
}

double distance(float x1, float y1, float x2, float y2) {
    return std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}

void restoreColour(PlotContext* ctx, int colour) {
    if (ctx->colour.currentColour != colour) setColourDispatch(ctx, colour);
}

// Draws the buffer's polyline: segments within the clip area straight on, from the first
// point outside it on through the clipping.
void drawCentreLine(PlotContext* ctx, int n) {
    const float* x = ctx->pen.penBufferX;
    const float* y = ctx->pen.penBufferY;
    int i = 1;
    if (outsideClipWindow(ctx, x[0], y[0]) == 0) {
        moveDrawDispatch(ctx, x[0], y[0], 3);
        for (; i < n; ++i) {
            if (outsideClipWindow(ctx, x[i], y[i]) != 0) break;
            drawVisibleSegment(ctx, x[i - 1], y[i - 1], x[i], y[i]);
        }
    }
    for (; i < n; ++i) clipSegment(ctx, x[i - 1], y[i - 1], x[i], y[i]);
}

// y of xmove and xdraw: measured from the bottom of the page when the program asked for it.
float absoluteY(const PlotContext* ctx, float y) {
    const SessionState& s = ctx->session;
    if (s.originAtBottom == 1 && s.pageCoordinatesMode != 1)
        return static_cast<float>(s.pageHeightUnits) - y;
    return y;
}

} // namespace

namespace {

void moveToPoint(PlotContext* ctx, float x, float y) {
    flushPolyline(ctx);
    placePoint(ctx, &x, &y);
    PenState& p = ctx->pen;
    if (nowhere(x, y)) [[unlikely]]
        return breakPolyline(ctx);
    p.penBufferX[0] = x;
    p.penBufferY[0] = y;
    p.penPointCount = 1;
}

void drawToPoint(PlotContext* ctx, float x, float y) {
    placePoint(ctx, &x, &y);
    if (nowhere(x, y)) [[unlikely]]
        return breakPolyline(ctx);
    PenState& p = ctx->pen;
    if (p.penPointCount == 0 && p.penKeptPoint == 1) p.penPointCount = 1;
    const int n = p.penPointCount;
    const float* bx = p.penBufferX;
    const float* by = p.penBufferY;
    if (n == 2 && bx[0] == bx[1] && by[0] == by[1])
        p.penPointCount = 1; // the dot of a move and one draw was not needed
    else if (n > 2 && bx[n - 1] == x && by[n - 1] == y)
        --p.penPointCount;
    appendPoint(ctx, x, y);
}

void planePointHomogeneous(const PlotContext* ctx, float x, float y, float* X, float* Y, float* W);

// The weight W of a plot point on the plane in space: the point lies in front of the eye from
// eyeCutW3d on.
double planeWeight(const PlotContext* ctx, float x, float y) {
    float X, Y, W;
    planePointHomogeneous(ctx, x, y, &X, &Y, &W);
    return W;
}

// A draw on the plane in space from the last point to (x, y) where one of the two lies at or
// behind the eye: the line is cut where W is twice eyeCutW3d (as polygons are, so that the cut
// point still projects after rounding) and its part in front of the eye drawn. False when the
// draw needs no cut.
bool drawCutAtEye(PlotContext* ctx, float x, float y) {
    PenState& p = ctx->pen;
    const bool kept = p.planePenKept == 1;
    const float x0 = p.planePenX, y0 = p.planePenY;
    p.planePenX = x;
    p.planePenY = y;
    p.planePenKept = nowhere(x, y) ? 0 : 1;
    if (!kept || p.planePenKept == 0) return false;
    const double w0 = planeWeight(ctx, x0, y0), w1 = planeWeight(ctx, x, y);
    const bool front0 = w0 >= eyeCutW3d, front1 = w1 >= eyeCutW3d;
    if (front0 == front1) return false;
    const double t = std::clamp((w0 - 2.0 * eyeCutW3d) / (w0 - w1), 0.0, 1.0);
    const auto cx = static_cast<float>(x0 + t * (static_cast<double>(x) - x0));
    const auto cy = static_cast<float>(y0 + t * (static_cast<double>(y) - y0));
    if (front0) {
        drawToPoint(ctx, cx, cy);
        breakPolyline(ctx);
    } else {
        moveToPoint(ctx, cx, cy);
        drawToPoint(ctx, x, y);
    }
    return true;
}

} // namespace

void bufferMove(PlotContext* ctx, float x, float y) {
    if (ctx->view3d.planeProjection == 1) [[unlikely]] {
        PenState& p = ctx->pen;
        p.planePenX = x;
        p.planePenY = y;
        p.planePenKept = nowhere(x, y) ? 0 : 1;
    }
    moveToPoint(ctx, x, y);
}

void bufferDraw(PlotContext* ctx, float x, float y) {
    if (ctx->view3d.planeProjection == 1 && drawCutAtEye(ctx, x, y)) [[unlikely]]
        return;
    drawToPoint(ctx, x, y);
}

void bufferPoint(PlotContext* ctx, float x, float y) {
    placePoint(ctx, &x, &y);
    if (nowhere(x, y)) [[unlikely]]
        return breakPolyline(ctx);
    appendPoint(ctx, x, y);
}

void flushPolyline(PlotContext* ctx) {
    PenState& p = ctx->pen;
    const int n = p.penPointCount;
    if (n == 0) return;
    SessionState& s = ctx->session;
    s.polylineFlushed = 1;
    drawCentreLine(ctx, n);
    if (p.lineWidth >= 2) {
        const auto pageWidth = truncateToInt(static_cast<float>(p.lineWidth) * s.plotScale + 0.5f);
        if (pageWidth >= 2) drawLineOutlines(ctx, n, pageWidth);
    }
    p.penBufferX[0] = p.penBufferX[n - 1];
    p.penBufferY[0] = p.penBufferY[n - 1];
    p.penPointCount = 0;
    p.penKeptPoint = 1;
    s.polylineFlushed = 0;
}

void penMove(PlotContext* ctx, float x, float y) {
    PenState& p = ctx->pen;
    p.penX = x + static_cast<float>(ctx->session.originShiftX);
    p.penY = y + static_cast<float>(ctx->session.originShiftY);
    if (nowhere(p.penX, p.penY)) [[unlikely]]
        return; // the next draw starts the line
    if (ctx->curve.curveOffset != 0.0f) {
        p.offsetMovePending = 1; // the offset path starts at the first draw
        return;
    }
    setDashColour(ctx);
    bufferMove(ctx, p.penX, p.penY);
}

void penDraw(PlotContext* ctx, float x, float y) {
    PenState& p = ctx->pen;
    const CurveState& c = ctx->curve;
    float tx = x + static_cast<float>(ctx->session.originShiftX);
    float ty = y + static_cast<float>(ctx->session.originShiftY);
    // A point that is nowhere leaves a gap: the pen stands nowhere, and the next draw is a move,
    // after which the dash phase goes on as after any move.
    if (nowhere(tx, ty)) [[unlikely]] {
        p.penX = tx;
        p.penY = ty;
        return;
    }
    if (nowhere(p.penX, p.penY)) [[unlikely]]
        return penMove(ctx, x, y);
    const float o = c.curveOffset;
    if (c.dashCount <= 1 && o == 0.0f) {
        p.penX = tx;
        p.penY = ty;
        bufferPoint(ctx, tx, ty);
        return;
    }
    float px = p.penX, py = p.penY;
    const float a = guardedAtan2(py - ty, tx - px); // y upwards
    const float s = std::sin(a), cs = std::cos(a);
    float length = ty == py ? std::fabs(tx - px) : std::fabs((py - ty) / s);
    // The offset pass runs o plot units left of the direction of drawing.
    const float ox = -s * o, oy = -cs * o;
    if (o != 0.0f) {
        tx += ox;
        ty += oy;
        px += ox;
        py += oy;
        if (p.offsetMovePending == 1) {
            setDashColour(ctx);
            bufferMove(ctx, px, py);
            p.offsetMovePending = 0;
        } else if (p.dashInGap == 0) {
            bufferDraw(ctx, px, py);
        } else {
            bufferMove(ctx, px, py);
        }
        if (c.dashCount <= 1) {
            bufferDraw(ctx, tx, ty);
            p.penX = tx - ox;
            p.penY = ty - oy;
            return;
        }
    }
    // Dashes are laid out only on the part of the line near the clip area: far off it they
    // would be too many, or make no progress in single precision, and there they are not seen.
    // The phase runs on over the parts left out. (Points that are projected or transformed
    // later may land anywhere and are dashed whole.)
    float endX = tx, endY = ty;
    double tail = 0.0;
    int window[4];
    widenedClipWindow(ctx, window);
    if (ctx->view3d.planeProjection != 1 && ctx->shield.affineTransformOn != 1 &&
        !std::isnan(px + py + tx + ty) &&
        !(withinWindow(window, px, py) && withinWindow(window, tx, ty))) {
        float ax = px, ay = py;
        bool startCut = false;
        if (!cutSegmentToRectangle(window, &ax, &ay, &endX, &endY, &startCut)) {
            skipDashes(ctx, distance(px, py, tx, ty));
            resumeDashes(ctx, tx, ty);
            p.penX = tx - ox;
            p.penY = ty - oy;
            return;
        }
        if (startCut) {
            skipDashes(ctx, distance(px, py, ax, ay));
            resumeDashes(ctx, ax, ay);
            px = ax;
            py = ay;
        }
        tail = distance(endX, endY, tx, ty);
        length = static_cast<float>(distance(px, py, endX, endY));
    }
    // The dash phase runs on across draws and moves.
    while (p.dashRemaining <= length) {
        const float step = p.dashRemaining;
        px += cs * step;
        py -= s * step;
        endDashElement(ctx, px, py);
        p.dashRemaining = static_cast<float>(p.dashPattern[p.dashElement - 1]);
        const float rest = length - step;
        if (!(rest < length)) {
            // A line too long for its dashes to make progress in single precision (or of
            // infinite length) is drawn to its end without further dashes.
            length = 0.0f;
            break;
        }
        length = rest;
    }
    if (p.dashInGap == 0)
        bufferDraw(ctx, endX, endY);
    else
        bufferMove(ctx, endX, endY);
    if (length > 0.0f) p.dashRemaining -= length; // (a NaN length leaves the phase alone)
    if (endX != tx || endY != ty) {
        skipDashes(ctx, tail);
        resumeDashes(ctx, tx, ty);
    }
    p.penX = tx - ox;
    p.penY = ty - oy;
}

void drawSegment(PlotContext* ctx, int x1, int y1, int x2, int y2) {
    const int colour = ctx->colour.currentColour;
    penMove(ctx, static_cast<float>(x1), static_cast<float>(y1));
    penDraw(ctx, static_cast<float>(x2), static_cast<float>(y2));
    restoreColour(ctx, colour);
}

void strokePolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    if (n <= 0) return;
    const int colour = ctx->colour.currentColour;
    penMove(ctx, x[0], y[0]);
    for (int i = 1; i < n; ++i) penDraw(ctx, x[i], y[i]);
    penDraw(ctx, x[0], y[0]);
    restoreColour(ctx, colour);
}

void resetDashPhase(PlotContext* ctx) {
    PenState& p = ctx->pen;
    p.dashInGap = 0;
    p.dashElement = 1;
    p.dashColourIndex = 1;
    p.dashRemaining = static_cast<float>(p.dashPattern[0]);
}

void applyAffineTransform(const PlotContext* ctx, float* x, float* y) {
    const float* m = ctx->shield.affineMatrix;
    const float ax = *x, ay = *y;
    *x = m[0] * ax + m[1] * ay + m[2];
    *y = m[3] * ax + m[4] * ay + m[5];
}

namespace {

// The homogeneous X, Y and W of a plot point (origin shift included) on the plane in space.
void planePointHomogeneous(const PlotContext* ctx, float x, float y, float* X, float* Y, float* W) {
    const View3dState& v = ctx->view3d;
    const SessionState& s = ctx->session;
    const int* length = ctx->axisSettings.axisLength;
    const float u =
        (x - static_cast<float>(ctx->axisSystem.cornerX) - static_cast<float>(s.originShiftX)) /
        static_cast<float>(length[0] - 1);
    const float w =
        (static_cast<float>(ctx->axisSystem.cornerY) + static_cast<float>(s.originShiftY) - y) /
        static_cast<float>(length[1] - 1);
    float q[4];
    for (int k = 0; k < 3; ++k) q[k] = v.planeOrigin[k] + u * v.planeAxisU[k] + w * v.planeAxisV[k];
    q[3] = 1.0f;
    auto row = [&](int r) {
        const float* m = v.viewMatrix + 4 * r;
        return m[0] * q[0] + m[1] * q[1] + m[2] * q[2] + m[3] * q[3];
    };
    *X = row(0);
    *Y = row(1);
    *W = row(3);
}

} // namespace

bool projectPlanePoint(const PlotContext* ctx, float* x, float* y) {
    const View3dState& v = ctx->view3d;
    const SessionState& s = ctx->session;
    float X, Y, W;
    planePointHomogeneous(ctx, *x, *y, &X, &Y, &W);
    if (!(W >= eyeCutW3d)) {
        *x = *y = std::numeric_limits<float>::quiet_NaN();
        return false;
    }
    *x = v.projectionScale * X / W + v.projectionCentreX + static_cast<float>(s.originShiftX);
    *y = -v.projectionScale * Y / W + v.projectionCentreY + static_cast<float>(s.originShiftY);
    return true;
}

int cutPlanePolygonAtEye(const PlotContext* ctx, const float* x, const float* y, int n, float* xo,
                         float* yo, int capacity) {
    // W is affine in the plot point on the plane, so the cut is a straight line on the plane.
    // It lies at twice the least W, so that a cut point still projects after rounding.
    auto beyondCut = [&](int i) {
        float X, Y, W;
        planePointHomogeneous(ctx, x[i], y[i], &X, &Y, &W);
        return static_cast<double>(W) - 2.0 * eyeCutW3d;
    };
    int count = 0;
    auto output = [&](float px, float py) {
        if (count >= capacity) return false;
        xo[count] = px;
        yo[count] = py;
        ++count;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const int prev = i == 0 ? n - 1 : i - 1;
        const double b = beyondCut(i), bp = beyondCut(prev);
        if (!(b >= 0.0) && !(bp >= 0.0)) continue;
        if ((b >= 0.0) != (bp >= 0.0)) {
            const double t = b / (b - bp);
            if (!output(static_cast<float>(x[i] + t * (x[prev] - x[i])),
                        static_cast<float>(y[i] + t * (y[prev] - y[i]))))
                return 0;
        }
        if (b >= 0.0 && !output(x[i], y[i])) return 0;
    }
    return count;
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void xmove(float x, float y) {
    PlotContext* ctx = enterRoutine(1, 3, "xmove");
    if (ctx != nullptr) bufferMove(ctx, x, absoluteY(ctx, y));
}

void xdraw(float x, float y) {
    PlotContext* ctx = enterRoutine(1, 3, "xdraw");
    if (ctx != nullptr) bufferPoint(ctx, x, absoluteY(ctx, y));
}

void line(int x1, int y1, int x2, int y2) {
    PlotContext* ctx = enterRoutine(1, 3, "line");
    if (ctx != nullptr) drawSegment(ctx, x1, flipPlotY(ctx, y1), x2, flipPlotY(ctx, y2));
}

} // extern "C"
