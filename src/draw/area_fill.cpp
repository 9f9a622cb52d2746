#include "draw/area_fill.h"

#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/hatching.h"
#include "draw/line_styles.h"
#include "draw/pen_layer.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kalvot {

namespace {

// The codes of the pattern numbers 0 to 17.
constexpr int patternCodes[18] = {0,     45150, 150450, 135150, 45450, 45151, 135210, 45451, 30140,
                                  45211, 151,   45310,  70470,  45311, 451,   45210,  100,   550};

constexpr int maxCrossings = 100;       // per scan line of a polygon
constexpr int maxGlyphCrossings = 20;   // per scan line of a glyph outline
constexpr int glyphOutlinePoints = 200; // the outline buffer of the filled fonts

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Block = std::unique_ptr<T[], FreeDeleter>;

template <typename T> Block<T> allocateBlock(size_t count) {
    return Block<T>(static_cast<T*>(rtl::allocateZeroed(count, sizeof(T))));
}

// The spacing of solid hatching: dense lines, denser on WMF.
float solidSpacing(const PlotContext* ctx) {
    return ctx->session.deviceCode == WmfDevice ? 0.39999f : 0.99999f;
}

bool allFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// A polygon can be filled from three points on, all of them finite.
bool fillablePolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    if (n < 3) {
        warnInt(ctx, 2, n);
        return false;
    }
    if (!allFinite(x, n) || !allFinite(y, n)) {
        warn(ctx, 2);
        return false;
    }
    return true;
}

// A point's plot unit as the clip test of a device fill takes it: plus 0.5, truncated.
bool insideClipWindow(const int window[4], float x, float y) {
    const double px = std::trunc(static_cast<double>(x) + 0.5);
    const double py = std::trunc(static_cast<double>(y) + 0.5);
    return px >= window[0] && px <= window[2] && py >= window[1] && py <= window[3];
}

// Whether the solid polygon goes to the device's own fill: nothing (shield regions, a plane in
// space, a round map) may have to change its lines.
bool deviceTakesFill(const PlotContext* ctx, const float* x, const float* y, int n) {
    const SessionState& s = ctx->session;
    const int plane = ctx->view3d.planeProjection;
    if (ctx->axisSystem.deviceSolidFillOption != 1 || ctx->curve.shadingPattern != solidPattern ||
        ctx->shield.shieldRegionCount != 0 || plane == 1 || ctx->map.projectionCode >= 30)
        return false;
    switch (polygonFillOf(ctx)) {
    case PolygonFill::None:
        return false;
    case PolygonFill::Device:
        return true;
    case PolygonFill::DeviceWithinClip:
        if (plane != 0) return true;
        for (int i = 0; i < n; ++i)
            if (!insideClipWindow(s.clipWindow, x[i] + static_cast<float>(s.originShiftX),
                                  y[i] + static_cast<float>(s.originShiftY)))
                return false;
        return true;
    }
    return false;
}

// A hatch segment of a polygon, rotated back onto the page and drawn with the pen (unless the
// band counter skips its line); the caller's colour survives dash colours.
void drawHatchSegment(PlotContext* ctx, const float xs[2], const float ys[2]) {
    const PenState& p = ctx->pen;
    if (p.hatchBandOff == 1) return;
    float x[2] = {xs[0], xs[1]};
    float y[2] = {ys[0], ys[1]};
    if (p.hatchAngleNow != 0) rotatePoints(x, y, 2, -p.hatchSin, p.hatchCos);
    const int colour = ctx->colour.currentColour;
    penMove(ctx, x[0], y[0]);
    penDraw(ctx, x[1], y[1]);
    if (ctx->colour.currentColour != colour) setColourDispatch(ctx, colour);
}

// A hatch segment of a glyph outline, rotated back and put straight into the pen buffer.
void drawGlyphHatchSegment(PlotContext* ctx, const float xs[2], const float ys[2]) {
    const PenState& p = ctx->pen;
    float x[2] = {xs[0], xs[1]};
    float y[2] = {ys[0], ys[1]};
    rotatePoints(x, y, 2, -p.hatchSin, p.hatchCos);
    bufferMove(ctx, x[0], y[0]);
    bufferDraw(ctx, x[1], y[1]);
}

// One pass of hatch lines at hatchAngleNow: the points are rotated by it, so that the lines of
// the scan are horizontal.
bool hatchPass(PlotContext* ctx, float* x, float* y, int n, HatchWork work) {
    PenState& p = ctx->pen;
    if (p.hatchAngleNow != 0) {
        const float a = static_cast<float>(p.hatchAngleNow) * ctx->session.degreesToRadiansFactor;
        p.hatchSin = std::sin(a);
        p.hatchCos = std::cos(a);
        rotatePoints(x, y, n, p.hatchSin, p.hatchCos);
    }
    return hatchScanFill(ctx, n, x, y, ctx->curve.hatchSpacing, work, drawHatchSegment);
}

