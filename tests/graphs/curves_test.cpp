// Curves through a recording of what reaches the device: every curve mode, points that are not
// numbers, gaps, thick passes, splines through their points, the attribute cycle and the
// legend store, the listing of points outside the scaling, and the refusals.

#include "common/decimal_comma_locale.h"
#include "draw/pen_fixture.h"
#include "draw/pen_layer.h"
#include "graphs/curves.h"
#include "graphs_fixture.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const float notANumber = std::nanf("");

// A user point of the test's axis system in plot units: 100 plot units per user unit from the
// corner (494, 1799).
float plotX(float x) {
    return 494.0f + 100.0f * x;
}
float plotY(float y) {
    return 1799.0f - 100.0f * y;
}
RecordedStep moveAt(float x, float y) {
    return moveTo(plotX(x), plotY(y));
}
RecordedStep drawAt(float x, float y) {
    return drawTo(plotX(x), plotY(y));
}

class Curves : public RecordedGraphsFixture {
protected:
    // An axis system from 0 to 10 on both axes, 1001 plot units long, without axes, whose clip
    // frame lies 10 units outside the axis lines.
    void openAxisSystem() {
        ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 1001;
        ctx->axisSystem.axesSuppressed = 1;
        ctx->axisSystem.clipMargin = 10;
        graf(0.0f, 10.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.0f, 1.0f);
        ASSERT_EQ(ctx->session.plotLevel, 2);
    }

    std::vector<RecordedStep> lines() {
        kalvot::flushPolyline(ctx);
        std::vector<RecordedStep> result = recording->lines();
        recording->steps.clear();
        return result;
    }

    // The drawn path as moves and draws, a move to where the pen stands left out (the pen
    // buffer starts again from its last point when it is full).
    std::vector<RecordedStep> path() {
        std::vector<RecordedStep> result;
        for (const RecordedStep& step : lines()) {
            if (step.kind == RecordedStep::Move && !result.empty() && result.back().x == step.x &&
                result.back().y == step.y)
                continue;
            result.push_back(step);
        }
        return result;
    }

    void draw(const std::vector<float>& x, const std::vector<float>& y) {
        curve(x.data(), y.data(), static_cast<int>(x.size()));
    }
};

} // namespace

TEST_F(Curves, EveryModeDrawsItsShape) {
    struct Case {
        const char* what;
        int mode;
        float barWidth;
        std::vector<RecordedStep> expected;
    } cases[] = {
        {"line", 0, 0.75f, {moveAt(1, 1), drawAt(2, 3), drawAt(3, 2), drawAt(4, 4)}},
        {"centred steps",
         1,
         0.75f,
         {moveAt(0.5f, 1), drawAt(1, 1), drawAt(1.5f, 1), drawAt(1.5f, 3), drawAt(2, 3),
          drawAt(2.5f, 3), drawAt(2.5f, 2), drawAt(3, 2), drawAt(3.5f, 2), drawAt(3.5f, 4),
          drawAt(4, 4), drawAt(4.5f, 4)}},
        {"stairs",
         6,
         0.75f,
         {moveAt(1, 1), drawAt(2, 1), drawAt(2, 3), drawAt(3, 3), drawAt(3, 2), drawAt(4, 2),
          drawAt(4, 4)}},
        {"stems",
         5,
         0.75f,
         {moveAt(1, 0), drawAt(1, 1), moveAt(2, 0), drawAt(2, 3), moveAt(3, 0), drawAt(3, 2),
          moveAt(4, 0), drawAt(4, 4)}},
        {"bars half as wide as the spacing",
         2,
         0.5f,
         {moveAt(0.75f, 0), drawAt(0.75f, 1), drawAt(1.25f, 1), drawAt(1.25f, 0), moveAt(1.75f, 0),
          drawAt(1.75f, 3), drawAt(2.25f, 3), drawAt(2.25f, 0), moveAt(2.75f, 0), drawAt(2.75f, 2),
          drawAt(3.25f, 2), drawAt(3.25f, 0), moveAt(3.75f, 0), drawAt(3.75f, 4), drawAt(4.25f, 4),
          drawAt(4.25f, 0)}},
        {"bars 20 plot units wide",
         2,
         -20.0f,
         {moveAt(0.9f, 0), drawAt(0.9f, 1), drawAt(1.1f, 1), drawAt(1.1f, 0), moveAt(1.9f, 0),
          drawAt(1.9f, 3), drawAt(2.1f, 3), drawAt(2.1f, 0), moveAt(2.9f, 0), drawAt(2.9f, 2),
          drawAt(3.1f, 2), drawAt(3.1f, 0), moveAt(3.9f, 0), drawAt(3.9f, 4), drawAt(4.1f, 4),
          drawAt(4.1f, 0)}},
    };
    openAxisSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx->map.curveMode = c.mode;
        barwth(c.barWidth);
        const int pattern = ctx->curve.shadingPattern;
        draw({1, 2, 3, 4}, {1, 3, 2, 4});
        EXPECT_TRUE(samePath(lines(), c.expected, 1e-3f));
        EXPECT_EQ(ctx->curve.shadingPattern, pattern);
    }
    EXPECT_EQ(newWarnings(), "");
}

