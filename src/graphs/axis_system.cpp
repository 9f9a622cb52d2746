/*
 * Sets up a 2-D axis system, converts user values to plot units and draws the axes. graf lets
 * empty scalings be filled in automatically, rejects those that cannot be drawn, stores the rest
 * in the plot context, then centres, places and draws, in that order, because each stage reads
 * what the one before left there. The stored scaling, corner and origin shift are what later
 * conversions and measurements use. Sides are drawn by lending cut-down settings to the common
 * axis routine and taking them back afterwards. endgrf returns the plot to level 1 and resets the
 * per-system state.
 */
#include "graphs/axis_system.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "draw/ellipses.h"
#include "draw/frames.h"
#include "draw/pen_layer.h"
#include "graphs/axis_clipping.h"
#include "graphs/axis_hooks.h"
#include "graphs/axis_label_drawing.h"
#include "graphs/axis_labels.h"
#include "graphs/axis_scaling.h"
#include "graphs/axis_ticks.h"
#include "graphs/curves.h"
#include "graphs/dates.h"
#include "graphs/map_axes.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

// Indices of the x and y axes in the per-axis arrays.
constexpr int xAxis = 0;
constexpr int yAxis = 1;
constexpr int zAxis = 2;

// Large enough to lie far off a page, yet small enough that a clamped coordinate still converts to
// int without overflow.
constexpr float plotLimit = 1e6f;

// A NaN fails both comparisons and comes back unchanged; infinities become the limit of their
// sign.
float clampToPlotLimit(float v) {
    if (v < -plotLimit) return -plotLimit;
    if (v > plotLimit) return plotLimit;
    return v;
}

// The exponent of a value on a logarithmic axis: its logarithm, or the substitute given for
// values that have none.
float logarithmOf(const PlotContext* ctx, float v) {
    const CurveState& c = ctx->curve;
    // The substitute is itself an exponent and is returned without taking a logarithm: with a
    // substitute of -2, a value of 0 lands where 0.01 would. With no substitute, 0 gives minus
    // infinity, which userToPlot clamps.
    if (v <= 0.0f && c.logSubstituteOn != 0) return c.logSubstitute;
    return std::log10(v);
}

// The room ticks need outside the axis line: all of a major tick outside, half of it centred.
int tickRoom(const AxisSettings& a, int axis) {
    // Integer division rounds a centred tick down, so a length of 25 needs 12 units. Ticks that
    // point inside need no room.
    switch (a.tickPosition[axis]) {
    case 0:
        return a.majorTickLength;
    case 2:
        return a.majorTickLength / 2;
    default:
        return 0;
    }
}

bool hasText(const char* text) {
    return trimmedLength(text) > 0;
}

// The title line that lies nearest the axis system (1 to 4): the first non-empty one above it,
// the last below it; 0 when all are empty.
int nearestTitleLine(const AxisSystemState& ax) {
    int k = 0;
    for (int line = 1; line <= 4; ++line) {
        if (!hasText(ax.titleLines[line - 1])) continue;
        k = line;
        if (ax.titlePosition == 0) break;
    }
    return k;
}

// The room the colour bar with its ticks, labels and name takes beside the axis system.
int colourBarRoom(PlotContext* ctx) {
    const AxisSystemState& ax = ctx->axisSystem;
    const AxisSettings& a = ctx->axisSettings;
    // Starts with the bar itself and its gaps; ticks, labels and name are then added outwards,
    // each only when it is switched on.
    int c = ax.colourBarShift + ax.colourBarWidth + ax.colourBarDistance;
    if (a.ticksPerLabel[zAxis] > 0) c += tickRoom(a, zAxis);
    if (a.labelType[zAxis] == 1) {
        c += a.labelDistance[zAxis];
        // Positions 3 and 4 put the bar below or above the axis system, so its labels are stacked
        // vertically there; the lower positions put it at the left or right.
        const bool acrossBar = ax.colourBarPosition > 2;
        const bool horizontal = a.labelOrientation[zAxis] == 0;
        // Horizontal labels above or below the bar take one character height, as do upright ones
        // beside it. The other two combinations take the measured label width, for which entries 8
        // to 11 of axisScaling describe the third axis in the same layout as the first two.
        if (acrossBar == horizontal)
            c += ctx->text.charHeight;
        else
            c += measureAxisLabels(ctx, ax.axisScaling[9], ax.axisScaling[10], ax.axisScaling[11],
                                   3);
    }
    if (hasText(a.axisNames[zAxis])) c += a.nameHeight + a.nameDistance[zAxis];
    return c;
}