// The line style of the hatch lines: dots, dashes and dash-dots for types 5, 6 and 7, else
// solid.
int hatchLineStyle(int type) {
    switch (type) {
    case 5:
        return 6;
    case 6:
        return 5;
    case 7:
        return 4;
    default:
        return 0;
    }
}

// The area hatched with pen lines; a solid area that the device cannot fill gets its outline
// and dense lines.
void hatchPolygon(PlotContext* ctx, float* x, float* y, int n) {
    CurveState& c = ctx->curve;
    PenState& p = ctx->pen;
    if (c.shadingPattern == solidPattern) strokePolygon(ctx, x, y, n);
    const auto vertexLinks = static_cast<size_t>(n) + 20;
    Block<int> links = allocateBlock<int>(vertexLinks + maxCrossings + 10);
    if (!links) {
        warn(ctx, 53);
        return;
    }
    std::array<float, maxCrossings> crossings;
    const HatchWork work{
        {links.get(), vertexLinks}, crossings, {links.get() + vertexLinks, maxCrossings + 10}};

    const int style = hatchLineStyle(c.shadingType);
    const int keptStyle = p.lineStyle;
    const int keptCount = c.dashCount;
    int keptPattern[10];
    std::copy(std::begin(p.dashPattern), std::end(p.dashPattern), keptPattern);
    const bool switched = keptStyle != style;
    if (switched) setLineStyle(ctx, style);

    p.hatchAngleNow = c.hatchAngle;
    if (hatchPass(ctx, x, y, n, work) && c.crossHatch == 1) {
        if (p.hatchAngleNow != 0) rotatePoints(x, y, n, -p.hatchSin, p.hatchCos);
        p.hatchAngleNow = c.hatchAngle < 90 ? c.hatchAngle + 90 : 180 - c.hatchAngle;
        hatchPass(ctx, x, y, n, work);
    }

    if (switched) {
        p.lineStyle = keptStyle;
        setDashPattern(ctx, keptPattern, keptCount);
    }
}

// A solid rectangle on the devices without a rectangle fill: horizontal lines 1.4 page units
// apart, and one along its far edge.
void fillRectangleWithLines(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    setColourDispatch(ctx, colour);
    const float step = 1.4f / ctx->session.plotScale;
    float drawnY = y1;
    for (float y = y1; y <= y2;) {
        moveDrawDispatch(ctx, x1, y, 3);
        moveDrawDispatch(ctx, x2, y, 2);
        drawnY = y;
        const float next = y + step;
        if (!(next > y)) break;
        y = next;
    }
    if (drawnY != y2) {
        moveDrawDispatch(ctx, x1, y2, 3);
        moveDrawDispatch(ctx, x2, y2, 2);
    }
}

} // namespace

void setShadingParams(PlotContext* ctx, int angle, int type, int density, int cross) {
    CurveState& c = ctx->curve;
    PenState& p = ctx->pen;
    c.hatchAngle = angle;
    c.crossHatch = cross;
    c.shadingType = type;
    c.shadingDensity = density;
    const auto d = static_cast<float>(density);
    float spacing;
    switch (type) {
    case 2:
    case 3:
        spacing = type == 2 ? 20.0f : 15.0f;
        p.hatchBandOnLimit = type;
        p.hatchBandOffLimit = truncateToInt(d + 0.9999f);
        break;
    case 4:
        spacing = 1.0f;
        p.hatchBandOnLimit = 8;
        p.hatchBandOffLimit = truncateToInt(5.0f * d + 4.9999f);
        break;
    default:
        spacing = density == 0 ? solidSpacing(ctx) : 5.0f * d + 1.9999f;
        break;
    }
    c.hatchSpacing = c.hatchSpacingFactor * spacing / ctx->session.plotScale;
    c.shadingPattern = angle * 1000 + type * 100 + density * 10 + cross;
}

void setShadingPattern(PlotContext* ctx, int p) {
    const int code = p >= 0 && p <= 17 ? patternCodes[p] : p;
    setShadingParams(ctx, code / 1000, code % 1000 / 100, code % 100 / 10, code % 2 == 1 ? 1 : 0);
    ctx->curve.shadingPattern = p;
}

void fillPolygon(PlotContext* ctx, float* x, float* y, int n) {
    if (!fillablePolygon(ctx, x, y, n)) return;
    flushPolyline(ctx);
    if (deviceTakesFill(ctx, x, y, n))
        fillPolygonDispatch(ctx, x, y, n);
    else
        hatchPolygon(ctx, x, y, n);
}