// Filled bars are filled solid (on this device by lines across each bar) and keep their
// outlines: each outline comes whole, in order, and the fill covers the bar's height.
TEST_F(Curves, FilledBarsAreFilledAndKeepTheirOutlines) {
    openAxisSystem();
    ctx->map.curveMode = 7;
    barwth(0.5f);
    const int pattern = ctx->curve.shadingPattern;
    draw({1, 2, 3, 4}, {1, 3, 2, 4});
    const std::vector<RecordedStep> drawn = lines();
    const float heights[] = {1, 3, 2, 4};
    size_t at = 0;
    for (int bar = 0; bar < 4; ++bar) {
        SCOPED_TRACE(bar);
        const float left = 0.75f + static_cast<float>(bar), right = left + 0.5f;
        const std::vector<RecordedStep> outline = {moveAt(left, 0), drawAt(left, heights[bar]),
                                                   drawAt(right, heights[bar]), drawAt(right, 0)};
        ASSERT_LE(at + outline.size(), drawn.size());
        EXPECT_TRUE(samePath({drawn.begin() + static_cast<long>(at),
                              drawn.begin() + static_cast<long>(at + outline.size())},
                             outline));
        at += outline.size();
        // The fill: horizontal lines inside the bar up to the next outline.
        float lowest = 1e9f, highest = -1e9f;
        const RecordedStep next = moveAt(left + 1, 0);
        for (; at < drawn.size() &&
               !(drawn[at].kind == RecordedStep::Move && std::fabs(drawn[at].x - next.x) < 1e-3f &&
                 std::fabs(drawn[at].y - next.y) < 1e-3f);
             ++at) {
            lowest = std::min(lowest, drawn[at].y);
            highest = std::max(highest, drawn[at].y);
            EXPECT_GE(drawn[at].x, moveAt(left, 0).x - 1e-3f);
            EXPECT_LE(drawn[at].x, moveAt(right, 0).x + 1e-3f);
        }
        EXPECT_NEAR(highest - lowest, moveAt(0, 0).y - moveAt(0, heights[bar]).y, 1.5f);
    }
    EXPECT_EQ(at, drawn.size());
    EXPECT_EQ(ctx->curve.shadingPattern, pattern);
    EXPECT_EQ(newWarnings(), "");
}

