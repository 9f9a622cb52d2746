#include "graphs/curves.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "draw/line_styles.h"
#include "draw/pen_layer.h"
#include "draw/shielding.h"
#include "draw/symbols.h"
#include "graphs/axis_clipping.h"
#include "graphs/axis_system.h"
#include "graphs/splines.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kalvot {

namespace {

constexpr int cycleSteps = 30;
constexpr int legendCurves = 30;
// The number of symbols plus one, as the pen layer counts them: curves cycle through the
// symbols 1 to 22.
constexpr int symbolCount = 23;
constexpr int legendShieldSwitch = 4; // LEGE in classShieldOn

// The entry of a per-step table for the current step of the attribute cycle.
int cycleEntry(const CurveState& c) {
    return ((c.cycleIndex - 1) % cycleSteps + cycleSteps) % cycleSteps;
}

bool modeOf(int gapMode, int a, int b) {
    return gapMode == a || gapMode == b;
}

// Draws the lines of one pass of a curve by its mode.
class CurvePass {
public:
    CurvePass(PlotContext* ctx, const float* x, const float* y, int n)
        : ctx_(ctx), x_(x), y_(y), n_(n), gapMode_(ctx->curve.gapMode),
          gapX_(ctx->curve.gapThresholdX), gapY_(ctx->curve.gapThresholdY) {}

    void draw(int mode) {
        switch (mode) {
        case StepCurve:
            return steps();
        case BarCurve:
            return bars(false);
        case FilledBarCurve:
            return bars(true);
        case SplineCurve:
        case ParametricSplineCurve:
            return drawSplineCurve(ctx_, x_, y_, n_);
        case StemCurve:
            return stems();
        case StairCurve:
            return stairs();
        default:
            return lines();
        }
    }

private:
    // A point that is not a number is left out, whether or not such points are counted: no
    // line goes to or from it.
    bool skipped(int i) const { return std::isnan(x_[i]) || std::isnan(y_[i]); }
    // Whether point i lies beyond a gap threshold from point i - 1.
    bool beyondGap(int i) const {
        return (modeOf(gapMode_, 1, 3) && std::fabs(x_[i] - x_[i - 1]) > gapX_) ||
               (modeOf(gapMode_, 2, 3) && std::fabs(y_[i] - y_[i - 1]) > gapY_);
    }
    void move(float x, float y) { moveToUserPoint(ctx_, x, y); }
    void line(float x, float y) { drawToUserPoint(ctx_, x, y); }