void fillRectangle(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        warn(ctx, 2);
        return;
    }
    const SessionState& s = ctx->session;
    const auto shiftX = static_cast<float>(s.originShiftX);
    const auto shiftY = static_cast<float>(s.originShiftY);
    x1 += shiftX;
    x2 += shiftX;
    y1 += shiftY;
    y2 += shiftY;
    int& plane = ctx->view3d.planeProjection;
    if (plane == 1) {
        // The rectangle on the plane in space is a quadrilateral on the page.
        // Only its part in front of the eye has a place on the page.
        const float corners[2][4] = {{x1, x2, x2, x1}, {y1, y1, y2, y2}};
        float xs[5], ys[5];
        const int n = cutPlanePolygonAtEye(ctx, corners[0], corners[1], 4, xs, ys, 5);
        if (n < 3) return;
        for (int i = 0; i < n; ++i) {
            projectPlanePoint(ctx, &xs[i], &ys[i]);
            xs[i] -= shiftX;
            ys[i] -= shiftY;
        }
        plane = 2;
        setColourDispatch(ctx, colour);
        fillPolygon(ctx, xs, ys, n);
        plane = 1;
        return;
    }
    const int* w = s.clipWindow;
    x1 = std::max(x1, static_cast<float>(w[0]));
    y1 = std::max(y1, static_cast<float>(w[1]));
    x2 = std::min(x2, static_cast<float>(w[2]));
    y2 = std::min(y2, static_cast<float>(w[3]));
    if (x1 > x2 || y1 > y2) return;
    if (!fillRectangleDispatch(ctx, x1, y1, x2, y2, colour))
        fillRectangleWithLines(ctx, x1, y1, x2, y2, colour);
}

void fillGlyphOutline(PlotContext* ctx, int n) {
    FontState& f = ctx->font;
    if (f.filledGlyphs == 0 || n < 3 || n > glyphOutlinePoints) return;
    PenState& p = ctx->pen;
    // Turned by 90 degrees, so that the scan lines are vertical on the page.
    p.hatchSin = 1.0f;
    p.hatchCos = 0.0f;
    rotatePoints(f.outlineX, f.outlineY, n, 1.0f, 0.0f);
    std::array<int, glyphOutlinePoints + 1> links;
    std::array<float, maxGlyphCrossings> crossings;
    std::array<int, maxGlyphCrossings + 1> crossingLinks;
    hatchScanFill(ctx, n, f.outlineX, f.outlineY, ctx->curve.hatchSpacingFactor * solidSpacing(ctx),
                  {links, crossings, crossingLinks}, drawGlyphHatchSegment);
}

void drawGlyphContours(PlotContext* ctx, const float* x, const float* y, const int* counts,
                       int contourCount) {
    SessionState& s = ctx->session;
    const uint8_t keptMode = s.pageCoordinatesMode;
    s.pageCoordinatesMode = 1;
    size_t first = 0;
    for (int k = 0; k < contourCount; ++k) {
        const int n = counts[k];
        if (n > 0) bufferMove(ctx, x[first], y[first]);
        for (int i = 0; i < n; ++i) bufferPoint(ctx, x[first + i], y[first + i]);
        first += static_cast<size_t>(std::max(n, 0));
    }
    if (ctx->font.filledGlyphs != 0 && contourCount > 0) {
        Block<int> caps = allocateBlock<int>(static_cast<size_t>(contourCount));
        size_t total = 0;
        if (caps)
            for (int k = 0; k < contourCount; ++k) {
                caps[k] = std::max(counts[k], 0) + 20;
                total += static_cast<size_t>(caps[k]);
            }
        Block<int> links = caps ? allocateBlock<int>(total) : nullptr;
        if (!links) {
            warn(ctx, 53);
        } else {
            std::array<float, maxGlyphCrossings> crossings;
            std::array<int, maxGlyphCrossings + 1> crossingLinks;
            std::span<const int> countSpan(counts, static_cast<size_t>(contourCount));
            hatchContours(ctx, x, y, countSpan, ctx->curve.hatchSpacingFactor * solidSpacing(ctx),
                          {links.get(), total}, {caps.get(), static_cast<size_t>(contourCount)},
                          crossings, crossingLinks);
        }
    }
    s.pageCoordinatesMode = keptMode;
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void areaf(const int* nx, const int* ny, int n) {
    PlotContext* ctx = enterRoutine(1, 3, "areaf");
    if (ctx == nullptr) return;
    if (n < 3 || nx == nullptr || ny == nullptr) {
        warnInt(ctx, 2, n);
        return;
    }
    Block<float> points = allocateBlock<float>(2 * static_cast<size_t>(n));
    if (!points) {
        warn(ctx, 53);
        return;
    }
    float* x = points.get();
    float* y = x + n;
    for (int i = 0; i < n; ++i) {
        x[i] = static_cast<float>(nx[i]);
        y[i] = static_cast<float>(flipPlotY(ctx, ny[i]));
    }
    const ImageState& image = ctx->image;
    const bool transparent = image.transparentFillOn == 1 && image.fillAlpha != 255;
    if (transparent) enterLeaveTransparency(ctx, 1);
    if (ctx->curve.areaOutline == 1) strokePolygon(ctx, x, y, n);
    if (ctx->curve.shadingType != 0) fillPolygon(ctx, x, y, n);
    if (transparent) enterLeaveTransparency(ctx, 2);
}

} // extern "C"
