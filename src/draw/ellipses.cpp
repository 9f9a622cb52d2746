/*
 * Turns an elliptic arc into a polygon of at most a few more than 1000 steps, which the pen
 * outlines and the area fill shades. Points are first collected relative to the centre, then
 * rotated, and only then shifted to the page position. The dash count and the current colour in
 * the context are changed along the way and put back at the end, even when the point buffer cannot
 * be allocated.
 */
#include "draw/ellipses.h"

#include "devices/device_dispatch.h"
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "draw/shielding.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

constexpr int maxArcSteps = 1000;
// The loop adds up to n + 1 points, then come the end, the centre and the closing point: n + 4 in
// all. With n at least 5 this fits the capacity of 2n.
constexpr int minArcSteps = 5;

// The points of an arc, with room for the steps, the end and the centre of a sector.
class ArcPoints {
public:
    // One block holds both coordinates: 2 * steps x values, then as many y values.
    explicit ArcPoints(int steps)
        : capacity_(2 * steps), block_(static_cast<float*>(rtl::allocateZeroed(
                                    4 * static_cast<size_t>(steps), sizeof(float)))) {}
    ~ArcPoints() { std::free(block_); }
    ArcPoints(const ArcPoints&) = delete;
    ArcPoints& operator=(const ArcPoints&) = delete;

    bool allocated() const { return block_ != nullptr; }
    float* x() { return block_; }
    float* y() { return block_ + capacity_; }
    int count() const { return count_; }
    void add(double px, double py) {
        if (count_ == capacity_) return;
        x()[count_] = static_cast<float>(px);
        y()[count_] = static_cast<float>(py);
        ++count_;
    }

private:
    int capacity_;
    float* block_;
    int count_ = 0;
};

// The point of the arc at angle t. An ellipse of a partial arc takes the point at the polar
// angle t; circles and arcs of a whole turn the parametric point.
void addArcPoint(ArcPoints& points, double t, int r1, int r2, bool polar) {
    const double c = std::cos(t), s = std::sin(t);
    if (polar) {
        // Solves the ellipse equation for the distance at angle t. For radii 100 and 50 at 45
        // degrees rho is 63.2, giving (44.7, -44.7); the parametric point (70.7, -35.4) would lie
        // at only 26.6 degrees. The y is negated because page y grows downwards.
        const double rho = 1.0 / std::sqrt(s * s / (static_cast<double>(r2) * r2) +
                                           c * c / (static_cast<double>(r1) * r1));
        points.add(rho * c, -rho * s);
    } else {
        points.add(r1 * c, -r2 * s);
    }
}

} // namespace

void drawEllipseArc(PlotContext* ctx, int xc, int yc, int r1, int r2, float startAngle,
                    float endAngle, float rotation, int keepDashes, int closeSector) {
    if (checkRange(ctx, r1, 1, 0) != 0 || checkRange(ctx, r2, 1, 0) != 0) return;
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(rotation)) {
        warn(ctx, 2);
        return;
    }
    const float toRadians = ctx->session.degreesToRadiansFactor;
    const float a = normaliseShieldAngle(startAngle * toRadians);
    float b = normaliseShieldAngle(endAngle * toRadians);
    // Equal angles thus give a whole turn.
    if (a >= b) b += 6.283185005187988f;
    const float span = b - a;

    CurveState& c = ctx->curve;
    const int keptColour = ctx->colour.currentColour;
    const int keptDashCount = c.dashCount;
    if (keepDashes == 0) c.dashCount = 1;
    const float steps = static_cast<float>(std::max(r1, r2)) * span / c.arcStep;
    // The limit is tested in float, before the cast, so a huge quotient cannot overflow int. An
    // arc shorter than one arcStep gives 0 and draws nothing.
    int n = steps >= static_cast<float>(maxArcSteps) ? maxArcSteps
            : steps >= 0.0f                          ? static_cast<int>(steps)
                                                     : 0;
    if (n != 0) {
        n = std::max(n, minArcSteps);
        ArcPoints points(n);
        if (!points.allocated()) {
            warn(ctx, 53);
        } else {
            const float step = span / static_cast<float>(n);
            const bool polar = r1 != r2 && span <= 6.28f;
            for (double t = a; t <= b; t += step) addArcPoint(points, t, r1, r2, polar);
            // Rounding may stop the loop short of b, so the exact end is added, possibly as a
            // duplicate.
            addArcPoint(points, b, r1, r2, polar);
            // The 6.28 limit lies just below a whole turn, so full ellipses get no line to the
            // centre.
            if (span < 6.28f && (closeSector == 1 || c.shadingType != 0)) {
                points.add(0.0, 0.0);
                points.add(points.x()[0], points.y()[0]);
            }
            float* x = points.x();
            float* y = points.y();
            const int count = points.count();
            if (std::fabs(rotation) > 0.001f) {
                const float turn = rotation * toRadians;
                rotatePoints(x, y, count, -std::sin(turn), std::cos(turn));
            }
            for (int i = 0; i < count; ++i) {
                x[i] += static_cast<float>(xc);
                y[i] += static_cast<float>(yc);
            }
            if (c.areaOutline == 1) {
                penMove(ctx, x[0], y[0]);
                for (int i = 1; i < count; ++i) penDraw(ctx, x[i], y[i]);
            }
            if (c.shadingType != 0) fillPolygon(ctx, x, y, count);
        }
    }
    c.dashCount = keptDashCount;
    if (ctx->colour.currentColour != keptColour) setColourDispatch(ctx, keptColour);
}

} // namespace kalvot