// The outline of a pseudo-cylindrical map (projections 10 to 19) filled.
void fillProjectedArea(PlotContext* ctx, float xa, float xe, float ya, float ye) {
    MapOutline outline;
    // A zero result means there is no outline to fill, and the area is left as it is.
    if (pseudoCylOutline(ctx, xa, xe, ya, ye, outline) != 0)
        fillPolygon(ctx, outline.x.get(), outline.y.get(), outline.count);
}

} // namespace

// The dispatch is called only for a real change of colour. The returned value must go to
// restoreColour once the part is drawn, or the part's colour leaks into what follows.
int useColour(PlotContext* ctx, int colour) {
    const int kept = ctx->colour.currentColour;
    if (colour != -1 && colour != kept) setColourDispatch(ctx, colour);
    return kept;
}

void restoreColour(PlotContext* ctx, int kept) {
    // Compares with the colour current now, not with the one useColour set, so a change made while
    // drawing in between is undone too.
    if (ctx->colour.currentColour != kept) setColourDispatch(ctx, kept);
}

// Its result guards the divisions made later by the span and the step. After the first test the
// checks do not stop at a failure, so one call can report several faults of the same axis.
int checkAxisScaling(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                     int posX, int posY) {
    const SessionState& s = ctx->session;
    const float tiny = s.tinyValue;
    // A scaling that holds no number, or a span beyond the floats, has no place on the page.
    if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(firstLabel) ||
        !std::isfinite(step) || !std::isfinite(e - a)) {
        // Returns at once because comparisons with NaN are false, so the tests below would let
        // such a value pass. Ends of -3e38 and 3e38 are finite themselves, but their difference is
        // not.
        warn(ctx, 2);
        return 1;
    }
    int result = 0;
    // storeAxisScaling divides by this span.
    if (std::fabs(e - a) < tiny) {
        warn(ctx, 10);
        result = 1;
    }
    // checkLabelSpacing divides by the step, so it may run only after this test has passed.
    if (std::fabs(step) < tiny) {
        warn(ctx, 9);
        result = 1;
    }
    // The scale is computed from length - 1, which is 0 for a length of 1.
    if (length < 2) {
        warn(ctx, 11);
        result = 1;
    }
    // The position is relative to the origin, so the shift is added to get the place on the page.
    // These two warnings leave the result alone.
    if (s.originShiftX + posX < 0) warnInt(ctx, 4, s.originShiftX + posX);
    if (s.originShiftY + posY < 0) warnInt(ctx, 5, s.originShiftY + posY);
    // An axis may run downwards: begin 10, end 0, first label 10 and step -2 pass without a
    // warning, while a step of 2 gives warning 50.
    if (e > a) {
        if (firstLabel < a || firstLabel > e) warn(ctx, 12);
        if (step < 0.0f) warn(ctx, 50);
    } else {
        if (firstLabel < e || firstLabel > a) warn(ctx, 12);
        if (step > 0.0f) warn(ctx, 50);
    }
    return result;
}

// Needs a step that is not zero. The sums are done in double so that a first label far from the
// axis cannot overflow them. For an axis from 0 to 10 with step 1 and first label 1000 the span is
// 1000 + 990 = 1990, which fits a length of 2000 but not one of 1500.
int checkLabelSpacing(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                      int axis) {
    const AxisSettings& settings = ctx->axisSettings;
    const int index = axis - 1;
    // Ticks and labels run from the first label back to the axis begin and on to its end.
    const double span = std::fabs(static_cast<double>(firstLabel) - a) +
                        std::fabs(static_cast<double>(e) - firstLabel);
    double steps = span / std::fabs(static_cast<double>(step));
    if (settings.labelMode[index] == 3) {
        // Date axes: month steps count months; minor ticks every day or every month step of
        // their own code count too.
        auto monthSteps = [&](int code) {
            // Counts from the first label to both ends, since the steps are walked in both
            // directions.
            return static_cast<double>(countDateSteps(ctx, firstLabel, a, code)) +
                   countDateSteps(ctx, firstLabel, e, code);
        };
        // The minor code is offset by one: 1 means daily ticks, and a larger value n means the
        // step code n - 1, just as the tick routine reads it.
        const int code = settings.dateStepCode[index], minor = settings.dateMinorCode[index];
        // Month steps differ in length, so the quotient of span and step is replaced by a real
        // count. The denser of label steps and minor ticks then decides.
        if (code != 0) steps = monthSteps(code);
        if (minor == 1)
            steps = std::max(steps, span);
        else if (minor > 1 && code != 0)
            steps = std::max(steps, monthSteps(minor - 1));
    } else if (settings.ticksPerLabel[index] > 1)
        // Linear ticks divide each step into ticksPerLabel intervals.
        steps *= settings.ticksPerLabel[index];
    // A count equal to the length still passes, as that leaves one plot unit for each step.
    if (steps <= static_cast<double>(length)) return 0;
    warn(ctx, 2);
    return 1;
}