    void lines() {
        bool gap = true;
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) {
                gap = true;
                continue;
            }
            if (gap || (i > 0 && beyondGap(i)))
                move(x_[i], y_[i]);
            else
                line(x_[i], y_[i]);
            gap = false;
        }
    }

    // Steps centred on the points: each point's level reaches halfway to its neighbours.
    void steps() {
        float h = n_ > 1 ? (x_[1] - x_[0]) / 2.0f : 0.0f;
        if (std::isnan(h)) h = 0.0f;
        bool gap = true;
        if (!skipped(0)) {
            move(x_[0] - h, y_[0]);
            line(x_[0], y_[0]);
            gap = false;
        }
        for (int i = 1; i < n_; ++i) {
            if (skipped(i)) {
                gap = true;
                continue;
            }
            if (gap || beyondGap(i)) {
                move(x_[i], y_[i]);
            } else {
                h = (x_[i] - x_[i - 1]) / 2.0f;
                line(x_[i - 1] + h, y_[i - 1]);
                line(x_[i - 1] + h, y_[i]);
                line(x_[i], y_[i]);
            }
            gap = false;
        }
        const int last = n_ - 1;
        if (last < 1 || skipped(last)) return;
        const bool closes =
            gapMode_ == 0 ||
            (modeOf(gapMode_, 1, 3) && std::fabs(x_[last] - x_[last - 1]) <= gapX_) ||
            (modeOf(gapMode_, 2, 3) && std::fabs(y_[last] - y_[last - 1]) <= gapY_);
        if (closes) line(x_[last] + h, y_[last]);
    }

    void stairs() {
        bool gap = true;
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) {
                gap = true;
                continue;
            }
            if (gap || (i > 0 && beyondGap(i))) {
                move(x_[i], y_[i]);
            } else {
                line(x_[i], y_[i - 1]);
                line(x_[i], y_[i]);
            }
            gap = false;
        }
    }

    // Stems from the x axis (the centre of a polar system) to each point.
    void stems() {
        const bool polar = ctx_->axisSystem.axisSystemKind == 1;
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) continue;
            move(polar ? 0.0f : x_[i], 0.0f);
            line(x_[i], y_[i]);
        }
    }

    void bars(bool filled) {
        CurveState& c = ctx_->curve;
        const int keptPattern = c.shadingPattern;
        if (filled) setShadingPattern(ctx_, 16);
        const float w = ctx_->plotOptions.barWidth;
        if (ctx_->axisSystem.axisSystemKind == 1)
            polarBars(w, filled);
        else if (w <= 0.0f)
            barsInPlotUnits(std::fabs(w) / 2.0f, filled);
        else
            barsInUserUnits(w, filled);
        if (filled) setShadingPattern(ctx_, keptPattern);
    }

    // Half the width of bars given as a fraction of the spacing of the first two values.
    float halfSpacing(const float* v, float w) const {
        const float h = n_ > 1 ? (v[1] - v[0]) * w / 2.0f : 0.0f;
        return std::isnan(h) ? 0.0f : h;
    }

    // Draws (and fills) the polygon of m points in plot units.
    void polygon(float* px, float* py, int m, bool filled) {
        penMove(ctx_, px[0], py[0]);
        for (int k = 1; k < m; ++k) penDraw(ctx_, px[k], py[k]);
        if (m == 3) penDraw(ctx_, px[0], py[0]);
        if (filled) fillPolygon(ctx_, px, py, m);
    }

    // Sectors from the centre, the bar width in degrees of angle (w <= 0) or as a fraction
    // of the angle between the first two points.
    void polarBars(float w, bool filled) {
        const float h = w <= 0.0f ? std::fabs(w * ctx_->session.degreesToRadiansFactor) / 2.0f
                                  : halfSpacing(y_, w);
        float px[3], py[3];
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) continue;
            userToPlot(ctx_, 0.0f, 0.0f, &px[0], &py[0]);
            userToPlot(ctx_, x_[i], y_[i] + h, &px[1], &py[1]);
            userToPlot(ctx_, x_[i], y_[i] - h, &px[2], &py[2]);
            polygon(px, py, 3, filled);
        }
    }

    // Bars of a fixed width in plot units, from the x axis line up to each point.
    void barsInPlotUnits(float h, bool filled) {
        const auto base = static_cast<float>(ctx_->axisSystem.cornerY);
        float px[4], py[4];
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) continue;
            float x = 0.0f, y = 0.0f;
            userToPlot(ctx_, x_[i], y_[i], &x, &y);
            px[0] = px[1] = x - h;
            px[2] = px[3] = x + h;
            py[0] = py[3] = base;
            py[1] = py[2] = y;
            polygon(px, py, 4, filled);
        }
    }

    // Bars as wide as a fraction of the spacing of the first two x values, from the begin of
    // the y axis up to each point.
    void barsInUserUnits(float w, bool filled) {
        const float h = halfSpacing(x_, w);
        float base = ctx_->axisSystem.axisScaling[4];
        // A logarithmic axis keeps its begin as an exponent.
        if (ctx_->axisSettings.logAxis[1] != 0) base = std::pow(10.0f, base);
        float px[4], py[4];
        for (int i = 0; i < n_; ++i) {
            if (skipped(i)) continue;
            const float left = x_[i] - h, right = x_[i] + h;
            userToPlot(ctx_, left, base, &px[0], &py[0]);
            userToPlot(ctx_, left, y_[i], &px[1], &py[1]);
            userToPlot(ctx_, right, y_[i], &px[2], &py[2]);
            userToPlot(ctx_, right, base, &px[3], &py[3]);
            polygon(px, py, 4, filled);
        }
    }

    PlotContext* ctx_;
    const float* x_;
    const float* y_;
    int n_;
    int gapMode_;
    float gapX_, gapY_;
};

