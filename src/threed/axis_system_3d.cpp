/*
 * Sets up a 3-D axis system from limits, label origins and steps, and holds helpers that work with
 * the same plot context. graf3d tests the scaling first, then stores it, goes to level 3, fixes
 * the projection and the view matrix, and last draws the axes on box edges or in the back planes.
 * The listing compares points with the stored user extents, and the shading picks a colour from
 * the curve, lighting and side colour settings. Exchanging two axes' settings is its own inverse,
 * so a second call with the same pair puts them back.
 */
#include "threed/axis_system_3d.h"

#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "graphs/axis_scaling.h"
#include "graphs/axis_system.h"
#include "graphs/curves.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "text/messages.h"
#include "threed/axes_3d.h"
#include "threed/projection_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kalvot {

namespace {

// A height raised for the back planes, through the same range check as height and hname.
void setHeights(PlotContext* ctx, int charHeight, int nameHeight) {
    // Each height is tested on its own, so a refused one keeps its old value while the other still
    // changes: 8000 raised to 12000 is above 10000 and stays 8000.
    if (checkRange(ctx, charHeight, 1, 10000) == 0) setCharacterHeight(ctx, charHeight);
    if (checkRange(ctx, nameHeight, 1, 10000) == 0) ctx->axisSettings.nameHeight = nameHeight;
}

} // namespace

void listOutOfScaling3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n) {
    MessageState& m = ctx->message;
    auto notANumber = [&](int i) {
        return isNanChecked(ctx, x[i]) || isNanChecked(ctx, y[i]) || isNanChecked(ctx, z[i]);
    };
    // Runs before the early return below, so the points are counted even with listing off or no
    // warning unit.
    if (ctx->curve.nanChecking == 1)
        for (int i = 0; i < n; ++i)
            if (notANumber(i)) ++m.nanPointCount;
    if (ctx->curve.listOutOfScaling == 0 || m.warningUnit == 0 || n < 1) return;
    const float* e = ctx->view3d.userExtents3d;
    for (int i = 0; i < n; ++i) {
        // Skipped whatever nanChecking says: a NaN fails each comparison below and would otherwise
        // be listed as out of scaling.
        if (std::isnan(x[i]) || std::isnan(y[i]) || std::isnan(z[i])) continue;
        // The extents lie in pairs, low then high, for x, y and z. Both limits belong to the
        // range, so a point exactly on one is not listed.
        if (x[i] >= e[0] && x[i] <= e[1] && y[i] >= e[2] && y[i] <= e[3] && z[i] >= e[4] &&
            z[i] <= e[5])
            continue;
        ++m.outOfScalingCount;
        // Reached only for a point outside, so data within the axes never asks for the file. The
        // count above rises even when there is no stream to write to.
        openErrorFile(ctx);
        std::FILE* out = ctx->output.warningStream;
        if (out == nullptr) continue;
        // Written as printf's "%12.4e" in the C locale, whatever the program's.
        char xs[64], ys[64], zs[64];
        // The returned lengths bound the %.*s fields below. 1234.5 gives 1.2345e+03 with two
        // blanks in front, 12 characters in all.
        const int xLength = formatScientific(xs, 12, x[i], 4);
        const int yLength = formatScientific(ys, 12, y[i], 4);
        const int zLength = formatScientific(zs, 12, z[i], 4);
        std::fprintf(out, " <<<< (%.*s /%.*s /%.*s) out of axis scaling!\n", xLength, xs, yLength,
                     ys, zLength, zs);
    }
}

int32_t shadeColour3d(PlotContext* ctx, float* r, float* g, float* b, int n) {
    const bool raster = ctx->view3d.zBufferActive == 1 || ctx->image.imageModeActive == 1;
    int32_t colour = ctx->colour.currentColour;
    // Surface mode 2 takes the background colour and goes before the side colours, which count
    // only with lighting off and a first entry other than -1. In the lit raster case with colour
    // mode 2, indices 0 and 255 change places; other indices stay.
    if (ctx->curve.surfaceMode == 2) {
        colour = ctx->colour.backgroundIndex;
        if (raster && ctx->lighting.lightingOn == 1 && ctx->session.colourMode == 2) {
            if (colour == 255)
                colour = 0;
            else if (colour == 0)
                colour = 255;
        }
    } else if (ctx->lighting.lightingOn == 0 && ctx->plotOptions.sideColoursOn == 1 &&
               ctx->plotOptions.sideColours[0] != -1) {
        colour = ctx->plotOptions.sideColours[0];
    }
    // One lookup serves the whole primitive, and its fractions are copied to the other entries.
    // Without raster output, or with n below 1, the arrays are not touched and only the index
    // counts.
    if (raster && n > 0) {
        colourToRgb(ctx, colour, &r[0], &g[0], &b[0]);
        for (int i = 1; i < n; ++i) {
            r[i] = r[0];
            g[i] = g[0];
            b[i] = b[0];
        }
    }
    return colour;
}