// Both spans must already be known not to be zero. The values lie in axisScaling in groups of four
// per axis: begin, end, first label, step. Other routines index it as 4 * axis plus an offset.
void storeAxisScaling(PlotContext* ctx, float xa, float xe, float xor_, float xstp, float ya,
                      float ye, float yor, float ystp) {
    AxisSystemState& ax = ctx->axisSystem;
    const AxisSettings& a = ctx->axisSettings;
    const float given[8] = {xa, xe, xor_, xstp, ya, ye, yor, ystp};
    std::copy(std::begin(given), std::end(given), ax.axisScaling);
    // Both end points belong to the axis, so a length of 1001 covers 1000 intervals: from 0 to 10
    // that is 100 plot units per user unit. An axis that runs downwards gets a negative scale,
    // which makes the conversion work without a special case.
    ax.xScale = static_cast<float>(a.axisLength[xAxis] - 1) / (xe - xa);
    ax.yScale = static_cast<float>(a.axisLength[yAxis] - 1) / (ye - ya);
    // Float copies of the corner, used by userToPlot. Code that moves the corner afterwards must
    // refresh them, as graf does for crossed axes.
    ax.cornerXf = static_cast<float>(ax.cornerX);
    ax.cornerYf = static_cast<float>(ax.cornerY);
    for (int axis = xAxis; axis <= yAxis; ++axis) {
        const float begin = given[4 * axis], end = given[4 * axis + 1];
        float* bounds = &ax.userBounds[2 * axis];
        // The bounds are user values, whereas the scaling of a logarithmic axis holds exponents.
        if (a.logAxis[axis] == 0) {
            bounds[0] = begin;
            bounds[1] = end;
        } else if (ax.autoScaleFlags[axis] == 1) {
            // An automatically scaled logarithmic axis takes the data extremes themselves, not the
            // ends of the axis.
            bounds[0] = ax.dataMin[axis];
            bounds[1] = ax.dataMax[axis];
        } else {
            // Exponents 1 and 3 become the bounds 10 and 1000.
            bounds[0] = std::pow(10.0f, begin);
            bounds[1] = std::pow(10.0f, end);
        }
        // Puts the smaller bound first even for an axis that runs downwards; the search for the
        // origin in graf relies on that order.
        if (bounds[0] > bounds[1]) std::swap(bounds[0], bounds[1]);
    }
}

void userToPlot(const PlotContext* ctx, float x, float y, float* px, float* py) {
    const AxisSystemState& ax = ctx->axisSystem;
    // In a polar system x is the radius and y the angle in radians, measured about the crossing
    // point instead of the corner.
    if (ax.axisSystemKind == 1) {
        const MapState& m = ctx->map;
        const float pi = ctx->session.piValue;
        const float r = ax.xScale * x;
        // The offset counts quarter turns: 1 gives pi / 2. Clockwise angles are mirrored by taking
        // them from a full turn. The sine is subtracted below because plot y grows down the page.
        const float offset = static_cast<float>(m.polarAngleOffset) * pi / 2.0f;
        const float angle = m.polarClockwise == 1 ? offset + (2.0f * pi - y) : y + offset;
        *px = std::cos(angle) * r + static_cast<float>(ax.crossingX);
        *py = static_cast<float>(ax.crossingY) - std::sin(angle) * r;
        return;
    }
    const AxisSettings& a = ctx->axisSettings;
    // The scaling holds exponents, so the value must become one before the begin is subtracted. On
    // an axis from 1 to 3 with length 1001 the scale is 500, and x = 100 gives (2 - 1) * 500 = 500
    // units right of the corner.
    if (a.logAxis[xAxis] != 0) x = logarithmOf(ctx, x);
    if (a.logAxis[yAxis] != 0) y = logarithmOf(ctx, y);
    *px = clampToPlotLimit((x - ax.axisScaling[0]) * ax.xScale + ax.cornerXf);
    *py = clampToPlotLimit(ax.cornerYf - (y - ax.axisScaling[4]) * ax.yScale);
}

