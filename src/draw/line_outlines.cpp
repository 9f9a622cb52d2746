#include "draw/line_outlines.h"

#include "devices/device_dispatch.h"
#include "draw/clipping.h"
#include "draw/pen_layer.h"
#include "draw/segment_geometry.h"
#include "kernel/plot_context.h"

#include <cmath>

namespace kalvot {

namespace {

constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.28319f;

struct Point {
    float x, y;
};

// The direction of a segment, y upwards.
struct Direction {
    float angle, sin, cos;
};

Direction directionOf(Point from, Point to) {
    const float a = guardedAtan2(from.y - to.y, to.x - from.x);
    return {a, std::sin(a), std::cos(a)};
}

// p moved along the direction by e and h to its left (plot y grows downwards).
Point offset(Point p, const Direction& d, float h, float e) {
    return {p.x + e * d.cos - h * d.sin, p.y - e * d.sin - h * d.cos};
}

// The pieces of one outline, each drawn through the clipping from the last point.
struct Tracer {
    PlotContext* ctx;
    Point at{};

    void moveTo(Point p) {
        if (outsideClipWindow(ctx, p.x, p.y) == 0) moveDrawDispatch(ctx, p.x, p.y, 3);
        at = p;
    }
    void lineTo(Point p) {
        clipSegment(ctx, at.x, at.y, p.x, p.y);
        at = p;
    }
    void capArc(Point centre, float r, float angle) {
        roundCapPoints(ctx, centre.x, centre.y, r, angle, &at.x, &at.y);
    }
};

// The corner of an outline at a vertex: a miter (one point) or a cut (two points).
struct Join {
    int count;
    Point points[2];
};

// The join between the segment from `before` to `end` and the one from `start` to `after`
// (end and start are the vertex; they differ only where a closed path meets itself).
Join joinAt(const PlotContext* ctx, Point before, Point end, Point start, Point after, float h) {
    const PenState& p = ctx->pen;
    const Direction a = directionOf(before, end);
    const Direction b = directionOf(start, after);
    const Point endOfFirst = offset(end, a, h, 0.0f);
    const Point startOfNext = offset(start, b, h, 0.0f);
    if (p.lineJoin == 0) {
        float corner = (pi - a.angle) + b.angle;
        if (corner < 0.0f)
            corner += twoPi;
        else if (corner > twoPi)
            corner -= twoPi;
        const float half = corner <= pi ? corner / 2.0f : pi - corner / 2.0f;
        const auto width = static_cast<float>(p.lineWidth);
        const float miter = half == 0.0f ? width : width / std::sin(half);
        if (miter <= width * p.miterLimit) {
            const Point first = offset(before, a, h, 0.0f);
            const Point last = offset(after, b, h, 0.0f);
            const float xa[2] = {first.x, endOfFirst.x}, ya[2] = {first.y, endOfFirst.y};
            const float xb[2] = {startOfNext.x, last.x}, yb[2] = {startOfNext.y, last.y};
            Join j{1, {}};
            if (segmentIntersection(xa, ya, xb, yb, &j.points[0].x, &j.points[0].y) == 0)
                j.points[0] = startOfNext;
            return j;
        }
    }
    return {2, {endOfFirst, startOfNext}};
}

void drawJoin(Tracer& t, const Join& j) {
    for (int i = 0; i < j.count; ++i) t.lineTo(j.points[i]);
}

// The points of the pen buffer in the order of one pass.
struct Pass {
    const float* x;
    const float* y;
    int last; // index of the last point
    bool forward;