// A point that is not a number leaves a gap: skipped when such points are recognised, else cut
// out by the pen layer; gap thresholds break the line as well.
TEST_F(Curves, GapsAndPointsThatAreNotNumbers) {
    struct Case {
        const char* what;
        int mode, nanChecking, gapMode;
        float gapX, gapY;
        std::vector<float> x, y;
        std::vector<RecordedStep> expected;
        int nanCount;
    } cases[] = {
        {"line, recognised",
         0,
         1,
         0,
         0,
         0,
         {1, 2, 3, 4, 5},
         {1, notANumber, 2, 3, 4},
         {moveAt(1, 1), moveAt(3, 2), drawAt(4, 3), drawAt(5, 4)},
         1},
        {"line, not counted",
         0,
         0,
         0,
         0,
         0,
         {1, 2, 3, 4, 5},
         {1, notANumber, 2, 3, 4},
         {moveAt(1, 1), moveAt(3, 2), drawAt(4, 3), drawAt(5, 4)},
         0},
        {"line, x not a number first",
         0,
         1,
         0,
         0,
         0,
         {notANumber, 2, 3},
         {1, 2, 3},
         {moveAt(2, 2), drawAt(3, 3)},
         1},
        {"line, x threshold",
         0,
         0,
         1,
         1.5f,
         0,
         {1, 2, 4, 5},
         {1, 1, 1, 1},
         {moveAt(1, 1), drawAt(2, 1), moveAt(4, 1), drawAt(5, 1)},
         0},
        {"line, y threshold",
         0,
         0,
         2,
         0,
         2.5f,
         {1, 2, 3, 4},
         {1, 2, 5, 6},
         {moveAt(1, 1), drawAt(2, 2), moveAt(3, 5), drawAt(4, 6)},
         0},
        {"stairs, recognised",
         6,
         1,
         0,
         0,
         0,
         {1, 2, 3, 4},
         {1, 2, notANumber, 4},
         {moveAt(1, 1), drawAt(2, 1), drawAt(2, 2), moveAt(4, 4)},
         1},
        {"steps, threshold: the last half step stays off",
         1,
         0,
         1,
         1.5f,
         0,
         {1, 2, 4},
         {1, 2, 3},
         {moveAt(0.5f, 1), drawAt(1, 1), drawAt(1.5f, 1), drawAt(1.5f, 2), drawAt(2, 2),
          moveAt(4, 3)},
         0},
        {"stems, recognised",
         5,
         1,
         0,
         0,
         0,
         {1, 2, 3},
         {1, notANumber, 3},
         {moveAt(1, 0), drawAt(1, 1), moveAt(3, 0), drawAt(3, 3)},
         1},
    };
    openAxisSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx->map.curveMode = c.mode;
        ctx->curve.nanChecking = c.nanChecking;
        ctx->curve.gapMode = c.gapMode;
        ctx->curve.gapThresholdX = c.gapX;
        ctx->curve.gapThresholdY = c.gapY;
        const int nanCount = ctx->message.nanPointCount;
        draw(c.x, c.y);
        EXPECT_TRUE(samePath(lines(), c.expected, 1e-3f));
        EXPECT_EQ(ctx->message.nanPointCount - nanCount, c.nanCount);
    }
    EXPECT_EQ(newWarnings(), "");
}

// A point that is not a number in a dashed curve is a gap, whether or not such points are
// counted: the curve draws as its two halves do when the second starts with a move (here by a
// gap threshold at the missing point), the dash pattern going on after the move as after any
// other. Every line style, thin and thick passes, and the point at several places within the
// dashes (the points of lines lie 1.8 plot units apart). Stems and bars just leave the point
// out (fewer cases: each bar is a long path, and filled bars are filled by lines here).
TEST_F(Curves, DashedCurvesGoOnAfterAPointThatIsNotANumber) {
    struct Mode {
        const char* what;
        int mode;
        int n;
        bool threshold; // the halves part at a gap threshold; else the point is just left out
        std::vector<int> styles;
        int places;
    } modes[] = {{"line", 0, 500, true, {1, 2, 3, 4, 5, 6, 7}, 6},
                 {"centred steps", 1, 500, true, {1, 2, 3, 4, 5, 6, 7}, 6},
                 {"stairs", 6, 500, true, {1, 2, 3, 4, 5, 6, 7}, 6},
                 {"stems", 5, 20, false, {2, 3}, 3},
                 {"bars", 2, 20, false, {2, 3}, 3},
                 {"filled bars", 7, 20, false, {2}, 2}};
    openAxisSystem();
    for (const Mode& m : modes) {
        const float spacing = 9.0f / static_cast<float>(m.n);
        std::vector<float> x(m.n), y(m.n);
        for (int i = 0; i < m.n; ++i) {
            x[i] = 0.5f + spacing * static_cast<float>(i);
            y[i] = 5.0f + 3.0f * std::sin(0.05f * static_cast<float>(i));
        }
        ctx->map.curveMode = m.mode;
        ctx->curve.gapThresholdX = 1.5f * spacing;
        for (int style : m.styles) {
            for (int thickness : {1, 2}) {
                for (int k = 0; k < m.places; ++k) {
                    const int missing = m.n / 2 + k;
                    SCOPED_TRACE(std::string(m.what) + ", style " + std::to_string(style) +
                                 ", thickness " + std::to_string(thickness) + ", point " +
                                 std::to_string(missing));
                    lintyp(style);
                    ctx->curve.curveThickness = thickness;
                    std::vector<float> hx = x, hy = y;
                    hx.erase(hx.begin() + missing);
                    hy.erase(hy.begin() + missing);
                    ctx->curve.gapMode = m.threshold ? 1 : 0;
                    draw(hx, hy);
                    kalvot::flushPolyline(ctx);
                    const std::vector<RecordedStep> halves = recording->steps;
                    recording->steps.clear();
                    ctx->curve.gapMode = 0;
                    for (int checking : {0, 1}) {
                        ctx->curve.nanChecking = checking;
                        std::vector<float> ny = y;
                        ny[missing] = notANumber;
                        draw(x, ny);
                        kalvot::flushPolyline(ctx);
                        EXPECT_TRUE(recording->steps == halves)
                            << "checking " << checking << ": " << recording->steps.size()
                            << " steps drawn, " << halves.size() << " by the halves";
                        recording->steps.clear();
                    }
                    ctx->curve.nanChecking = 0;
                }
            }
        }
    }
    EXPECT_EQ(newWarnings(), "");
}

