// grafmp, xaxmap and yaxmap: map axis systems for the projection projct chose, their range
// check and scaling, axes with ticks and labels at the crossings of meridians and parallels,
// and the curved outline of round maps with its latitude labels.
#include "graphs/map_axes.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "draw/ellipses.h"
#include "draw/frames.h"
#include "draw/pen_layer.h"
#include "draw/segment_geometry.h"
#include "graphs/axis_hooks.h"
#include "graphs/axis_label_drawing.h"
#include "graphs/axis_labels.h"
#include "graphs/axis_scaling.h"
#include "graphs/axis_system.h"
#include "graphs/map_projections.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "text/messages.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kalvot {

namespace {

constexpr int xAxis = 0;
constexpr int yAxis = 1;

bool within(float v, float lo, float hi) {
    return v >= lo && v <= hi;
}

// The standard parallels of a conical map at one and three quarters of its latitude range,
// as colatitudes in radians, measured from the south pole when the range is centred south of
// the equator; the conical constants are computed anew.
void setConicParallels(PlotContext* ctx, float ya, float ye) {
    MapState& m = ctx->map;
    const float d2r = ctx->session.degreesToRadiansFactor;
    m.conicState = 0;
    m.southAspect = (ya + ye) / 2.0f < 0.0f ? 1 : 0;
    m.standardParallel1 = toColatitude(ctx, ya + (ye - ya) / 4.0f) * d2r;
    m.standardParallel2 = toColatitude(ctx, ya + 3.0f * (ye - ya) / 4.0f) * d2r;
}

// Whether a conical map of latitudes ya..ye has a cone: finite constants and radii of its
// ends that floats tell apart. Parallels that mirror each other about the equator give none
// (ALBE's C1 and CONF's n are 0, or nearly so after rounding).
bool coneOfRange(PlotContext* ctx, float ya, float ye) {
    if (ya + ye == 0.0f) return false;
    const MapState kept = ctx->map;
    setConicParallels(ctx, ya, ye);
    float theta1 = 0.0f, rho1 = ya, theta2 = 0.0f, rho2 = ye;
    projectConical(ctx, &theta1, &rho1);
    projectConical(ctx, &theta2, &rho2);
    const double* c = ctx->map.conicConstants;
    bool finiteConstants = true;
    for (int i : {0, 1, 3, 4, 5}) finiteConstants = finiteConstants && std::isfinite(c[i]);
    if (ctx->map.conicState == 2) finiteConstants = finiteConstants && std::isfinite(c[2]);
    ctx->map = kept;
    const float apart = std::fabs(rho2 - rho1);
    return finiteConstants && std::isfinite(rho1) && std::isfinite(rho2) &&
           apart > 1e-5f * std::max(std::fabs(rho1), std::fabs(rho2));
}

// The range rules of the projection's group, the limits widened by 0.1 degree.
bool rangeSuitsProjection(PlotContext* ctx, float xa, float xe, float ya, float ye) {
    const int code = ctx->map.projectionCode;
    if (isCylindrical(code)) {
        const float limit = code == CylindricalProjection ? 180.1f
                            : code == MercatorProjection  ? 85.1f
                                                          : 90.1f;
        return xa >= -540.1f && xe <= 540.1f && ya >= -limit && ye <= limit;
    }
    if (isPseudoCylindrical(code))
        return xa >= -540.1f && xe <= 540.1f && ya >= -90.1f && ye <= 90.1f && xe - xa <= 360.1f;
    if (isConical(code)) {
        if (ya < -90.1f || ye > 90.1f || (ya < -0.1f && ye > 0.1f)) return false;
        return xa >= -540.1f && xe <= 540.1f && coneOfRange(ctx, ya, ye);
    }
    if (isAzimuthal(code)) {
        if (ye - ya > 90.0f) return true; // hemisphere maps
        return ya >= -180.1f && ye <= 180.1f && within((ya + ye) / 2.0f, -90.1f, 90.1f) &&
               xa >= -180.1f && xe <= 180.1f && xe - xa <= 180.1f;
    }
    return true;
}

// The walk along a meridian or parallel: the first crossing of its projected polyline with a
// line at `line` across coordinate `along` (0 x, 1 y), within lo..hi of the other coordinate.
// Points without a finite place break the polyline.
template <typename PointAt>
int firstCrossing(PlotContext* ctx, int from, int to, PointAt pointAt, int line, bool vertical,
                  int lo, int hi, int* result) {
    float x0 = 0.0f, y0 = 0.0f;
    bool previous = false;
    const auto level = static_cast<float>(line);
    for (int k = from; k <= to; ++k) {
        float lon = 0.0f, lat = 0.0f, x = 0.0f, y = 0.0f;
        pointAt(k, &lon, &lat);
        const bool placed = userToPlotWithProjection(ctx, lon, lat, &x, &y) == 0;
        if (placed && previous) {
            // Across a horizontal line (meridians) the y values bracket it, else the x values.
            const float a = vertical ? x0 : y0, b = vertical ? x : y;
            if (std::min(a, b) <= level && level <= std::max(a, b)) {
                const float at = vertical ? yAtX(x0, y0, x, y, level) : xAtY(x0, y0, x, y, level);
                const int p = roundToInt(at);
                if (p >= lo && p <= hi) {
                    *result = p;
                    return 1;
                }
            }
        }
        x0 = x;
        y0 = y;
        previous = placed;
    }
    return 0;
}

// The positions of a map axis's ticks and labels: the crossings with the axis line, or the
// linear scale on maps without a projection.
class MapAxisPositions final : public AxisPositions {
public:
    MapAxisPositions(PlotContext* ctx, float a, float e, int length, int x0, int y0, int axis)
        : ctx_(ctx), a_(a), e_(e), length_(length), x0_(x0), y0_(y0), horizontal_(axis == 1) {}