// Symbols at every |k|-th point that is a number, handed to the symbol layer in runs of
// points converted to plot units; each run holds only points that get a symbol.
void drawSymbolsOfCurve(PlotContext* ctx, const float* x, const float* y, int n) {
    CurveState& c = ctx->curve;
    const int frequency = c.symbolFrequency;
    const long long every = std::llabs(static_cast<long long>(frequency));
    constexpr int run = 256;
    float px[run], py[run];
    int m = 0;
    c.symbolFrequency = frequency > 0 ? 1 : -1;
    for (long long i = 0; i < n; i += every) {
        if (std::isnan(x[i]) || std::isnan(y[i])) continue;
        userToPlot(ctx, x[i], y[i], &px[m], &py[m]);
        if (++m == run) {
            drawCurveSymbols(ctx, px, py, m);
            m = 0;
        }
    }
    if (m > 0) drawCurveSymbols(ctx, px, py, m);
    c.symbolFrequency = frequency;
}

void drawCurveLines(PlotContext* ctx, const float* x, const float* y, int n) {
    CurvePass pass(ctx, x, y, n);
    drawCurvePasses(ctx, [&] { pass.draw(ctx->map.curveMode); });
}

// A coordinate of a point listed as outside the scaling: in exponent form when very small or
// very large.
bool exponentForm(float v) {
    const float a = std::fabs(v);
    return (a < 1e-6f && v != 0.0f) || a > 1e6f;
}

// The pen's dash pattern and line style while a curve draws in the style of its step of the
// attribute cycle (cycle modes 2 and 3); both come back when it goes.
class CycledLineStyle {
public:
    explicit CycledLineStyle(PlotContext* ctx);
    ~CycledLineStyle();
    CycledLineStyle(const CycledLineStyle&) = delete;
    CycledLineStyle& operator=(const CycledLineStyle&) = delete;

private:
    PlotContext* ctx_;
    bool active_ = false;
    int style_ = 0, count_ = 1;
    int pattern_[10] = {};
};

CycledLineStyle::CycledLineStyle(PlotContext* ctx) : ctx_(ctx) {
    const CurveState& c = ctx->curve;
    if (c.attributeCycleMode != 2 && c.attributeCycleMode != 3) return;
    active_ = true;
    style_ = ctx->pen.lineStyle;
    count_ = std::clamp(c.dashCount, 1, 10);
    std::copy(ctx->pen.dashPattern, ctx->pen.dashPattern + count_, pattern_);
    setLineStyle(ctx, c.lineStyleCycle[cycleEntry(c)]);
}

CycledLineStyle::~CycledLineStyle() {
    if (!active_) return;
    setDashPattern(ctx_, pattern_, count_);
    ctx_->pen.lineStyle = style_;
}

int cycledColour(const PlotContext* ctx) {
    return ctx->curve.colourCycle[cycleEntry(ctx->curve)];
}

// After a curve: the attribute cycle advances once curvesPerAttribute curves have drawn in
// the current attributes.
void finishCurveAttributes(PlotContext* ctx) {
    CurveState& c = ctx->curve;
    if (c.curvesWithAttributes != c.curvesPerAttribute) {
        ++c.curvesWithAttributes;
    } else {
        c.curvesWithAttributes = 0;
        nextCurveAttributes(ctx);
    }
}

} // namespace

void drawCurvePasses(PlotContext* ctx, const std::function<void()>& pass) {
    CurveState& c = ctx->curve;
    const float scale = ctx->session.plotScale;
    const int passes =
        std::max(1, truncateToInt(static_cast<float>(c.curveThickness) * scale + 0.5f));
    for (int j = 1; j <= passes; ++j) {
        const int step = j / 2;
        c.curveOffset = static_cast<float>(j % 2 == 1 ? -step : step) / scale;
        resetDashPhase(ctx);
        pass();
    }
    c.curveOffset = 0.0f;
}