// The same in the files of four formats: the file of a dashed curve with a point that is not a
// number is the file of its two halves, byte for byte (the run's date and time aside).
class CurveFiles : public PlotFixture {
protected:
    std::string curveFile(const char* format, bool halves) {
        constexpr int n = 500;
        std::vector<float> x, y;
        for (int i = 0; i < n; ++i) {
            if (halves && i == 250) continue;
            x.push_back(0.02f * static_cast<float>(i));
            y.push_back(i == 250 ? notANumber
                                 : 5.0f + 4.0f * std::sin(0.05f * static_cast<float>(i)));
        }
        EXPECT_TRUE(openPlot(format));
        graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
        dash();
        ctx->curve.gapMode = halves ? 1 : 0;
        ctx->curve.gapThresholdX = 0.03f;
        curve(x.data(), y.data(), static_cast<int>(x.size()));
        endgrf();
        return withoutClock(closedPlotFile());
    }
};

TEST_F(CurveFiles, DashedCurveWithAPointThatIsNotANumberInEveryFormat) {
    for (const char* format : {"PS", "PDF", "SVG", "PNG"}) {
        const std::string withPoint = curveFile(format, false);
        const std::string halves = curveFile(format, true);
        EXPECT_FALSE(halves.empty()) << format;
        EXPECT_TRUE(withPoint == halves) << format;
    }
}

// Splines leave out no point: one that is not a number refuses the whole spline, with a
// warning, counted or not; nothing is drawn.
TEST_F(Curves, SplinesThroughAPointThatIsNotANumberDrawNothing) {
    openAxisSystem();
    lintyp(2);
    for (int mode : {3, 4}) {
        for (int checking : {0, 1}) {
            for (bool inX : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", checking " +
                             std::to_string(checking) + (inX ? ", x" : ", y"));
                ctx->map.curveMode = mode;
                ctx->curve.nanChecking = checking;
                std::vector<float> x = {1, 2, 3, 4, 5, 6}, y = {1, 3, 2, 4, 3, 5};
                (inX ? x : y)[3] = notANumber;
                draw(x, y);
                EXPECT_EQ(lines(), std::vector<RecordedStep>{});
                EXPECT_NE(newWarnings(), "");
            }
        }
    }
}

