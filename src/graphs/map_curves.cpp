// curvmp: curves in longitude and latitude on a map axis system; the pieces between their
// points, interpolated along the projection and clipped at the clip colatitude; and the point
// classifiers of map images.
#include "graphs/map_curves.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "draw/symbols.h"
#include "graphs/axis_clipping.h"
#include "graphs/axis_hooks.h"
#include "graphs/curves.h"
#include "graphs/map_projections.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

// The most steps of a degree into which one piece is cut: longer than any piece within a map
// range (about 1,140 degrees from corner to corner of the widest).
constexpr double mostDegreeSteps = 1200.0;
// Great circles are cut into pieces of a hundredth of a radian.
constexpr double greatCircleStep = 0.01;

bool finitePoint(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// The plot point of azimuth a and colatitude c (radians) on an azimuthal map.
void azimuthalPoint(const PlotContext* ctx, float a, float c, float* px, float* py) {
    const AxisSystemState& ax = ctx->axisSystem;
    const float r = azimuthalRadius(ctx, c) * ax.yScale;
    *px = ax.cornerXf + r * std::cos(a);
    *py = ax.cornerYf - r * std::sin(a);
}

// The largest colatitude at which the projection's radius is finite enough to draw to.
float finiteColatitude(const PlotContext* ctx) {
    const float d2r = ctx->session.degreesToRadiansFactor;
    switch (ctx->map.projectionCode) {
    case GnomonicProjection:
        return 89.0f * d2r;
    case StereographicProjection:
        return 179.0f * d2r;
    default:
        return INFINITY;
    }
}

// The symbols of a map curve at every |symbolFrequency|-th point that has a place on the map,
// handed to the symbol layer in runs of plot points.
void drawMapSymbols(PlotContext* ctx, const float* xs, const float* ys, int n) {
    CurveState& c = ctx->curve;
    const int frequency = c.symbolFrequency;
    const long long every = std::llabs(static_cast<long long>(frequency));
    constexpr int run = 256;
    float px[run], py[run];
    int m = 0;
    c.symbolFrequency = frequency > 0 ? 1 : -1;
    for (long long i = 0; i < n; i += every) {
        if (!finitePoint(xs[i], ys[i])) continue;
        if (userToPlotWithProjection(ctx, xs[i], ys[i], &px[m], &py[m]) != 0) continue;
        if (++m == run) {
            drawCurveSymbols(ctx, px, py, m);
            m = 0;
        }
    }
    if (m > 0) drawCurveSymbols(ctx, px, py, m);
    c.symbolFrequency = frequency;
}

// One pass of a map curve's line: a point with a coordinate that is not a finite number lifts
// the pen, and the next finite point is moved to.
void drawMapCurveLine(PlotContext* ctx, const float* xs, const float* ys, int n) {
    bool lifted = true;
    for (int i = 0; i < n; ++i) {
        if (!finitePoint(xs[i], ys[i])) {
            lifted = true;
            continue;
        }
        if (lifted)
            mapMoveTo(ctx, xs[i], ys[i]);
        else
            drawMapCurvePiece(ctx, xs[i], ys[i]);
        lifted = false;
    }
}

// Steps of about a degree along the straight line in longitude and latitude.
void drawDegreeSteps(PlotContext* ctx, float lon0, float lat0, float lon, float lat) {
    const double dx = static_cast<double>(lon) - lon0, dy = static_cast<double>(lat) - lat0;
    const int m = truncateToInt(std::min(std::sqrt(dx * dx + dy * dy), mostDegreeSteps));
    for (int j = 1; j < m; ++j) {
        const double f = static_cast<double>(j) / m;
        drawMapSegment(ctx, static_cast<float>(lon0 + f * dx), static_cast<float>(lat0 + f * dy));
    }
    drawMapSegment(ctx, lon, lat);
}

// The great circle through the two points in pieces of a hundredth of a radian; a straight
// piece where the circle is too short to cut or not defined: between antipodes, up to the
// rounding of their angles.
void drawGreatCircle(PlotContext* ctx, float lon0, float lat0, float lon, float lat) {
    const double d2r = ctx->session.degreesToRadiansFactor;
    const double l0 = lon0 * d2r, p0 = lat0 * d2r, l1 = lon * d2r, p1 = lat * d2r;
    const double sl = std::sin((l0 - l1) / 2.0), sp = std::sin((p0 - p1) / 2.0);
    const double h = std::clamp(std::cos(p0) * std::cos(p1) * sl * sl + sp * sp, 0.0, 1.0);
    const double d = 2.0 * std::asin(std::sqrt(h));
    const int m = truncateToInt(d / greatCircleStep);
    const double sinD = std::sin(d);
    if (m > 2 && std::fabs(sinD) > 1e-6) {
        double previous = lon0;
        for (int j = 1; j <= m - 2; ++j) {
            const double f = static_cast<double>(j) / (m - 1);
            const double a = std::sin((1.0 - f) * d) / sinD, b = std::sin(f * d) / sinD;
            const double x = a * std::cos(p0) * std::cos(l0) + b * std::cos(p1) * std::cos(l1);
            const double y = a * std::cos(p0) * std::sin(l0) + b * std::cos(p1) * std::sin(l1);
            const double z = a * std::sin(p0) + b * std::sin(p1);
            double lonj = std::atan2(y, x) / d2r;
            // The longitude continues from the last point, not across the date line.
            lonj += 360.0 * std::round((previous - lonj) / 360.0);
            previous = lonj;
            const double latj = std::atan2(z, std::sqrt(x * x + y * y)) / d2r;
            drawMapSegment(ctx, static_cast<float>(lonj), static_cast<float>(latj));
        }
    }
    drawMapSegment(ctx, lon, lat);
}

} // namespace