int userToPlotFlipped(float x, float y, float* px, float* py) {
    PlotContext* ctx = currentPlotContext();
    // Without a current plot the outputs stay as they were; the result is 1 here too, so it cannot
    // tell the two cases apart.
    if (ctx == nullptr) return 1;
    userToPlotWithProjection(ctx, x, y, px, py);
    const SessionState& s = ctx->session;
    // On a page 2100 units high, a y of 500 from the top becomes 1600 from the bottom.
    if (s.originAtBottom == 1 && s.pageCoordinatesMode != 1)
        *py = static_cast<float>(s.pageHeightUnits) - *py;
    return 1;
}

// Reads the origin shift, so centring must come first. The corner is the lower left point of the
// axis system, and y grows downwards.
void placeAxisSystem(PlotContext* ctx, int lengthX, int lengthY) {
    AxisSystemState& ax = ctx->axisSystem;
    SessionState& s = ctx->session;
    const int m = ax.clipMargin;
    ax.activeClipMargin = m;
    // The frame is stored as left, top, right, bottom in page units, widened by the clip margin
    // and cut to the page. The top lies length - 1 above the corner, as both end points count.
    s.axisFrame[0] = std::max(s.originShiftX - m + ax.cornerX, 0);
    s.axisFrame[1] = std::max(ax.cornerY + s.originShiftY - m - lengthY + 1, 0);
    s.axisFrame[2] = std::min(s.originShiftX + ax.cornerX + m + lengthX - 1, s.pageWidthUnits);
    s.axisFrame[3] = std::min(s.originShiftY + ax.cornerY + m, s.pageHeightUnits);
    // The legend corner leaves out the origin shift, unlike the frame above and the circle below,
    // which are in page coordinates.
    ctx->legend.axisUpperRight[0] = ax.cornerX + lengthX - 1;
    ctx->legend.axisUpperRight[1] = ax.cornerY - lengthY + 1;
    MapState& map = ctx->map;
    map.clipCircleCentreX =
        static_cast<float>(s.originShiftX + ax.cornerX) + static_cast<float>(lengthX) * 0.5f;
    map.clipCircleCentreY =
        static_cast<float>(s.originShiftY + ax.cornerY) - static_cast<float>(lengthY) * 0.5f;
    // The circle fits the shorter axis and is widened by the same margin as the frame.
    map.clipCircleRadius =
        0.5f * static_cast<float>(std::min(lengthX, lengthY)) + static_cast<float>(m);
}

// Sides count from 0 here but from 1 in selectAxisSide; both read the same entry of sideLevels for
// the same side.
int measureAxisSide(PlotContext* ctx, int side) {
    const AxisSettings& a = ctx->axisSettings;
    const AxisSystemState& ax = ctx->axisSystem;
    const int axis = side == 0 || side == 2 ? xAxis : yAxis;
    // Levels build on each other: 2 adds ticks, 3 labels and 4 the name. Level 1 is the line alone
    // and needs no room outside.
    const int level = ax.sideLevels[side];
    int room = 0;
    if (a.ticksPerLabel[axis] >= 1 && level >= 2) room += tickRoom(a, axis);
    if (a.labelType[axis] >= 1 && level >= 3) {
        room += a.labelDistance[axis];
        // Labels that stand upright on the axis need their height, the others their width.
        const bool horizontal = a.labelOrientation[axis] == 0;
        // Horizontal labels need their height below an x axis but their width beside a y axis;
        // with any other orientation it is the reverse.
        if ((axis == xAxis) == horizontal) {
            room += ctx->text.charHeight;
        } else {
            const float* scaling = &ax.axisScaling[4 * axis];
            room += measureAxisLabels(ctx, scaling[1], scaling[2], scaling[3], axis + 1);
        }
    }
    if (level == 4 && hasText(a.axisNames[axis])) room += a.nameHeight + a.nameDistance[axis];
    return room;
}