TEST_F(Curves, SplinesPassThroughTheirPoints) {
    struct Case {
        int mode, order, n;
    } cases[] = {{3, 2, 3},  {3, 3, 4},   {3, 3, 20}, {3, 3, 142}, {3, 5, 6},
                 {3, 5, 40}, {3, 10, 11}, {4, 3, 5},  {4, 4, 30}};
    openAxisSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << ", order " << c.order << ", " << c.n << " points");
        ctx->map.curveMode = c.mode;
        splmod(c.order, 4 * (c.n - 1));
        std::vector<float> x(c.n), y(c.n);
        for (int i = 0; i < c.n; ++i) {
            x[i] = 1.0f + 8.0f * static_cast<float>(i) / static_cast<float>(c.n - 1);
            y[i] = 5.0f + 3.0f * std::sin(static_cast<float>(i));
        }
        draw(x, y);
        const std::vector<RecordedStep> drawn = path();
        // Every fourth evaluation point is a data point (y over x); the parametric spline
        // starts and ends at its first and last point.
        ASSERT_EQ(drawn.size(), static_cast<size_t>(4 * (c.n - 1) + 1));
        for (int i = 0; i < c.n; ++i) {
            if (c.mode == 4 && i != 0 && i != c.n - 1) continue;
            const RecordedStep& p = drawn[4 * i];
            EXPECT_NEAR(p.x, plotX(x[i]), 0.1f) << i;
            EXPECT_NEAR(p.y, plotY(y[i]), 0.1f) << i;
        }
    }
    EXPECT_EQ(newWarnings(), "");
    // Too many points for the order: nothing, and the warning names the count.
    ctx->map.curveMode = 3;
    splmod(3, 200);
    std::vector<float> x(143), y(143, 5.0f);
    for (int i = 0; i < 143; ++i) x[i] = 1.0f + 0.05f * static_cast<float>(i);
    draw(x, y);
    EXPECT_TRUE(lines().empty());
    EXPECT_NE(newWarnings().find("Warning  31: Incorrect number of points for spline "
                                 "interpolation in curve!   ( 143)"),
              std::string::npos);
}

// Thick curves: one pass per plot unit of thickness, offset 0, +1, -1 across the line.
TEST_F(Curves, ThickCurvesDrawParallelPasses) {
    openAxisSystem();
    ctx->curve.curveThickness = 3;
    draw({1, 3}, {2, 2});
    EXPECT_TRUE(samePath(lines(), {moveTo(594, 1599), drawTo(794, 1599), moveTo(594, 1598),
                                   drawTo(794, 1598), moveTo(594, 1600), drawTo(794, 1600)}));
    EXPECT_EQ(ctx->curve.curveOffset, 0.0f);
}

// Colours and line styles cycle from curve to curve and come back after each; the legend keeps
// the attributes of the first 30 curves and counts every curve.
TEST_F(Curves, AttributeCycleAndLegend) {
    openAxisSystem();
    CurveState& c = ctx->curve;
    c.attributeCycleMode = 3;
    const int colour = ctx->colour.currentColour;
    const int style = ctx->pen.lineStyle;
    for (int k = 1; k <= 31; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.cycleIndex, (k - 1) % 30 + 1);
        EXPECT_EQ(c.curveNumber, k);
        recording->steps.clear();
        draw({1, 2}, {1, 1});
        kalvot::flushPolyline(ctx);
        ASSERT_FALSE(recording->steps.empty());
        EXPECT_EQ(recording->steps.front(), colourOf(c.colourCycle[(k - 1) % 30]));
        EXPECT_EQ(ctx->colour.currentColour, colour);
        EXPECT_EQ(ctx->pen.lineStyle, style);
        EXPECT_EQ(c.dashCount, 1);
    }
    const LegendState& l = ctx->legend;
    EXPECT_EQ(l.legendCurveCount, 31);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(l.legendColour[i], c.colourCycle[i]) << i;
        EXPECT_EQ(l.legendLineStyle[i], i % 8) << i;
        EXPECT_EQ(l.legendDash[i][0], i % 8 == 0 ? 1 : i % 8 == 3 || i % 8 == 4 ? 4 : 2) << i;
        EXPECT_EQ(l.legendSymbol[i], -1) << i;
        EXPECT_EQ(l.legendPattern[i], -1) << i;
        EXPECT_EQ(l.legendThickness[i], 1) << i;
        EXPECT_EQ(l.legendLineWidth[i], 1) << i;
    }
    // Two curves per set of attributes; endgrf starts the cycle again.
    endgrf();
    EXPECT_EQ(c.curveNumber, 1);
    EXPECT_EQ(c.cycleIndex, 1);
    EXPECT_EQ(l.legendCurveCount, 0);
    openAxisSystem();
    c.curvesPerAttribute = 2;
    for (int k = 0; k < 4; ++k) draw({1, 2}, {1, 1});
    EXPECT_EQ(c.curveNumber, 3);
    EXPECT_EQ(l.legendCurveCount, 2);
}