int clipToLatitudeLimit(const PlotContext* ctx, float* c1, float* c2) {
    const MapState& m = ctx->map;
    float limit = finiteColatitude(ctx);
    if (m.clipLatitudeOff != 1) limit = std::min(limit, m.clipColatitude);
    const bool beyond1 = !(*c1 <= limit), beyond2 = !(*c2 <= limit);
    if (beyond1 && beyond2) return -1;
    if (!beyond1 && !beyond2) return 0;
    if (beyond1)
        *c1 = limit;
    else
        *c2 = limit;
    return 1;
}

void mapMoveTo(PlotContext* ctx, float lon, float lat) {
    MapState& m = ctx->map;
    m.lastMapLon = lon;
    m.lastMapLat = lat;
    float px = 0.0f, py = 0.0f;
    if (isAzimuthal(m.projectionCode) && ctx->axisSystem.axisSystemKind == 2) {
        float a = lon, c = lat;
        rotateToMapPole(ctx, &a, &c);
        float same = c;
        if (clipToLatitudeLimit(ctx, &c, &same) != 0) return; // drawn to from the limit
        azimuthalPoint(ctx, a, c, &px, &py);
    } else if (userToPlotWithProjection(ctx, lon, lat, &px, &py) != 0) {
        return;
    }
    penMove(ctx, px, py);
}

void drawMapSegment(PlotContext* ctx, float lon, float lat) {
    MapState& m = ctx->map;
    float px = 0.0f, py = 0.0f;
    if (!isAzimuthal(m.projectionCode) || ctx->axisSystem.axisSystemKind != 2) {
        if (userToPlotWithProjection(ctx, lon, lat, &px, &py) == 0) penDraw(ctx, px, py);
        return;
    }
    float a1 = m.lastMapLon, c1 = m.lastMapLat, a2 = lon, c2 = lat;
    rotateToMapPole(ctx, &a1, &c1);
    rotateToMapPole(ctx, &a2, &c2);
    m.lastMapLon = lon;
    m.lastMapLat = lat;
    const int clipped = clipToLatitudeLimit(ctx, &c1, &c2);
    if (clipped == -1) return;
    if (clipped == 1) {
        azimuthalPoint(ctx, a1, c1, &px, &py);
        penMove(ctx, px, py);
    }
    azimuthalPoint(ctx, a2, c2, &px, &py);
    penDraw(ctx, px, py);
}

void drawMapCurvePiece(PlotContext* ctx, float lon, float lat) {
    MapState& m = ctx->map;
    const float lon0 = m.lastMapLon, lat0 = m.lastMapLat;
    const int mode = m.mapCurveInterpolation;
    if ((m.projectionCode == CylindricalProjection && mode != 2) || mode == 0)
        drawMapSegment(ctx, lon, lat);
    else if (mode == 1)
        drawDegreeSteps(ctx, lon0, lat0, lon, lat);
    else if (mode == 2)
        drawGreatCircle(ctx, lon0, lat0, lon, lat);
    m.lastMapLon = lon;
    m.lastMapLat = lat;
}

int classifyPointsInRect(const float* xs, const float* ys, int n, float x1, float x2, float y1,
                         float y2) {
    if (n < 1) return -1;
    bool inside = true, left = true, right = true, below = true, above = true;
    for (int i = 0; i < n; ++i) {
        const float x = xs[i], y = ys[i];
        inside = inside && x >= x1 && x <= x2 && y >= y1 && y <= y2;
        left = left && x < x1;
        right = right && x > x2;
        below = below && y < y1;
        above = above && y > y2;
    }
    if (inside) return 0;
    return left || right || below || above ? 1 : -1;
}

int classifyByClipLatitude(PlotContext* ctx, const float* lons, const float* lats, int n) {
    if (n < 1) return 2;
    const float clip = ctx->map.clipColatitude;
    int within = 0, beyond = 0;
    for (int i = 0; i < n; ++i) {
        float a = lons[i], c = lats[i];
        rotateToMapPole(ctx, &a, &c);
        if (c <= clip)
            ++within;
        else if (c > clip)
            ++beyond;
    }
    if (within == n) return 0;
    if (beyond == n) return 1;
    return 2;
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void curvmp(const float* xs, const float* ys, int n) {
    PlotContext* ctx = enterRoutine(2, 3, "curvmp");
    if (ctx == nullptr) return;
    CurveState& c = ctx->curve;
    c.curveFilled = 0;
    if (n < 1) {
        warnInt(ctx, 2, n);
        return;
    }
    if (checkArrays(ctx, n, {xs, ys}) != 0) return;
    if (checkLogScaleXY(ctx, xs, ys, n) != 0) return;

    drawInCurveFrame(
        ctx, xs, ys, n, [] {},
        [&] {
            if (c.symbolFrequency != 0) drawMapSymbols(ctx, xs, ys, n);
            if (c.symbolFrequency >= 0) {
                if (ctx->map.curveMode != 0) warn(ctx, 14); // drawn as lines all the same
                drawCurvePasses(ctx, [&] { drawMapCurveLine(ctx, xs, ys, n); });
            }
        });
}

} // extern "C"