    std::optional<int> at(float v) override {
        if (ctx_->map.projectionCode == CylindricalProjection) {
            const double along = (static_cast<double>(v) - a_) * (length_ - 1) / (e_ - a_);
            return checkedInt(horizontal_ ? x0_ + 0.5 + along : y0_ + 0.5 - along);
        }
        int p = 0;
        const int found = horizontal_ ? findMeridianCrossing(ctx_, v, y0_, &p)
                                      : findParallelCrossing(ctx_, v, x0_, &p);
        if (found == 0) return std::nullopt;
        return p;
    }

private:
    PlotContext* ctx_;
    float a_, e_;
    int length_, x0_, y0_;
    bool horizontal_;
};

// Ticks every step/ticksPerLabel from the first label both ways to the axis ends, at the
// positions the crossings give; a tick without crossing is left out.
void drawMapAxisTicks(PlotContext* ctx, float a, float e, float firstLabel, float step,
                      int minorLength, int majorLength, int ticksPerLabel, int x0, int y0,
                      int tickPosition, int axis, AxisPositions& positions) {
    if (ticksPerLabel == 0) return;
    const float t = step / static_cast<float>(ticksPerLabel);
    const long long from = -static_cast<long long>(labelSteps(firstLabel, a, t));
    const long long to = labelSteps(e, firstLabel, t);
    const int base = axis == 1 ? y0 : x0;
    for (long long i = from; i <= to; ++i) {
        const bool major = i % ticksPerLabel == 0;
        const int length = major ? majorLength : minorLength;
        const int start = base + (tickPosition == 2 ? -length / 2 : 0);
        const std::optional<int> p = positions.at(firstLabel + static_cast<float>(i) * t);
        if (!p) continue;
        if (axis == 1)
            drawSegment(ctx, *p, start, *p, start + length);
        else
            drawSegment(ctx, start, *p, start + length, *p);
    }
}

// The current colour set to colour unless that is -1, and back when it goes.
class AxisColour {
public:
    AxisColour(PlotContext* ctx, int colour) : ctx_(ctx), kept_(ctx->colour.currentColour) {
        if (colour != -1 && colour != kept_) setColourDispatch(ctx, colour);
    }
    ~AxisColour() {
        if (ctx_->colour.currentColour != kept_) setColourDispatch(ctx_, kept_);
    }
    AxisColour(const AxisColour&) = delete;
    AxisColour& operator=(const AxisColour&) = delete;

private:
    PlotContext* ctx_;
    int kept_;
};

// The map axis checks of xaxmap and yaxmap and of grafmp: a scaling that would hold no
// number, or ticks and labels closer than one plot unit.
bool mapAxisRefused(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                    int axis) {
    const SessionState& s = ctx->session;
    if (checkAxisScaling(ctx, a, e, firstLabel, step, length, 1 - s.originShiftX,
                         1 - s.originShiftY) != 0)
        return true;
    return checkLabelSpacing(ctx, a, e, firstLabel, step, length, axis) != 0;
}

// One side (1 bottom, 2 right, 3 top, 4 left) of a map with its axis cut to the side's level.
void drawMapSide(PlotContext* ctx, int side, int sideFlag, int x, int y) {
    const bool xSide = side == 1 || side == 3;
    const float* scaling = &ctx->axisSystem.axisScaling[xSide ? 0 : 4];
    selectAxisSide(ctx, side, 0);
    const AxisSettings& a = ctx->axisSettings;
    const int axis = xSide ? xAxis : yAxis;
    drawMapAxis(ctx, scaling[0], scaling[1], scaling[2], scaling[3], a.axisLength[axis],
                a.axisNames[axis], sideFlag, x, y, axis + 1);
    selectAxisSide(ctx, side, 1);
}

// The sides mapLabelOption labels: 1 left only, 2 right only, any other value both.
bool labelsLeft(const MapState& m) {
    return m.mapLabelOption != 2;
}
bool labelsRight(const MapState& m) {
    return m.mapLabelOption != 1;
}

// The latitude labels of a round map: for each selected label of the y scaling, its text and
// the point placeAt gives for the side (0 left, 1 right), drawn horizontally beside it; ticked
// maps move labels off the outline by the major tick length and label distance.
template <typename PlaceAt>
void drawOutlineLabels(PlotContext* ctx, float ye, float yor, float ystp, PlaceAt placeAt) {
    const MapState& m = ctx->map;
    const AxisSettings& a = ctx->axisSettings;
    if (a.labelType[yAxis] == 0) return;
    AxisLabelTextMode mode(ctx, false, 2);
    int first = 0, last = 0, increment = 1;
    selectLabelRange(labelSteps(ye, yor, ystp), a.labelSelection[yAxis], &first, &last, &increment);
    const int h = ctx->text.charHeight;
    const int beyond = std::abs(a.majorTickLength) + std::abs(a.labelDistance[yAxis]);
    char text[labelBufferSize];
    for (long long i = first; i <= last; i += increment) {
        const float v = static_cast<float>(i) * ystp + yor;
        formatAxisLabel(ctx, v, static_cast<int>(i), false, 2, text, sizeof text);
        const int w = labelTextWidth(ctx, text);
        for (int side = 0; side <= 1; ++side) {
            if (!(side == 0 ? labelsLeft(m) : labelsRight(m))) continue;
            float px = 0.0f, py = 0.0f;
            int dx = 0, dy = 0;
            if (!placeAt(v, side, &px, &py, &dx, &dy)) continue;
            const std::optional<int> x = side == 0 ? checkedInt(px - static_cast<float>(w + beyond))
                                                   : checkedInt(px + static_cast<float>(beyond));
            const std::optional<int> y = checkedInt(py - static_cast<float>(h) / 2.0f);
            if (!x || !y) continue;
            drawTextWithHeightAngle(ctx, text, side == 0 ? *x + dx : *x - dx, *y + dy, 0, h);
        }
    }
}

// Aitoff's and Hammer's offsets of a latitude label: along the slant of the outline.
void slantOffsets(int h, float v, int* dx, int* dy) {
    *dx = truncateToInt(std::fabs(static_cast<float>(h) * v / 90.0f));
    *dy = truncateToInt(-static_cast<float>(h) * v / 90.0f);
}

} // namespace