// Works out the room needed on the four sides, then centres the axis system together with that
// room. The rooms are combined with max, because titles and colour bar figures overlap the side's
// own room and must not be added to it twice.
void centreAxisSystem(PlotContext* ctx) {
    AxisSystemState& ax = ctx->axisSystem;
    SessionState& s = ctx->session;
    const int lengthX = ctx->axisSettings.axisLength[xAxis];
    const int lengthY = ctx->axisSettings.axisLength[yAxis];
    int bottom = 0, left = 0, top = 0, right = 0;
    // At 2 the rooms stay 0 and the bare axis rectangle is centred. At 1 they still count,
    // although graf draws no axes then.
    if (ax.axesSuppressed != 2) {
        bottom = measureAxisSide(ctx, 0);
        left = measureAxisSide(ctx, 3);
        if (ax.bottomLeftOnly != 1) {
            top = measureAxisSide(ctx, 2);
            right = measureAxisSide(ctx, 1);
        }
        int titleRoomAbove = 0;
        if (const int k = nearestTitleLine(ax); k != 0) {
            // A title height of 0 stands for the current character height.
            const int h = ax.titleHeight != 0 ? ax.titleHeight : ctx->text.charHeight;
            const float spacing = ctx->text.boxMarginFactor * static_cast<float>(h);
            if (ax.titlePosition == 0) {
                // Room from the nearest filled line to the far edge of the title block. With
                // height 40, spacing 60, distance 100 and k = 2 this is 2 * 60 + 100 + 120 - 1 =
                // 339.
                titleRoomAbove =
                    static_cast<int>(static_cast<float>(4 - k) * spacing +
                                     static_cast<float>(ax.titleDistance + 3 * h) - 1.0f);
                top = std::max(top, titleRoomAbove);
            } else {
                // Below the axes the last filled line decides, so the room grows with k: the same
                // numbers give 60 + 100 + 200 - 1 = 359.
                bottom = std::max(
                    bottom, static_cast<int>(static_cast<float>(k - 1) * spacing +
                                             static_cast<float>(ax.titleDistance + 5 * h) - 1.0f));
            }
        }
        if (ctx->plotOptions.colourBarSwitch == 1 && ax.colourBarActive == 1) {
            const int c = colourBarRoom(ctx);
            switch (ax.colourBarPosition) {
            case 0:
                // Position 0 counts the bar alone; the other positions add the room of the axis
                // side that the bar stands beyond.
                right = std::max(right, c);
                break;
            case 1:
                left = std::max(left, c + measureAxisSide(ctx, 3));
                break;
            case 2:
                right = std::max(right, c + measureAxisSide(ctx, 1));
                break;
            case 3:
                bottom = std::max(bottom, c + measureAxisSide(ctx, 0));
                break;
            case 4:
                // Above the axis system the bar goes beyond the title if there is one, otherwise
                // beyond the top axis.
                top = std::max(
                    top, c + (titleRoomAbove >= 1 ? titleRoomAbove : measureAxisSide(ctx, 2)));
                break;
            default:
                break;
            }
        }
    }
    // Half of the free space goes on each side. With a page width of 2970, length 2000, left 200
    // and right 100, 670 units are free, so the axis starts at 335 + 200 = 535 on the page. The
    // corner is subtracted because it is added again when placing.
    s.originShiftX = (s.pageWidthUnits - lengthX - right - left) / 2 - ax.cornerX + left;
    // The same for the lower edge, with y growing downwards: page height 2100, length 1200, top
    // 100 and bottom 200 give 1800 - 200 = 1600, which leaves 300 units free at both ends.
    s.originShiftY = (lengthY + s.pageHeightUnits + top + bottom) / 2 - ax.cornerY - bottom;
}

// Changes the shading pattern and colour while it fills and puts both back at the end, so a new
// early return must come before the pattern is set.
void fillAxisBackground(PlotContext* ctx) {
    const AxisSystemState& ax = ctx->axisSystem;
    const int colour = ax.backgroundColour;
    if (colour == -1 || ax.axisSystemKind == 3) return;
    const int lengthX = ctx->axisSettings.axisLength[xAxis];
    const int lengthY = ctx->axisSettings.axisLength[yAxis];
    const int keptColour = ctx->colour.currentColour;
    const int keptPattern = ctx->curve.shadingPattern;
    setShadingPattern(ctx, 16);
    auto rectangle = [&] {
        fillRectangle(
            ctx, static_cast<float>(ax.cornerX), static_cast<float>(ax.cornerY - lengthY + 1),
            static_cast<float>(ax.cornerX + lengthX - 1), static_cast<float>(ax.cornerY), colour);
    };
    auto circle = [&](int x, int y, int r) {
        // The arc routine takes no colour argument, so the colour is made current first; the
        // rectangle passes it along instead.
        setColourDispatch(ctx, colour);
        drawEllipseArc(ctx, x, y, r, r, 0.0f, 360.0f, 0.0f, 1, 0);
    };
    if (ax.axisSystemKind == 1) {
        // The x axis length is taken as the diameter, centred on the crossing point.
        circle(ax.crossingX, ax.crossingY, lengthX / 2);
    } else if (ax.axisSystemKind == 2) {
        const int projection = ctx->map.projectionCode;
        const float* scaling = ax.axisScaling;
        // Projections 10 to 19 fill their own outline. Those below 30, and others whose y range
        // spans at most 90, fill the rectangle; 30 to 39 with a wider range fill a circle. Codes
        // above 39 with a wider range get no background.
        if (projection >= 10 && projection <= 19) {
            setColourDispatch(ctx, colour);
            fillProjectedArea(ctx, scaling[0], scaling[1], scaling[4], scaling[5]);
        } else if (projection < 30 || scaling[5] - scaling[4] <= 90.0f) {
            rectangle();
        } else if (projection <= 39) {
            circle(roundToInt(ax.cornerXf), roundToInt(ax.cornerYf),
                   std::min(lengthX, lengthY) / 2);
        }
    } else {
        rectangle();
    }
    if (ctx->curve.shadingPattern != keptPattern) setShadingPattern(ctx, keptPattern);
    restoreColour(ctx, keptColour);
}