// A symbol-only curve of one point is accepted; symbols advance through 1 to 22.
TEST_F(Curves, SymbolsCycleAndSymbolOnlyCurvesDrawNoLines) {
    openAxisSystem();
    CurveState& c = ctx->curve;
    c.symbolFrequency = -1;
    c.symbolNumber = 21;
    const float x = 1, y = 1;
    curve(&x, &y, 1);
    // Only the symbol is drawn: every stroke lies within a symbol's size of the point.
    const float size = static_cast<float>(ctx->curve.symbolSize);
    for (const RecordedStep& step : lines()) {
        EXPECT_LE(std::fabs(step.x - moveAt(1, 1).x), size) << step;
        EXPECT_LE(std::fabs(step.y - moveAt(1, 1).y), size) << step;
    }
    EXPECT_EQ(ctx->legend.legendSymbol[0], 21);
    EXPECT_EQ(ctx->legend.legendLineStyle[0], -1);
    EXPECT_EQ(c.symbolNumber, 22);
    curve(&x, &y, 1);
    EXPECT_EQ(c.symbolNumber, 1);
    EXPECT_EQ(newWarnings(), "");
}

// The list is written with a decimal point in a program whose locale writes a comma: it goes
// into the warning file as into standard output.
TEST_F(Curves, PointsOutsideTheScalingAreListedInADecimalCommaLocale) {
    openAxisSystem();
    const DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << noDecimalCommaLocale;
    draw({1e7f, 2, -1, 5}, {5, 20, 5e-8f, 5});
    EXPECT_EQ(newWarnings(), " <<<< (  1.0000e+07 / 5.000000) out of axis scaling!\n"
                             " <<<< (2.000000 / 20.000000) out of axis scaling!\n"
                             " <<<< (-1.000000 /  5.0000e-08) out of axis scaling!\n")
        << comma.name();
}

TEST_F(Curves, PointsOutsideTheScalingAreListedAndDrawnClipped) {
    openAxisSystem();
    const int listed = ctx->message.outOfScalingCount;
    draw({1e7f, 2, -1, 5}, {5, 20, 5e-8f, 5});
    EXPECT_EQ(newWarnings(), " <<<< (  1.0000e+07 / 5.000000) out of axis scaling!\n"
                             " <<<< (2.000000 / 20.000000) out of axis scaling!\n"
                             " <<<< (-1.000000 /  5.0000e-08) out of axis scaling!\n");
    EXPECT_EQ(ctx->message.outOfScalingCount - listed, 3);
    EXPECT_EQ(ctx->curve.listOutOfScaling, 1);
    EXPECT_FALSE(lines().empty());
    // Not listed without the listing or with warnings silenced.
    ctx->curve.listOutOfScaling = 0;
    draw({20, 1}, {1, 1});
    ctx->curve.listOutOfScaling = 1;
    ctx->message.warningUnit = 0;
    draw({20, 1}, {1, 1});
    EXPECT_EQ(newWarnings(), "");
    EXPECT_EQ(ctx->message.outOfScalingCount - listed, 3);
}