void drawInCurveFrame(PlotContext* ctx, const float* x, const float* y, int n,
                      const std::function<void()>& afterListing,
                      const std::function<void()>& draw) {
    CurveState& c = ctx->curve;
    SessionState& s = ctx->session;
    s.pageCoordinatesMode = 1;
    const int keptColour = ctx->colour.currentColour;
    const int keptListing = c.listOutOfScaling;
    if (c.attributeCycleMode == 1 || c.attributeCycleMode == 3)
        setColourDispatch(ctx, cycledColour(ctx));
    {
        CycledLineStyle style(ctx);
        if (c.storeLegendNext == 1) {
            storeLegendCurve(ctx, c.curveNumber);
            c.storeLegendNext = 0;
        }
        listOutOfScaling2d(ctx, x, y, n);
        afterListing();
        c.listOutOfScaling = 0;
        clipToAxisSystem(ctx, 0);
        draw();
        clipToAxisSystem(ctx, 1);
        if (ctx->colour.currentColour != keptColour) setColourDispatch(ctx, keptColour);
    }
    c.listOutOfScaling = keptListing;
    s.pageCoordinatesMode = 0;
    finishCurveAttributes(ctx);
}

void moveToUserPoint(PlotContext* ctx, float x, float y) {
    float px = 0.0f, py = 0.0f;
    userToPlot(ctx, x, y, &px, &py);
    penMove(ctx, px, py);
}

void drawToUserPoint(PlotContext* ctx, float x, float y) {
    float px = 0.0f, py = 0.0f;
    userToPlot(ctx, x, y, &px, &py);
    penDraw(ctx, px, py);
}

void storeLegendCurve(PlotContext* ctx, int curveNumber) {
    LegendState& l = ctx->legend;
    const CurveState& c = ctx->curve;
    ShieldState& sh = ctx->shield;
    if (curveNumber == 1 && sh.classShieldOn[legendShieldSwitch] == 1) {
        int x = l.legendPosition[0], y = l.legendPosition[1];
        if (l.legendAutoPlace == 1) {
            const float margin = static_cast<float>(ctx->text.charHeight) * l.legendMarginFactor;
            x = truncateToInt(static_cast<float>(l.axisUpperRight[0] - l.legendSize[0]) - margin);
            y = truncateToInt(margin + static_cast<float>(l.axisUpperRight[1]));
        }
        shieldElement(ctx, LegendShield, x, y, l.legendSize[0], l.legendSize[1], 0.0f);
    }
    if (l.legendFrozen == 1) return;
    if (curveNumber >= 1 && curveNumber <= legendCurves) {
        const int i = curveNumber - 1;
        const PenState& p = ctx->pen;
        if (c.symbolFrequency < 0) {
            l.legendLineStyle[i] = -1;
        } else {
            l.legendLineStyle[i] = p.lineStyle;
            const int count = std::clamp(c.dashCount, 0, 10);
            const int altCount = std::clamp(c.dashAltCount, 0, 10);
            l.legendDash[i][0] = c.dashCount;
            std::copy(p.dashPattern, p.dashPattern + count, &l.legendDash[i][1]);
            l.legendDashAlt[i][0] = c.dashAltCount;
            std::copy(p.dashColours, p.dashColours + altCount, &l.legendDashAlt[i][1]);
        }
        l.legendSymbol[i] = c.symbolFrequency != 0 ? c.symbolNumber : -1;
        l.legendThickness[i] = c.curveThickness;
        // A width the device draws itself is kept negated in the pen.
        l.legendLineWidth[i] = std::abs(p.lineWidth);
        l.legendColour[i] = ctx->colour.currentColour;
        l.legendSymbolColour[i] = c.symbolColour;
        l.legendPattern[i] = c.curveFilled != 0 ? c.shadingPattern : -1;
    }
    l.legendCurveCount = std::max(l.legendCurveCount, curveNumber);
}

void nextCurveAttributes(PlotContext* ctx) {
    CurveState& c = ctx->curve;
    if (c.curvesWithAttributes == 1) return;
    c.cycleIndex = (c.cycleIndex + 1) % cycleSteps;
    if (c.cycleIndex == 0) c.cycleIndex = cycleSteps;
    ++c.curveNumber;
    c.curvesWithAttributes = 1;
    if (c.symbolFrequency != 0) c.symbolNumber = c.symbolNumber % (symbolCount - 1) + 1;
    c.storeLegendNext = 1;
}