// Works by swapping: restore 0 prepares cut-down copies in the work fields and exchanges them with
// the settings, so the work fields then hold the originals, and restore 1 exchanges them back.
// There is one set of work fields, so calls must come in pairs and must not be nested.
void selectAxisSide(PlotContext* ctx, int side, int restore) {
    AxisSystemState& ax = ctx->axisSystem;
    AxisSettings& a = ctx->axisSettings;
    const int axis = side == 1 || side == 3 ? xAxis : yAxis;
    if (restore == 0) {
        const int level = ax.sideLevels[side - 1];
        ax.workAxisLine = a.axisLineOn[axis];
        ax.workTicks = a.ticksPerLabel[axis];
        ax.workLabelType = a.labelType[axis];
        copyText(ax.workAxisName, a.axisNames[axis], 132);
        // The tests accumulate: level 2 loses name and labels, level 1 also the ticks, and level 0
        // the line as well.
        if (level < 4) ax.workAxisName[0] = '\0';
        if (level < 3) ax.workLabelType = 0;
        if (level < 2) ax.workTicks = 0;
        if (level == 0) ax.workAxisLine = 0;
    }
    // Runs for both values of restore; this exchange is the whole of the restoring step.
    std::swap(ax.workAxisLine, a.axisLineOn[axis]);
    std::swap(ax.workTicks, a.ticksPerLabel[axis]);
    std::swap(ax.workLabelType, a.labelType[axis]);
    std::swap(ax.workAxisName, a.axisNames[axis]);
}

// Signs are applied to absolute values, so repeated calls do not flip them back.
void setTickSigns(PlotContext* ctx, int sideFlag, int tickPosition) {
    AxisSettings& a = ctx->axisSettings;
    const int sign = sideFlag != 0 ? -1 : 1;
    for (int axis = xAxis; axis <= zAxis; ++axis) {
        a.labelDistance[axis] = sign * std::abs(a.labelDistance[axis]);
        a.nameDistance[axis] = sign * std::abs(a.nameDistance[axis]);
    }
    // With sideFlag 1 and tick position 1 the two reversals cancel: the ticks are positive while
    // the distances are negative.
    const int tickSign = tickPosition == 1 ? -sign : sign;
    a.minorTickLength = tickSign * std::abs(a.minorTickLength);
    a.majorTickLength = tickSign * std::abs(a.majorTickLength);
}

// Signs the lengths and distances in the settings for its side and makes them positive again at
// the end. An early return in between would leave negative values, which measureAxisSide would
// then subtract from the room.
void drawAxis(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
              const char* name, int sideFlag, int x, int y, bool logarithmic, int axis) {
    AxisSettings& settings = ctx->axisSettings;
    const AxisSystemState& ax = ctx->axisSystem;
    const int index = axis - 1;
    const int tickPosition = settings.tickPosition[index];
    const int* colours = axis == 1 ? ax.xAxisColours : ax.yAxisColours;
    setTickSigns(ctx, sideFlag, tickPosition);

    if (settings.axisLineOn[index] != 0) {
        const int kept = useColour(ctx, colours[0]);
        if (axis == 1)
            drawSegment(ctx, x, y, x + length - 1, y);
        else
            drawSegment(ctx, x, y, x, y - length + 1);
        restoreColour(ctx, kept);
    }
    int kept = useColour(ctx, colours[1]);
    drawTicks(ctx, a, e, firstLabel, step, length, settings.minorTickLength,
              settings.majorTickLength, settings.ticksPerLabel[index], x, y, logarithmic,
              tickPosition, axis);
    restoreColour(ctx, kept);

    kept = useColour(ctx, colours[2]);
    // Labels come before the name because the room they take tells drawAxisName how far out to go.
    const int labelRoom =
        drawAxisLabels(ctx, a, e, firstLabel, step, length, sideFlag, x, y, logarithmic, axis);
    restoreColour(ctx, kept);

    kept = useColour(ctx, colours[3]);
    if (ax.crossedAxes == 1 || ax.axisSystemKind == 1) {
        // The name is placed from the crossing point, so the length is reduced to the part beyond
        // it: length 1000, corner 200 and crossing 500 leave 700. For y the terms are swapped,
        // since the crossing lies above the corner.
        const int beyond =
            axis == 1 ? length - (ax.crossingX - ax.cornerX) : length - (ax.cornerY - ax.crossingY);
        drawAxisName(ctx, name, beyond, sideFlag, ax.crossingX, ax.crossingY, labelRoom, axis);
    } else {
        drawAxisName(ctx, name, length, sideFlag, x, y, labelRoom, axis);
    }
    restoreColour(ctx, kept);

    for (int i = xAxis; i <= zAxis; ++i) {
        settings.labelDistance[i] = std::abs(settings.labelDistance[i]);
        settings.nameDistance[i] = std::abs(settings.nameDistance[i]);
    }
    settings.minorTickLength = std::abs(settings.minorTickLength);
    settings.majorTickLength = std::abs(settings.majorTickLength);
}

} // namespace kalvot