void swapAxisSettings(PlotContext* ctx, int a, int b) {
    if (a == b || a < 1 || a > 3 || b < 1 || b > 3) return;
    const int i = a - 1, j = b - 1;
    AxisSettings& s = ctx->axisSettings;
    // Each entry points to a three-element array, one element per axis. A new per-axis setting
    // must be added here, or it stays with its old axis while the others move.
    int32_t(*const fields[])[3] = {&s.axisLineOn,     &s.ticksPerLabel,    &s.labelType,
                                   &s.logAxis,        &s.logLabelForm,     &s.logLabelCentreWhole,
                                   &s.labelDecimals,  &s.autoDecimals,     &s.tickPosition,
                                   &s.labelPlacement, &s.labelOrientation, &s.labelAlignment,
                                   &s.labelSelection, &s.labelDistance,    &s.nameDistance,
                                   &s.namePosition,   &s.labelMode};
    for (int32_t(*field)[3] : fields) swapInts(&(*field)[i], &(*field)[j]);
    // The strings of both axes, as many as the longer list holds (a negative count lists them
    // in reverse order; the array bounds the count).
    const int count =
        std::min(std::max(std::abs(s.userLabelCount[i]), std::abs(s.userLabelCount[j])), 50);
    char work[33];
    for (int k = 0; k < count; ++k) swapStrings(s.userLabels[i][k], s.userLabels[j][k], work, 32);
    swapInts(&s.userLabelCount[i], &s.userLabelCount[j]);
    AxisSystemState& ax = ctx->axisSystem;
    // The four colours of each axis live in the axis system state, apart from the settings, so the
    // table above cannot cover them.
    int32_t* colours[3] = {ax.xAxisColours, ax.yAxisColours, ax.zAxisColours};
    for (int k = 0; k < 4; ++k) swapInts(&colours[i][k], &colours[j][k]);
}

} // namespace kalvot

extern "C" {

void graf3d(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor, float ystep,
            float za, float ze, float zor, float zstep) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 1, "graf3d");
    if (ctx == nullptr) return;
    SessionState& s = ctx->session;
    AxisSystemState& ax = ctx->axisSystem;
    AxisSettings& a = ctx->axisSettings;
    View3dState& v = ctx->view3d;
    autoScaleAxis(ctx, xa, xe, xor_, xstep, 1);
    autoScaleAxis(ctx, ya, ye, yor, ystep, 2);
    autoScaleAxis(ctx, za, ze, zor, zstep, 3);
    const int posX = 1 - s.originShiftX, posY = 1 - s.originShiftY;
    // The results are added rather than joined with ||, so all three axes are checked even when
    // the first one fails. The spacing checks further down do stop at the first refusal.
    const int bad = checkAxisScaling(ctx, xa, xe, xor_, xstep, 2, posX, posY) +
                    checkAxisScaling(ctx, ya, ye, yor, ystep, 2, posX, posY) +
                    checkAxisScaling(ctx, za, ze, zor, zstep, 2, posX, posY);
    if (bad != 0) return;
    // The box and its axes are drawn within the x and y axis lengths: a step that would put
    // labels or ticks closer than one plot unit there refuses the axis system, as in graf.
    const int lengthX = a.axisLength[0], lengthY = a.axisLength[1];
    if (checkLabelSpacing(ctx, xa, xe, xor_, xstep, lengthX, 1) != 0 ||
        checkLabelSpacing(ctx, ya, ye, yor, ystep, lengthY, 2) != 0 ||
        checkLabelSpacing(ctx, za, ze, zor, zstep, std::min(lengthX, lengthY), 3) != 0)
        return;

    const float labels[6] = {xor_, xstep, yor, ystep, zor, zstep};
    // Label origin and step fill slots 2 and 3 of each axis's group of four, so y goes to 6 and 7.
    // The log flags are copied because swapAxisSettings exchanges the originals but not this copy.
    for (int k = 0; k < 3; ++k) {
        v.axisScaling3d[4 * k + 2] = labels[2 * k];
        v.axisScaling3d[4 * k + 3] = labels[2 * k + 1];
        v.logAxes3d[k] = a.logAxis[k];
    }
    s.plotLevel = 3;
    ax.axisSystemKind = 3;
    v.projectionCentreX = static_cast<float>(ax.cornerX) + 0.5f * static_cast<float>(lengthX);
    v.projectionCentreY = static_cast<float>(ax.cornerY) - 0.5f * static_cast<float>(lengthY);
    // Half the shorter axis length: 1000 by 800 gives a scale of 400.
    v.projectionScale = 0.5f * static_cast<float>(std::min(lengthX, lengthY));
    setAxisRanges3d(ctx, xa, xe, ya, ye, za, ze);
    // axesSuppressed is 2 only during the centring and then gets the caller's value back, which
    // the test below relies on. State 2 keeps this branch from running again until the state is
    // set to 1.
    if (ax.centringState == 1) {
        const int suppressed = ax.axesSuppressed;
        ax.axesSuppressed = 2;
        centreAxisSystem(ctx);
        ax.centringState = 2;
        ax.axesSuppressed = suppressed;
    }
    setViewPoint3d(ctx, xa, xe, ya, ye, za, ze);
    setViewMatrix3d(v.viewPoint, v.focusBox, v.viewTwist, v.halfViewAngle, v.nearDistance,
                    v.farDistance, v.orthoSize, v.parallelProjection, v.viewMatrix);
    placeAxisSystem(ctx, lengthX, lengthY);
    // Suppressed axes skip only the drawing; level, scaling and view matrix are already set, so
    // 3-D plotting can go on.
    if (ax.axesSuppressed != 0) return;
    if (v.axes3dMode != 0) {
        drawAxes3d(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep, za, ze, zor, zstep);
        return;
    }
    // Saved before the raise so that the last call can restore them. The factor 1.5 is truncated,
    // 25 becoming 37, so dividing the raised height would not give the old one back.
    const int charHeight = ctx->text.charHeight, nameHeight = a.nameHeight;
    setHeights(ctx, truncateToInt(1.5 * charHeight), truncateToInt(1.5 * nameHeight));
    drawBackPlanes3d(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep, za, ze, zor, zstep);
    setHeights(ctx, charHeight, nameHeight);
}

} // extern "C"
