#include "draw/clipping.h"

#include "devices/device_dispatch.h"
#include "draw/segment_geometry.h"
#include "draw/shielding.h"
#include "kernel/plot_context.h"

#include <cmath>

namespace kalvot {

namespace {

constexpr float edgeTolerance = 0.001f;
constexpr int inside = 2;

// A coordinate that is not a number lies outside (below) every bound.
int regionCode(float v, int low, int high) {
    if (!(v >= static_cast<float>(low) - edgeTolerance)) return 1;
    if (v > static_cast<float>(high) + edgeTolerance) return 3;
    return inside;
}

struct Segment {
    float x1, y1, x2, y2;
};

// Cohen-Sutherland against clipWindow: false when nothing of the segment is left. In exact
// arithmetic every end moves at most twice; the bound on the rounds keeps a segment whose
// rounded cut points keep falling outside from going round for ever.
bool clipToRectangle(const int window[4], Segment& s, bool* moveNeeded) {
    constexpr int maxRounds = 8;
    for (int round = 0;; ++round) {
        int ax, ay, bx, by;
        const int outA =
            clipRegionCode(s.x1, s.y1, &ax, &ay, window[0], window[1], window[2], window[3]);
        const int outB =
            clipRegionCode(s.x2, s.y2, &bx, &by, window[0], window[1], window[2], window[3]);
        if (outA == 0 && outB == 0) return true;
        if ((ax == bx && ax != inside) || (ay == by && ay != inside)) return false;
        if (round == maxRounds) return false;
        const bool first = outA != 0;
        if (first) *moveNeeded = true;
        float& x = first ? s.x1 : s.x2;
        float& y = first ? s.y1 : s.y2;
        const int codeX = first ? ax : bx;
        const int codeY = first ? ay : by;
        if (codeX != inside) {
            const float bound = static_cast<float>(codeX == 1 ? window[0] : window[2]);
            y = yAtX(s.x1, s.y1, s.x2, s.y2, bound);
            x = bound;
        } else {
            const float bound = static_cast<float>(codeY == 1 ? window[1] : window[3]);
            x = xAtY(s.x1, s.y1, s.x2, s.y2, bound);
            y = bound;
        }
    }
}

double length(float x, float y) {
    return std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
}

// Halves the piece between the inside end and the outside end (relative to the centre) until
// its midpoint lies within 0.1 of the circle, at most 20 times; the last midpoint. (A midpoint
// exactly on the circle ends the halving, so which end it would replace does not matter.)
void bisectToCircle(float r, float inX, float inY, float outX, float outY, float* x, float* y) {
    float mx = 0.0f, my = 0.0f;
    for (int round = 0; round < 20; ++round) {
        mx = (inX + outX) / 2.0f;
        my = (inY + outY) / 2.0f;
        const double m = length(mx, my);
        if (std::fabs(m - r) < 0.1) break;
        if (m >= r) {
            outX = mx;
            outY = my;
        } else {
            inX = mx;
            inY = my;
        }
    }
    *x = mx;
    *y = my;
}

// Clips to the circle of round maps and polar systems: false when nothing is left.
bool clipToCircle(const PlotContext* ctx, Segment& s, bool* moveNeeded) {
    const MapState& m = ctx->map;
    const float cx = m.clipCircleCentreX, cy = m.clipCircleCentreY, r = m.clipCircleRadius;
    const float ax = s.x1 - cx, ay = s.y1 - cy, bx = s.x2 - cx, by = s.y2 - cy;
    const bool inA = length(ax, ay) <= r;
    const bool inB = length(bx, by) <= r;
    float x, y;
    if (inA && inB) return true;
    if (inB) {
        bisectToCircle(r, bx, by, ax, ay, &x, &y);
        s.x1 = cx + x;
        s.y1 = cy + y;
        *moveNeeded = true;
        return true;
    }
    if (inA) {
        bisectToCircle(r, ax, ay, bx, by, &x, &y);
        s.x2 = cx + x;
        s.y2 = cy + y;
        return true;
    }
    // Both ends outside: on round azimuthal maps such a chord is dropped unless a hatch fill
    // draws it.
    if (m.projectionCode >= 30 && m.projectionCode <= 39 && ctx->axisSystem.mapCircularArea == 1 &&
        m.hatchInProgress == 0)
        return false;
    if (std::fabs(s.x1 - s.x2) + std::fabs(s.y1 - s.y2) < 0.1f) return false;
    float xs[2], ys[2];
    if (segmentEllipseCuts(r, r, ax, ay, bx, by, xs, ys) != 2) return false;
    const float loX = std::fmin(ax, bx), hiX = std::fmax(ax, bx);
    const float loY = std::fmin(ay, by), hiY = std::fmax(ay, by);
    for (int i = 0; i < 2; ++i)
        if (xs[i] < loX || xs[i] > hiX || ys[i] < loY || ys[i] > hiY) return false;
    s = {cx + xs[0], cy + ys[0], cx + xs[1], cy + ys[1]};
    *moveNeeded = true;
    return true;
}

} // namespace

bool cutSegmentToRectangle(const int window[4], float* x1, float* y1, float* x2, float* y2,
                           bool* startCut) {
    Segment s{*x1, *y1, *x2, *y2};
    *startCut = false;
    if (std::isnan(s.x1 + s.y1 + s.x2 + s.y2) || !clipToRectangle(window, s, startCut))
        return false;
    *x1 = s.x1;
    *y1 = s.y1;
    *x2 = s.x2;
    *y2 = s.y2;
    return true;
}

int clipRegionCode(float x, float y, int* codeX, int* codeY, int x1, int y1, int x2, int y2) {
    *codeX = regionCode(x, x1, x2);
    *codeY = regionCode(y, y1, y2);
    return (*codeX != inside) + (*codeY != inside);
}

int outsideClipWindow(const PlotContext* ctx, float x, float y) {
    if (ctx->map.circularClipOn != 0) {
        const MapState& m = ctx->map;
        return !(length(x - m.clipCircleCentreX, y - m.clipCircleCentreY) <= m.clipCircleRadius);
    }
    const int* w = ctx->session.clipWindow;
    return regionCode(x, w[0], w[2]) != inside || regionCode(y, w[1], w[3]) != inside;
}

void drawVisibleSegment(PlotContext* ctx, float x1, float y1, float x2, float y2) {
    if (ctx->pen.hiddenLineMode == 1) {
        hiddenLineSegment(ctx, x1, y1, 3);
        hiddenLineSegment(ctx, x2, y2, 2);
    } else if (ctx->shield.shieldRegionCount == 0) {
        moveDrawDispatch(ctx, x2, y2, 2);
    } else {
        blankSegment(ctx, x1, y1, x2, y2);
    }
}

void clipSegment(PlotContext* ctx, float x1, float y1, float x2, float y2) {
    // A segment with an end that is not a number (or two infinite coordinates) has no place
    // on the page. The device pen then stands where the last drawn segment ended, so a
    // segment that leaves such a point starts with a move to its end: the next segment goes
    // on from there, and the point leaves a gap.
    if (std::isnan(x1 + y1 + x2 + y2)) {
        if (std::isnan(x1 + y1) && !std::isnan(x2 + y2) && outsideClipWindow(ctx, x2, y2) == 0)
            moveDrawDispatch(ctx, x2, y2, 3);
        return;
    }
    Segment s{x1, y1, x2, y2};
    bool moveNeeded = false;
    const bool kept = ctx->map.circularClipOn == 1
                          ? clipToCircle(ctx, s, &moveNeeded)
                          : clipToRectangle(ctx->session.clipWindow, s, &moveNeeded);
    if (!kept) return;
    if (moveNeeded) moveDrawDispatch(ctx, s.x1, s.y1, 3);
    drawVisibleSegment(ctx, s.x1, s.y1, s.x2, s.y2);
}

int segmentEllipseCuts(float a, float b, float x1, float y1, float x2, float y2, float xs[2],
                       float ys[2]) {
    const double a2 = static_cast<double>(a) * a;
    const double b2 = static_cast<double>(b) * b;
    if (std::fabs(x1 - x2) >= 0.1f) {
        const float m = (y2 - y1) / (x2 - x1);
        const float c = y1 - m * x1;
        const double d = a2 * m * m + b2;
        const double p = a2 * m * c / d;
        const double q = (a2 * c * c - a2 * b2) / d;
        const double s = p * p - q;
        if (s < 0.0) return 0;
        const double root = std::sqrt(s);
        xs[0] = static_cast<float>(-p + root);
        xs[1] = static_cast<float>(-p - root);
        ys[0] = m * xs[0] + c;
        ys[1] = m * xs[1] + c;
        return s > 0.0 ? 2 : 1;
    }
    const double s = (1.0 - static_cast<double>(x1) * x1 / a2) * b2;
    if (s < 0.0) return 0;
    const auto root = static_cast<float>(std::sqrt(s));
    xs[0] = xs[1] = x1;
    ys[0] = root;
    ys[1] = -root;
    return s > 0.0 ? 2 : 1;
}

} // namespace kalvot