void resetCurveCycle(PlotContext* ctx) {
    CurveState& c = ctx->curve;
    c.curvesWithAttributes = 1;
    c.cycleIndex = 1;
    c.storeLegendNext = 1;
    c.symbolNumber = 0;
}

void listOutOfScaling2d(PlotContext* ctx, const float* x, const float* y, int n) {
    const CurveState& c = ctx->curve;
    MessageState& m = ctx->message;
    if (c.nanChecking == 1) {
        for (int i = 0; i < n; ++i)
            if (std::isnan(x[i]) || std::isnan(y[i])) ++m.nanPointCount;
    }
    if (c.listOutOfScaling != 1 || m.warningUnit == 0 || n <= 0) return;
    const AxisSystemState& ax = ctx->axisSystem;
    const float* b = ax.userBounds;
    const bool polar = ax.axisSystemKind == 1;
    for (int i = 0; i < n; ++i) {
        const float px = x[i], py = y[i];
        if (std::isnan(px) || std::isnan(py)) continue;
        const bool outside = px < b[0] || px > b[1] || (!polar && (py < b[2] || py > b[3]));
        if (!outside) continue;
        ++m.outOfScalingCount;
        openErrorFile(ctx);
        std::FILE* out = ctx->output.warningStream;
        if (out == nullptr) continue;
        // Written as printf's "%12.4e" or "%f" in the C locale, whatever the program's.
        char x[64], y[64];
        const int xLength =
            exponentForm(px) ? formatScientific(x, 12, px, 4) : formatFixed(x, 0, px, 6);
        const int yLength =
            exponentForm(py) ? formatScientific(y, 12, py, 4) : formatFixed(y, 0, py, 6);
        std::fprintf(out, " <<<< (%.*s /%s%.*s) out of axis scaling!\n", xLength, x,
                     exponentForm(py) ? "" : " ", yLength, y);
    }
}

int checkLogScale(PlotContext* ctx, const float* values, int n, int axis) {
    if (ctx->axisSettings.logAxis[axis - 1] == 0 || ctx->curve.logSubstituteOn != 0) return 0;
    for (int i = 0; i < n; ++i) {
        if (values[i] <= 0.0f) {
            warn(ctx, 27);
            return 1;
        }
    }
    return 0;
}

int checkLogScaleXY(PlotContext* ctx, const float* x, const float* y, int n) {
    return checkLogScale(ctx, x, n, 1) + checkLogScale(ctx, y, n, 2);
}

bool isNanChecked(const PlotContext* ctx, float value) {
    return ctx->curve.nanChecking == 1 && std::isnan(value);
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void curve(const float* x, const float* y, int n) {
    PlotContext* ctx = enterRoutine(2, 3, "curve");
    if (ctx == nullptr) return;
    CurveState& c = ctx->curve;
    c.curveFilled = 0;
    if (n < 1 || (n == 1 && c.symbolFrequency >= 0)) {
        warn(ctx, 2);
        return;
    }
    if (checkArrays(ctx, n, {x, y}) != 0) return;
    const int mode = ctx->map.curveMode;
    if (ctx->axisSystem.axisSystemKind == 1 && mode != LineCurve && mode != BarCurve &&
        mode != StemCurve && mode != FilledBarCurve) {
        setUserMessage(ctx, "Bad interpolation method for polar scaling");
        warn(ctx, 160);
        return;
    }
    if (checkLogScaleXY(ctx, x, y, n) != 0) return;

    const int nanBefore = ctx->message.nanPointCount;
    drawInCurveFrame(
        ctx, x, y, n,
        [&] {
            if (c.nanChecking == 1 && ctx->message.nanPointCount != nanBefore &&
                (mode == SplineCurve || mode == ParametricSplineCurve)) {
                setUserMessage(ctx, "NaN Values are not handled for spline interpolation");
                warn(ctx, 160);
            }
        },
        [&] {
            if (c.symbolFrequency != 0) drawSymbolsOfCurve(ctx, x, y, n);
            if (c.symbolFrequency >= 0) drawCurveLines(ctx, x, y, n);
        });
}

void barwth(float width) {
    PlotContext* ctx = enterRoutineTolerant("barwth");
    if (ctx != nullptr) ctx->plotOptions.barWidth = width;
}

} // extern "C"