int checkMapRange(PlotContext* ctx, float xa, float xe, float ya, float ye) {
    if (!std::isfinite(xa) || !std::isfinite(xe) || !std::isfinite(ya) || !std::isfinite(ye)) {
        warn(ctx, 2);
        return 1;
    }
    if (xe <= xa || ye <= ya) {
        warnMessage(ctx, 52, "Begin of map scaling is not below its end");
        return 1;
    }
    if (rangeSuitsProjection(ctx, xa, xe, ya, ye)) return 0;
    warn(ctx, 2);
    return 1;
}

void setMapScaling(PlotContext* ctx, float xa, float xe, float ya, float ye, float xor_, float xstp,
                   float yor, float ystp) {
    AxisSystemState& ax = ctx->axisSystem;
    MapState& m = ctx->map;
    const AxisSettings& a = ctx->axisSettings;
    const SessionState& s = ctx->session;
    ax.mapCircularArea = 0;
    storeAxisScaling(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
    const int code = m.projectionCode;
    if (code == CylindricalProjection || code == UserProjection) return;
    if (isPseudoCylindrical(code)) ax.mapCircularArea = 1;
    const int lengthX = a.axisLength[xAxis], lengthY = a.axisLength[yAxis];
    ax.cornerXf += static_cast<float>(lengthX) / 2.0f;
    if (code >= 10) ax.cornerYf -= static_cast<float>(lengthY) / 2.0f;

    if (isAzimuthal(code) && ye - ya > 90.0f) {
        // A hemisphere map: the clip colatitude lies on the rim, (n - 1)/2 from the centre.
        const int n = std::min(lengthX, lengthY);
        ax.mapCircularArea = 1;
        m.clipCircleCentreX = ax.cornerXf + static_cast<float>(s.originShiftX);
        m.clipCircleCentreY = ax.cornerYf + static_cast<float>(s.originShiftY);
        m.clipCircleRadius = static_cast<float>(n) / 2.0f + static_cast<float>(ax.clipMargin);
        const double clip = m.clipColatitude;
        const double d2r = s.degreesToRadiansFactor;
        double diameter = 0.0;
        switch (code) {
        case GnomonicProjection:
            diameter = 2.0 * std::tan(std::min(clip, 85.0 * d2r));
            break;
        case OrthographicProjection:
            diameter = 2.0 * std::sin(clip);
            break;
        case StereographicProjection:
            diameter = 4.0 * std::tan(clip / 2.0);
            break;
        case EquidistantAzimuthal:
            diameter = 2.0 * clip;
            break;
        default:
            diameter = 4.0 * std::sin(clip / 2.0);
            break;
        }
        ax.yScale = static_cast<float>((n - 1) / diameter);
        return;
    }
    const float xc = (xa + xe) / 2.0f;
    if (isAzimuthal(code)) {
        m.poleLatitude = (ya + ye) / 2.0f;
        m.poleLongitude = xc;
    }
    if (isConical(code)) setConicParallels(ctx, ya, ye);
    // The ends of the centre meridian: azimuthal maps take it by its longitude, the others
    // relative to the centre.
    const float lon = isAzimuthal(code) ? xc : 0.0f;
    float x1 = lon, y1 = ya, x2 = lon, y2 = ye;
    projectMapPoint(ctx, &x1, &y1);
    projectMapPoint(ctx, &x2, &y2);
    const auto span = static_cast<float>(lengthY - 1);
    if (code < 20)
        ax.yScale = span / (y2 - y1);
    else if (isConical(code))
        ax.yScale = span / std::fabs(y2 - y1);
    else
        ax.yScale = span / (std::fabs(y1) + std::fabs(y2));
    if (isConical(code)) m.conicMidRadius = (y1 + y2) / 2.0f;
    if (isCylindrical(code)) ax.cornerYf += ax.yScale * y1;
}

int findMeridianCrossing(PlotContext* ctx, float lon, int yLine, int* x) {
    const AxisSystemState& ax = ctx->axisSystem;
    const int left = ax.cornerX, right = ctx->legend.axisUpperRight[0];
    if (isCylindrical(ctx->map.projectionCode)) {
        float px = 0.0f, py = 0.0f;
        if (userToPlotWithProjection(ctx, lon, ax.axisScaling[4], &px, &py) != 0) return 0;
        const std::optional<int> p = checkedInt(std::round(px));
        if (!p || *p < left || *p > right) return 0;
        *x = *p;
        return 1;
    }
    const auto meridian = [lon](int k, float* x_, float* y_) {
        *x_ = lon;
        *y_ = static_cast<float>(k);
    };
    return firstCrossing(ctx, -90, 90, meridian, yLine, false, left, right, x);
}

int findParallelCrossing(PlotContext* ctx, float lat, int xLine, int* y) {
    const AxisSystemState& ax = ctx->axisSystem;
    const int top = ctx->legend.axisUpperRight[1], bottom = ax.cornerY;
    if (isCylindrical(ctx->map.projectionCode)) {
        float px = 0.0f, py = 0.0f;
        if (userToPlotWithProjection(ctx, ax.axisScaling[0], lat, &px, &py) != 0) return 0;
        const std::optional<int> p = checkedInt(std::round(py));
        if (!p || *p < top || *p > bottom) return 0;
        *y = *p;
        return 1;
    }
    // Walked from the back of the map, 180 degrees from its centre meridian, round to the
    // back again, so that no step jumps across the map.
    const float centre = (ax.axisScaling[0] + ax.axisScaling[1]) / 2.0f;
    const auto parallel = [lat, centre](int k, float* x_, float* y_) {
        *x_ = centre + static_cast<float>(k);
        *y_ = lat;
    };
    return firstCrossing(ctx, -180, 180, parallel, xLine, true, top, bottom, y);
}

void drawMapAxis(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                 const char* name, int side, int x0, int y0, int axis) {
    AxisSettings& settings = ctx->axisSettings;
    const AxisSystemState& ax = ctx->axisSystem;
    const int index = axis - 1;
    const int tickPosition = settings.tickPosition[index];
    const int* colours = axis == 1 ? ax.xAxisColours : ax.yAxisColours;
    setTickSigns(ctx, side, tickPosition);
    if (settings.axisLineOn[index] != 0 && ax.mapCircularArea != 1) {
        AxisColour colour(ctx, colours[0]);
        if (axis == 1)
            drawSegment(ctx, x0, y0, x0 + length - 1, y0);
        else
            drawSegment(ctx, x0, y0, x0, y0 - length + 1);
    }
    MapAxisPositions positions(ctx, a, e, length, x0, y0, axis);
    {
        AxisColour colour(ctx, colours[1]);
        drawMapAxisTicks(ctx, a, e, firstLabel, step, settings.minorTickLength,
                         settings.majorTickLength, settings.ticksPerLabel[index], x0, y0,
                         tickPosition, axis, positions);
    }
    int labelRoom = 0;
    {
        AxisColour colour(ctx, colours[2]);
        labelRoom = drawAxisLabels(ctx, a, e, firstLabel, step, length, side, x0, y0, false, axis,
                                   &positions);
    }
    {
        AxisColour colour(ctx, colours[3]);
        drawAxisName(ctx, name, length, side, x0, y0, labelRoom, axis);
    }
    setTickSigns(ctx, 0, 0);
}

int pseudoCylOutline(PlotContext* ctx, float xa, float xe, float ya, float ye, MapOutline& out) {
    const int n = truncateToInt(ye - ya + 1.5f);
    out.count = 0;
    if (n < 1) return 0;
    const size_t count = 2 * static_cast<size_t>(n);
    out.x.reset(static_cast<float*>(rtl::allocateZeroed(count, sizeof(float))));
    out.y.reset(static_cast<float*>(rtl::allocateZeroed(count, sizeof(float))));
    if (out.x == nullptr || out.y == nullptr) {
        warn(ctx, 53);
        return 0;
    }
    for (int j = 0; j < n; ++j) {
        const auto step = static_cast<float>(j);
        userToPlotWithProjection(ctx, xa, ya + step, &out.x[j], &out.y[j]);
        userToPlotWithProjection(ctx, xe, ye - step, &out.x[n + j], &out.y[n + j]);
    }
    out.count = 2 * n;
    return 1;
}

void drawMapFrame(PlotContext* ctx) {
    const AxisSystemState& ax = ctx->axisSystem;
    const int thickness = ax.frameThickness;
    if (thickness == 0) return;
    const int lines = std::abs(thickness), sign = thickness < 0 ? -1 : 1;
    const int code = ctx->map.projectionCode;
    CurveState& c = ctx->curve;
    if (isAzimuthal(code)) {
        const AxisSettings& a = ctx->axisSettings;
        const int radius = std::min(a.axisLength[xAxis], a.axisLength[yAxis]) / 2;
        const int keptShading = c.shadingType;
        c.shadingType = 0;
        for (int k = 0; k < lines; ++k) {
            const int r = radius + sign * k;
            if (r < 1) break;
            drawEllipseArc(ctx, roundToInt(ax.cornerXf), roundToInt(ax.cornerYf), r, r, 0.0f,
                           360.0f, 0.0f, 1, 0);
        }
        c.shadingType = keptShading;
        return;
    }
    if (!isPseudoCylindrical(code)) return;
    const float* scaling = ax.axisScaling;
    MapOutline outline;
    if (pseudoCylOutline(ctx, scaling[0], scaling[1], scaling[4], scaling[5], outline) == 0) return;
    // Lines further out: the outline runs clockwise on the page, so positive offsets lie
    // outside it.
    const float scale = ctx->session.plotScale;
    for (int k = 0; k < lines; ++k) {
        c.curveOffset = static_cast<float>(sign * k) / scale;
        resetDashPhase(ctx);
        strokePolygon(ctx, outline.x.get(), outline.y.get(), outline.count);
    }
    c.curveOffset = 0.0f;
}

void drawPseudoCylLabels(PlotContext* ctx, float xa, float xe, float /*xor_*/, float /*xstp*/,
                         float /*ya*/, float ye, float yor, float ystp) {
    const int code = ctx->map.projectionCode;
    if (ctx->map.mapLabelOption == 0 || !isPseudoCylindrical(code)) return;
    const int h = ctx->text.charHeight;
    drawOutlineLabels(ctx, ye, yor, ystp,
                      [&](float v, int side, float* px, float* py, int* dx, int* dy) {
                          if (userToPlotWithProjection(ctx, side == 0 ? xa : xe, v, px, py) != 0)
                              return false;
                          if (code == AitoffProjection || code == HammerProjection) {
                              slantOffsets(h, v, dx, dy);
                          } else {
                              *dx = 0;
                              *dy = v >= 30.0f ? -h / 2 : v < -30.0f ? h / 2 : 0;
                          }
                          return true;
                      });
}

void drawAzimuthalLabels(PlotContext* ctx, float /*xa*/, float /*xe*/, float /*xor_*/,
                         float /*xstp*/, float /*ya*/, float ye, float yor, float ystp) {
    const MapState& m = ctx->map;
    if (m.mapLabelOption == 0 || !isAzimuthal(m.projectionCode)) return;
    const AxisSystemState& ax = ctx->axisSystem;
    const int h = ctx->text.charHeight;
    const bool centredPole =
        std::fabs(m.poleLongitude) <= 0.1f && std::fabs(m.poleLatitude) <= 0.1f;
    // Labels stand on the rim, where the outline crosses their parallel: at the clip
    // colatitude, or 85 degrees on gnomonic maps, as the hemisphere is scaled.
    float limit = m.clipColatitude;
    if (m.projectionCode == GnomonicProjection)
        limit = std::min(limit, 85.0f * ctx->session.degreesToRadiansFactor);
    const float rim = azimuthalRadius(ctx, limit) * ax.yScale;
    drawOutlineLabels(ctx, ye, yor, ystp,
                      [&](float v, int side, float* px, float* py, int* dx, int* dy) {
                          // Walked from the pole's meridian round the side to where the
                          // parallel leaves the map; the poles of a map centred at (0, 0)
                          // stand on the centre meridian.
                          const bool pole = std::fabs(std::fabs(v) - 90.0f) <= 0.1f;
                          bool found = false;
                          float azimuth = 0.0f;
                          for (int k = 0; k <= 360 && !found; ++k) {
                              const auto turn = static_cast<float>(side == 0 ? -k : k);
                              float lon = m.poleLongitude + turn, lat = v;
                              rotateToMapPole(ctx, &lon, &lat);
                              if (pole && centredPole) {
                                  found = true;
                              } else if (lat > m.clipColatitude) {
                                  if (k == 0) return false;
                                  found = true;
                              }
                              azimuth = lon;
                          }
                          if (!found) return false;
                          *px = ax.cornerXf + rim * std::cos(azimuth);
                          *py = ax.cornerYf - rim * std::sin(azimuth);
                          slantOffsets(h, v, dx, dy);
                          return true;
                      });
}

} // namespace kalvot