namespace {

// One side of the axis system, its axis cut down to the side's level while it is drawn.
void drawSide(PlotContext* ctx, int side, int sideFlag, int x, int y) {
    const bool xSide = side == 1 || side == 3;
    const int axis = xSide ? 1 : 2;
    const float* scaling = &ctx->axisSystem.axisScaling[xSide ? 0 : 4];
    // Must come before the settings are read below: the ticks, labels and name passed on are to be
    // the cut-down ones, and the second call brings back the originals.
    kalvot::selectAxisSide(ctx, side, 0);
    const AxisSettings& a = ctx->axisSettings;
    kalvot::drawAxis(ctx, scaling[0], scaling[1], scaling[2], scaling[3], a.axisLength[axis - 1],
                     a.axisNames[axis - 1], sideFlag, x, y, a.logAxis[axis - 1] != 0, axis);
    kalvot::selectAxisSide(ctx, side, 1);
}

// Fails graf: the plot is back at level 1 without an axis system.
void abandonAxisSystem(PlotContext* ctx) {
    ctx->session.plotLevel = 1;
}

} // namespace

extern "C" {

// Values may be changed by automatic scaling, so checks and storage use the scaled ones. The level
// is raised before the checks, and a failure must therefore leave through abandonAxisSystem.
void graf(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 1, "graf");
    if (ctx == nullptr) return;
    SessionState& s = ctx->session;
    AxisSystemState& ax = ctx->axisSystem;
    const AxisSettings& a = ctx->axisSettings;
    s.plotLevel = 2;
    ax.axisSystemKind = 0;
    autoScaleAxis(ctx, xa, xe, xor_, xstp, 1);
    autoScaleAxis(ctx, ya, ye, yor, ystp, 2);
    // The position cancels the origin shift and the length is a fixed 2, so warnings 4, 5 and 11
    // cannot arise here. Both axes are checked before giving up, so that one call reports the
    // faults of both.
    const int badX =
        checkAxisScaling(ctx, xa, xe, xor_, xstp, 2, 1 - s.originShiftX, 1 - s.originShiftY);
    const int badY =
        checkAxisScaling(ctx, ya, ye, yor, ystp, 2, 1 - s.originShiftX, 1 - s.originShiftY);
    if (badX != 0 || badY != 0) return abandonAxisSystem(ctx);
    // Comes after the checks above because it divides by the step. The y axis is not tested when x
    // has already failed.
    if (checkLabelSpacing(ctx, xa, xe, xor_, xstp, a.axisLength[0], 1) != 0 ||
        checkLabelSpacing(ctx, ya, ye, yor, ystp, a.axisLength[1], 2) != 0)
        return abandonAxisSystem(ctx);
    // Crossed axes meet at the user point (0, 0), which a logarithmic axis does not contain.
    if (ax.crossedAxes == 1 && (a.logAxis[0] != 0 || a.logAxis[1] != 0)) {
        setUserMessage(ctx, "Crossed axis systems must have linear scaling");
        warn(ctx, 150);
        return abandonAxisSystem(ctx);
    }
    // The crossed case below needs the bounds and scales stored here.
    storeAxisScaling(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
    const int lengthX = a.axisLength[0];
    const int lengthY = a.axisLength[1];

    if (ax.crossedAxes == 1) {
        const float tiny = s.tinyValue;
        const float* b = ax.userBounds;
        // Zero must lie within both axes; the small tolerance lets an axis that begins or ends at
        // 0 pass despite rounding.
        if (0.0f < b[0] - tiny || 0.0f > b[1] + tiny || 0.0f < b[2] - tiny || 0.0f > b[3] + tiny) {
            setUserMessage(ctx, "No origin found for crossed axis system");
            warn(ctx, 151);
            return abandonAxisSystem(ctx);
        }
        if (ax.crossingGiven == 1) {
            // The crossing point is given, so the corner is moved to bring zero onto it. From -5
            // to 5 with length 1001, x gives 1000 * -5 / 10 = -500, a corner 500 units left of the
            // crossing.
            ax.cornerX = truncateToInt(static_cast<double>(lengthX - 1) * xa /
                                       (static_cast<double>(xe) - xa)) +
                         ax.crossingX;
            // For the same range y gives 1001 - 500 - 1 = 500, a corner 500 units below the
            // crossing.
            ax.cornerY = truncateToInt(lengthY - static_cast<double>(lengthY - 1) * ye /
                                                     (static_cast<double>(ye) - ya)) -
                         1 + ax.crossingY;
            // storeAxisScaling copied the corner before it moved, so the copies are renewed for
            // userToPlot.
            ax.cornerXf = static_cast<float>(ax.cornerX);
            ax.cornerYf = static_cast<float>(ax.cornerY);
        } else {
            float px, py;
            // The corner is given instead, and the crossing point is found by converting zero.
            userToPlot(ctx, 0.0f, 0.0f, &px, &py);
            ax.crossingX = truncateToInt(px + 0.5f);
            ax.crossingY = truncateToInt(py + 0.5f);
        }
    }
    // State 2 records that centring is done, so later axis systems keep this origin shift as long
    // as the state is not set to 1 again.
    if (ax.centringState == 1 && ctx->view3d.planeProjection != 1) {
        centreAxisSystem(ctx);
        ax.centringState = 2;
    }
    placeAxisSystem(ctx, lengthX, lengthY);
    // The scaling and the frame are already in place, so an axis system without visible axes can
    // still be plotted into.
    if (ax.axesSuppressed != 0) return;

    // Filled before the axes, which would otherwise be painted over.
    if (ax.backgroundColour != -1) fillAxisBackground(ctx);
    if (ax.crossedAxes == 1) {
        // Each axis starts at its own corner coordinate but runs through the crossing point; there
        // are no opposite sides in this case.
        drawSide(ctx, 1, 0, ax.cornerX, ax.crossingY);
        drawSide(ctx, 4, 1, ax.crossingX, ax.cornerY);
        return;
    }
    // The side flag turns ticks and labels outwards: 0 is the positive direction, down or right,
    // for the bottom and right sides, and 1 the negative one for the left and top.
    drawSide(ctx, 1, 0, ax.cornerX, ax.cornerY);
    drawSide(ctx, 4, 1, ax.cornerX, ax.cornerY);
    if (ax.bottomLeftOnly != 1) {
        drawSide(ctx, 3, 1, ax.cornerX, ax.cornerY - lengthY + 1);
        drawSide(ctx, 2, 0, ax.cornerX + lengthX - 1, ax.cornerY);
    }
    if (ax.frameThickness != 0)
        drawFrame(ctx, ax.cornerX, ax.cornerY - lengthY + 1, lengthX, lengthY, ax.frameThickness,
                  0.0f);
}

void endgrf(void) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "endgrf");
    if (ctx == nullptr) return;
    SessionState& s = ctx->session;
    AxisSystemState& ax = ctx->axisSystem;
    if (s.clipHold == 2) {
        // The hold and the clip option are both cleared before the clipping call; afterwards the
        // option gets its value back while the hold stays cleared.
        const uint8_t option = s.axisClipOption;
        s.clipHold = s.axisClipOption = 0;
        clipToAxisSystem(ctx, 1);
        s.axisClipOption = option;
    }
    // From here on the state of the closed system is reset, so that the next graf starts with no
    // colour bar, no legend curves and curve number 1.
    ax.colourBarActive = 0;
    ctx->legend.legendCurveCount = 0;
    ctx->curve.curveStartFlag = 0;
    ctx->curve.curveNumber = 1;
    s.plotLevel = 1;
    resetCurveCycle(ctx);
    // Sent last, when the level and the curve state are already reset.
    if (ax.flushAfterEndgrf == 1) sendbf();
}

} // extern "C"