TEST_F(Curves, RefusedCurvesDrawNothingAndKeepTheCycle) {
    struct Case {
        const char* what;
        int symbolFrequency, mode, polar, logX;
        std::vector<float> x, y;
        const char* warning;
    } cases[] = {
        {"one point with lines",
         0,
         0,
         0,
         0,
         {1},
         {1},
         "Warning   2: Incorrect parameter in curve!"},
        {"no points", -1, 0, 0, 0, {}, {}, "Warning   2: Incorrect parameter in curve!"},
        {"steps on a polar system",
         0,
         1,
         1,
         0,
         {1, 2},
         {1, 2},
         "Warning 160: Bad interpolation method for polar scaling in curve!"},
        {"zero on a logarithmic axis",
         0,
         0,
         0,
         1,
         {1, 0},
         {1, 2},
         "Warning  27: Non positive values for log scaling in curve!"},
    };
    openAxisSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx->curve.symbolFrequency = c.symbolFrequency;
        ctx->map.curveMode = c.mode;
        ctx->axisSystem.axisSystemKind = c.polar;
        ctx->axisSettings.logAxis[0] = c.logX;
        draw(c.x, c.y);
        EXPECT_TRUE(lines().empty());
        EXPECT_NE(newWarnings().find(c.warning), std::string::npos);
        EXPECT_EQ(ctx->curve.curveNumber, 1);
        EXPECT_EQ(ctx->session.pageCoordinatesMode, 0);
    }
    ctx->axisSystem.axisSystemKind = 0;
    ctx->axisSettings.logAxis[0] = 0;
    ctx->map.curveMode = 0;
    ctx->curve.symbolFrequency = 0;
    // Arrays that are not there.
    curve(nullptr, nullptr, 3);
    EXPECT_NE(newWarnings().find("Warning   2"), std::string::npos);
    // Outside an axis system.
    endgrf();
    draw({1, 2}, {1, 2});
    EXPECT_NE(newWarnings().find("Warning   3: Incorrect level in curve!"), std::string::npos);
}

TEST_F(Curves, SplinesWarnForPointsThatAreNotNumbers) {
    openAxisSystem();
    ctx->map.curveMode = 3;
    ctx->curve.nanChecking = 1;
    draw({1, 2, 3, 4, 5}, {1, 2, notANumber, 4, 5});
    EXPECT_NE(newWarnings().find("Warning 160: NaN Values are not handled for spline "
                                 "interpolation in curve!"),
              std::string::npos);
}

// Polar bars are sectors from the centre; bars on a logarithmic y axis stand on its begin.
TEST_F(Curves, PolarAndLogarithmicBars) {
    ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 1001;
    ctx->axisSystem.axesSuppressed = 1;
    ctx->axisSystem.clipMargin = 10;
    ctx->axisSettings.logAxis[1] = 1;
    graf(0.0f, 10.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f); // y from 0.1 to 10
    ctx->map.curveMode = 2;
    barwth(0.5f);
    draw({2, 4}, {1, 10});
    const std::vector<RecordedStep> bars = lines();
    ASSERT_EQ(bars.size(), 8u);
    for (int k : {0, 3, 4, 7}) EXPECT_NEAR(bars[k].y, 1799.0f, 1e-2f) << k;
    EXPECT_NEAR(bars[1].y, 1799.0f - 500.0f, 1e-2f);
    EXPECT_NEAR(bars[5].y, 1799.0f - 1000.0f, 1e-2f);
    endgrf();

    ctx->axisSettings.logAxis[1] = 0;
    ctx->axisSystem.axisSystemKind = 1;
    ctx->axisSystem.crossingX = 1000;
    ctx->axisSystem.crossingY = 1000;
    graf(0.0f, 10.0f, 0.0f, 1.0f, 0.0f, 6.2831855f, 0.0f, 1.0f);
    ctx->axisSystem.axisSystemKind = 1;
    barwth(-90.0f); // a quarter turn wide
    draw({2, 1}, {0, 3.1415927f});
    const float r = 2.0f * ctx->axisSystem.xScale;
    const float d = r * std::sqrt(0.5f);
    std::vector<RecordedStep> sectors = lines();
    ASSERT_EQ(sectors.size(), 8u);
    sectors.resize(4);
    EXPECT_TRUE(samePath(sectors,
                         {moveTo(1000, 1000), drawTo(1000 + d, 1000 - d),
                          drawTo(1000 + d, 1000 + d), drawTo(1000, 1000)},
                         0.05f));
}

TEST_F(Curves, BarwthAtLevelZeroWarnsAndStores) {
    kalfin();
    ctx->output.warningStream = capture;
    barwth(-3.0f);
    EXPECT_EQ(ctx->plotOptions.barWidth, -3.0f);
    EXPECT_NE(captured().find("Warning   3: Incorrect level in barwth!"), std::string::npos);
}