using namespace kalvot;

namespace {

// Fails grafmp: the plot stays at level 1 without a map.
bool mapAxesRefused(PlotContext* ctx, float xa, float xe, float xor_, float xstp, float ya,
                    float ye, float yor, float ystp) {
    const AxisSettings& a = ctx->axisSettings;
    if (checkMapRange(ctx, xa, xe, ya, ye) != 0) return true;
    const bool badX = mapAxisRefused(ctx, xa, xe, xor_, xstp, a.axisLength[xAxis], 1);
    const bool badY = mapAxisRefused(ctx, ya, ye, yor, ystp, a.axisLength[yAxis], 2);
    return badX || badY;
}

} // namespace

extern "C" {

void grafmp(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp) {
    PlotContext* ctx = enterRoutine(1, 1, "grafmp");
    if (ctx == nullptr) return;
    SessionState& s = ctx->session;
    AxisSystemState& ax = ctx->axisSystem;
    const AxisSettings& a = ctx->axisSettings;
    autoScaleAxis(ctx, xa, xe, xor_, xstp, 1);
    autoScaleAxis(ctx, ya, ye, yor, ystp, 2);
    if (mapAxesRefused(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp)) return;
    ax.axisSystemKind = 2;
    s.pageCoordinatesMode = 1;
    s.plotLevel = 2;
    setMapScaling(ctx, xa, xe, ya, ye, xor_, xstp, yor, ystp);

    const bool curved = ax.mapCircularArea == 1;
    const int keptSuppressed = ax.axesSuppressed;
    if (curved) ax.axesSuppressed = 1;
    if (ax.centringState == 1 && ctx->view3d.planeProjection != 1) {
        centreAxisSystem(ctx);
        ax.centringState = 2;
    }
    const int lengthX = a.axisLength[xAxis], lengthY = a.axisLength[yAxis];
    placeAxisSystem(ctx, lengthX, lengthY);
    if (ax.axesSuppressed == 0) {
        fillAxisBackground(ctx);
        const int yTop = ax.cornerY - lengthY + 1, xRight = ax.cornerX + lengthX - 1;
        drawMapSide(ctx, 1, 0, ax.cornerX, ax.cornerY);
        drawMapSide(ctx, 4, 1, ax.cornerX, ax.cornerY);
        if (ax.bottomLeftOnly != 1) {
            drawMapSide(ctx, 3, 1, ax.cornerX, yTop);
            drawMapSide(ctx, 2, 0, xRight, ax.cornerY);
            if (ax.frameThickness != 0)
                drawFrame(ctx, ax.cornerX, yTop, lengthX, lengthY, ax.frameThickness, 0.0f);
        }
    }
    if (curved) {
        ax.axesSuppressed = keptSuppressed;
        if (ax.axesSuppressed == 0) {
            fillAxisBackground(ctx);
            drawMapFrame(ctx);
            drawPseudoCylLabels(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
            drawAzimuthalLabels(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
        }
    }
    s.pageCoordinatesMode = 0;
}

void xaxmap(float a, float e, float or_, float step, const char* name, int side, int y) {
    PlotContext* ctx = enterRoutine(2, 3, "xaxmap");
    if (ctx == nullptr) return;
    const AxisSystemState& ax = ctx->axisSystem;
    const int length = ctx->axisSettings.axisLength[xAxis];
    if (checkMapRange(ctx, a, e, ax.axisScaling[4], ax.axisScaling[5]) != 0) return;
    if (mapAxisRefused(ctx, a, e, or_, step, length, 1)) return;
    drawMapAxis(ctx, a, e, or_, step, length, name, side, ax.cornerX, flipPlotY(ctx, y), 1);
}

void yaxmap(float a, float e, float or_, float step, const char* name, int side, int x) {
    PlotContext* ctx = enterRoutine(2, 3, "yaxmap");
    if (ctx == nullptr) return;
    const AxisSystemState& ax = ctx->axisSystem;
    const int length = ctx->axisSettings.axisLength[yAxis];
    if (checkMapRange(ctx, ax.axisScaling[0], ax.axisScaling[1], a, e) != 0) return;
    if (mapAxisRefused(ctx, a, e, or_, step, length, 2)) return;
    drawMapAxis(ctx, a, e, or_, step, length, name, side, x, ax.cornerY, 2);
}

} // extern "C"