    Point operator[](int k) const {
        const int i = forward ? k : last - k;
        return {x[i], y[i]};
    }
};

// One side of an open path: from the first point of the pass (extended back by e) along the
// offset segments to the last point (extended by e) and its cap. The backward pass begins
// with the end line of the path. Returns the start of the pass.
Point openPass(Tracer& t, const Pass& q, float h, float e, bool roundCaps) {
    const int m = q.last;
    const Point start = offset(q[0], directionOf(q[0], q[1]), h, -e);
    if (q.forward) {
        t.moveTo(start);
    } else {
        if (outsideClipWindow(t.ctx, start.x, start.y) == 0)
            moveDrawDispatch(t.ctx, start.x, start.y, 2);
        t.at = start;
    }
    for (int k = 1; k < m; ++k) drawJoin(t, joinAt(t.ctx, q[k - 1], q[k], q[k], q[k + 1], h));
    const Direction d = directionOf(q[m - 1], q[m]);
    t.lineTo(offset(q[m], d, h, e));
    if (roundCaps) t.capArc(q[m], h, d.angle);
    return start;
}

// One side of a closed path: from the join where the path meets itself round to it again.
void closedPass(Tracer& t, const Pass& q, float h) {
    const int m = q.last;
    const Join first = joinAt(t.ctx, q[m - 1], q[m], q[0], q[1], h);
    t.moveTo(first.points[0]);
    if (first.count == 2) t.lineTo(first.points[1]);
    for (int k = 1; k < m; ++k) drawJoin(t, joinAt(t.ctx, q[k - 1], q[k], q[k], q[k + 1], h));
    t.lineTo(first.points[0]);
}

// The outline of a single segment: its two sides joined by the caps.
void segmentOutline(Tracer& t, Point p0, Point p1, float h, float e, bool roundCaps) {
    const Direction d = directionOf(p0, p1);
    const Point a = offset(p0, d, h, -e);
    t.moveTo(a);
    t.lineTo(offset(p1, d, h, e));
    if (roundCaps) t.capArc(p1, h, d.angle);
    t.lineTo(offset(p1, d, -h, e));
    t.lineTo(offset(p0, d, -h, -e));
    if (roundCaps) t.capArc(p0, h, directionOf(p1, p0).angle);
    t.lineTo(a);
}

} // namespace

namespace {

// The outlines of the polyline x, y of n points (at least 2).
void outlinePath(PlotContext* ctx, const float* x, const float* y, int n, int pageWidth) {
    const PenState& p = ctx->pen;
    const float scale = ctx->session.plotScale;
    const bool roundCaps = p.lineCap == 1;
    const int outlines = (pageWidth + 1) / 3;
    const int m = n - 1;
    const bool closed = std::fabs(x[0] - x[m]) < 0.5f && std::fabs(y[0] - y[m]) < 0.5f;
    Tracer t{ctx};
    for (int j = 1; j <= outlines; ++j) {
        // Outlines lie 1.5 page units apart; the outermost has the full width.
        const float h = j == outlines ? static_cast<float>(pageWidth) / 2.0f / scale
                                      : 1.5f * static_cast<float>(j) / scale;
        const float e = p.lineCap == 2 ? h : 0.0f;
        if (n == 2) {
            segmentOutline(t, {x[0], y[0]}, {x[1], y[1]}, h, e, roundCaps);
            continue;
        }
        const Pass forward{x, y, m, true};
        const Pass backward{x, y, m, false};
        if (closed) {
            closedPass(t, forward, h);
            closedPass(t, backward, h);
        } else {
            const Point start = openPass(t, forward, h, e, roundCaps);
            openPass(t, backward, h, e, roundCaps);
            t.lineTo(start);
        }
    }
}

} // namespace

void drawLineOutlines(PlotContext* ctx, int n, int pageWidth) {
    if (n < 2) return;
    const float* x = ctx->pen.penBufferX;
    const float* y = ctx->pen.penBufferY;
    int window[4];
    widenedClipWindow(ctx, window);
    bool inside = true;
    for (int i = 0; i < n && inside; ++i) inside = withinWindow(window, x[i], y[i]);
    if (inside) {
        outlinePath(ctx, x, y, n, pageWidth);
        return;
    }
    // Offsets of a few plot units are lost in single precision at points far off the page
    // (and the sides of the line would collapse onto its centre), so the centre line is first
    // cut to the widened clip area and each piece of it gets outlines of its own.
    float px[penBufferSize], py[penBufferSize];
    int count = 0;
    auto endPiece = [&] {
        if (count >= 2) outlinePath(ctx, px, py, count, pageWidth);
        count = 0;
    };
    for (int i = 1; i < n; ++i) {
        float x1 = x[i - 1], y1 = y[i - 1], x2 = x[i], y2 = y[i];
        bool startCut;
        if (!cutSegmentToRectangle(window, &x1, &y1, &x2, &y2, &startCut)) {
            endPiece();
            continue;
        }
        if (startCut) endPiece();
        if (count == 0) {
            px[0] = x1;
            py[0] = y1;
            count = 1;
        }
        px[count] = x2;
        py[count] = y2;
        ++count;
        if (x2 != x[i] || y2 != y[i]) endPiece();
    }
    endPiece();
}

void widenedClipWindow(const PlotContext* ctx, int window[4]) {
    const int* w = ctx->session.clipWindow;
    double low[2] = {static_cast<double>(w[0]), static_cast<double>(w[1])};
    double high[2] = {static_cast<double>(w[2]), static_cast<double>(w[3])};
    const MapState& map = ctx->map;
    if (map.circularClipOn != 0) {
        const double centre[2] = {map.clipCircleCentreX, map.clipCircleCentreY};
        for (int k = 0; k < 2; ++k) {
            low[k] = std::fmin(low[k], centre[k] - map.clipCircleRadius);
            high[k] = std::fmax(high[k], centre[k] + map.clipCircleRadius);
        }
    }
    const double margin = std::fabs(static_cast<double>(ctx->pen.lineWidth)) + 1000.0;
    constexpr double limit = 1e9;
    for (int k = 0; k < 2; ++k) {
        window[k] = static_cast<int>(std::fmax(low[k] - margin, -limit));
        window[k + 2] = static_cast<int>(std::fmin(high[k] + margin, limit));
    }
}

bool withinWindow(const int window[4], float x, float y) {
    return x >= static_cast<float>(window[0]) && x <= static_cast<float>(window[2]) &&
           y >= static_cast<float>(window[1]) && y <= static_cast<float>(window[3]);
}

void roundCapPoints(PlotContext* ctx, float cx, float cy, float r, float angle, float* x,
                    float* y) {
    const auto m = static_cast<int>(r * pi / 2.5f);
    if (m < 3) return;
    const float step = pi / static_cast<float>(m + 1);
    for (int i = 1; i <= m; ++i) {
        const float t = angle + pi / 2.0f - static_cast<float>(i) * step;
        const float qx = cx + r * std::cos(t);
        const float qy = cy - r * std::sin(t);
        clipSegment(ctx, *x, *y, qx, qy);
        *x = qx;
        *y = qy;
    }
}

} // namespace kalvot
