// The 2-D axis system: graf's placement on the page, its axes through a recording of the
// device's moves and draws, user values in plot units on linear, logarithmic and polar
// systems, the warnings for bad scalings, centring, side levels, endgrf, and clipping to the
// axis system on the pen layer and on the devices.

#include "draw/pen_fixture.h"

#include "graphs/axis_clipping.h"
#include "graphs/axis_system.h"
#include "graphs/axis_ticks.h"
#include "graphs/dates.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "platform/allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Segment = std::tuple<float, float, float, float>;

class AxisSystem : public PenFixture {
protected:
    // Ticks start in the same direction whatever ran before.
    void SetUp() override {
        PenFixture::SetUp();
        kalvot::resetTickDirection();
    }
    // The drawn segments, each from its move or previous point to its draw.
    std::set<Segment> segments() {
        std::set<Segment> result;
        float x = 0, y = 0;
        for (const RecordedStep& step : drawn()) {
            if (step.kind == RecordedStep::Draw) result.insert({x, y, step.x, step.y});
            if (step.kind == RecordedStep::Move || step.kind == RecordedStep::Draw) {
                x = step.x;
                y = step.y;
            }
        }
        return result;
    }
    void defaultGraf() { graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 5.0f, 0.0f, 1.0f); }
    // Axes of bare lines: no ticks, no labels.
    void linesOnly() {
        for (int axis = 0; axis < 2; ++axis) {
            ctx->axisSettings.ticksPerLabel[axis] = 0;
            ctx->axisSettings.labelType[axis] = 0;
        }
    }
    // Forgets what was drawn so far, the pen buffer's rest included.
    void forgetDrawing() {
        kalvot::flushPolyline(ctx);
        sink->steps.clear();
    }
    // graf with the eight values, after forgetting the warnings and drawing before it; the
    // warnings it writes.
    std::string grafWarnings(const float (&v)[8]) {
        std::fclose(capture);
        capture = std::tmpfile();
        ctx->output.warningStream = capture;
        forgetDrawing();
        graf(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        return captured();
    }
};

// The default A4 landscape page: an axis system of 1980 x 1400 plot units with its lower-left
// corner at (494, 1799), its four axis lines, and the clip frame one unit inside them.
TEST_F(AxisSystem, GrafPlacesTheAxisSystemOnTheA4Page) {
    linesOnly();
    defaultGraf();
    const AxisSystemState& ax = ctx->axisSystem;
    EXPECT_EQ(ctx->session.plotLevel, 2);
    EXPECT_EQ(ctx->axisSettings.axisLength[0], 1980);
    EXPECT_EQ(ctx->axisSettings.axisLength[1], 1400);
    EXPECT_EQ(ax.cornerX, 494);
    EXPECT_EQ(ax.cornerY, 1799);
    EXPECT_FLOAT_EQ(ax.xScale, 1979.0f / 10.0f);
    EXPECT_FLOAT_EQ(ax.yScale, 1399.0f / 5.0f);
    const int frame[4] = {495, 401, 2472, 1798};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->session.axisFrame[i], frame[i]) << i;
    EXPECT_EQ(ctx->legend.axisUpperRight[0], 2473);
    EXPECT_EQ(ctx->legend.axisUpperRight[1], 400);
    EXPECT_FLOAT_EQ(ctx->map.clipCircleCentreX, 1484.0f);
    EXPECT_FLOAT_EQ(ctx->map.clipCircleCentreY, 1099.0f);
    EXPECT_FLOAT_EQ(ctx->map.clipCircleRadius, 699.0f);
    // The four axis lines, and the frame of thickness 1 drawn round them from the upper-left
    // corner.
    EXPECT_EQ(segments(), (std::set<Segment>{{494, 1799, 2473, 1799},
                                             {494, 1799, 494, 400},
                                             {494, 400, 2473, 400},
                                             {2473, 1799, 2473, 400},
                                             {2473, 400, 2473, 1799},
                                             {2473, 1799, 494, 1799}}));
    EXPECT_EQ(captured(), "");
}

// Each axis line in its own colour, the current colour back after it.
TEST_F(AxisSystem, AxisLinesInTheirColours) {
    ctx->axisSystem.xAxisColours[0] = 2;
    ctx->axisSystem.yAxisColours[0] = 3;
    const int c = ctx->colour.currentColour;
    linesOnly();
    defaultGraf();
    drawn();
    EXPECT_EQ(sink->steps,
              (std::vector<RecordedStep>{
                  colourOf(2),      moveTo(494, 1799),  drawTo(2473, 1799), colourOf(c),
                  colourOf(3),      moveTo(494, 1799),  drawTo(494, 400),   colourOf(c),
                  colourOf(2),      moveTo(494, 400),   drawTo(2473, 400),  colourOf(c),
                  colourOf(3),      moveTo(2473, 1799), drawTo(2473, 400),  colourOf(c),
                  moveTo(494, 400), drawTo(2473, 400),  drawTo(2473, 1799), drawTo(494, 1799),
                  drawTo(494, 400)}));
}

TEST_F(AxisSystem, UserValuesInPlotUnits) {
    defaultGraf();
    struct Case {
        float x, y, px, py;
    };
    const Case linear[] = {
        {0, 0, 494, 1799},           {10, 5, 2473, 400},        {5, 2.5f, 1483.5f, 1099.5f},
        {-1, 0, 494 - 197.9f, 1799}, {1e9f, -1e9f, 1e6f, 1e6f}, {-1e9f, 1e9f, -1e6f, -1e6f},
    };
    for (const Case& c : linear) {
        float px, py;
        kalvot::userToPlot(ctx, c.x, c.y, &px, &py);
        EXPECT_NEAR(px, c.px, 0.01f) << c.x;
        EXPECT_NEAR(py, c.py, 0.01f) << c.y;
    }
    endgrf();

    // Logarithmic x from 0.1 to 100 (exponents -1 to 2): 0 has no logarithm, and lands at the
    // exponent given as its substitute.
    ctx->axisSettings.logAxis[0] = 1;
    graf(-1.0f, 2.0f, -1.0f, 1.0f, 0.0f, 5.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(ctx->axisSystem.userBounds[0], 0.1f);
    EXPECT_FLOAT_EQ(ctx->axisSystem.userBounds[1], 100.0f);
    const float step = 1979.0f / 3.0f;
    const Case logarithmic[] = {
        {0.1f, 0, 494, 1799},
        {1, 0, 494 + step, 1799},
        {100, 0, 2473, 1799},
        {0, 0, -1e6f, 1799},
    };
    for (const Case& c : logarithmic) {
        float px, py;
        kalvot::userToPlot(ctx, c.x, c.y, &px, &py);
        EXPECT_NEAR(px, c.px, 0.01f) << c.x;
    }
    ctx->curve.logSubstituteOn = 1;
    ctx->curve.logSubstitute = 0.0f; // the exponent itself: 10^0
    float px, py;
    kalvot::userToPlot(ctx, 0.0f, 0.0f, &px, &py);
    EXPECT_NEAR(px, 494 + step, 0.01f);
    kalvot::userToPlot(ctx, -3.0f, 0.0f, &px, &py);
    EXPECT_NEAR(px, 494 + step, 0.01f);
}

// A polar system: x is the radius, y the angle in radians counter-clockwise from the right,
// turned by quarter turns or running clockwise, around the centre (crossingX, crossingY).
TEST_F(AxisSystem, PolarSystem) {
    defaultGraf();
    AxisSystemState& ax = ctx->axisSystem;
    ax.axisSystemKind = 1;
    ax.crossingX = 1000;
    ax.crossingY = 900;
    const float r = ax.xScale; // one user unit of radius
    const float pi = 3.14159265f;
    struct Case {
        int offset, clockwise;
        float x, y, px, py;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1000 + r, 900},           {0, 0, 1, pi / 2, 1000, 900 - r},
        {0, 0, 2, pi, 1000 - 2 * r, 900},      {1, 0, 1, 0, 1000, 900 - r},
        {0, 1, 1, pi / 2, 1000, 900 + r},      {2, 1, 1, pi / 2, 1000, 900 - r},
        {0, 0, 1e4f, 0, 1000 + 1e4f * r, 900}, // no clamping
    };
    for (const Case& c : cases) {
        ctx->map.polarAngleOffset = c.offset;
        ctx->map.polarClockwise = c.clockwise;
        float px, py;
        kalvot::userToPlot(ctx, c.x, c.y, &px, &py);
        EXPECT_NEAR(px, c.px, 0.01f * std::max(1.0f, std::fabs(c.x))) << c.offset << c.clockwise;
        EXPECT_NEAR(py, c.py, 0.01f) << c.offset << c.clockwise;
    }
    // Clipping to a polar system is to its clip circle; the window stays.
    kalvot::clipToAxisSystem(ctx, 0);
    EXPECT_EQ(ctx->map.circularClipOn, 1);
    EXPECT_EQ(ctx->session.clipWindow[2], ctx->session.pageWidthUnits);
    kalvot::clipToAxisSystem(ctx, 1);
    EXPECT_EQ(ctx->map.circularClipOn, 0);
}

TEST_F(AxisSystem, BadScalingsAreReported) {
    struct Case {
        const char* name;
        float values[8];
        int crossed;
        int logX;
        int level;
        const char* warnings;
    };
    const Case cases[] = {
        {"equal ends",
         {1, 1, 1, -1, 0, 5, 0, 1},
         0,
         0,
         1,
         " <<<< Warning  10: Begin and end of scaling are equal in graf!\n"},
        {"zero step",
         {0, 10, 0, 0, 0, 5, 0, 1},
         0,
         0,
         1,
         " <<<< Warning   9: Step equal zero in graf!\n"},
        {"first label outside",
         {0, 10, 11, 2, 0, 5, 0, 1},
         0,
         0,
         2,
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"},
        {"falling axis, rising step",
         {10, 0, 10, 2, 0, 5, 0, 1},
         0,
         0,
         2,
         " <<<< Warning  50: Incorrect sign for step in graf!\n"},
        {"falling axis", {10, 0, 10, -2, 0, 5, 0, 1}, 0, 0, 2, ""},
        {"both axes, every check",
         {0, 10, 0, -2, 5, 5, 0, 1},
         0,
         0,
         1,
         " <<<< Warning  50: Incorrect sign for step in graf!\n"
         " <<<< Warning  10: Begin and end of scaling are equal in graf!\n"
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"
         " <<<< Warning  50: Incorrect sign for step in graf!\n"},
        {"crossed logarithmic",
         {-1, 2, -1, 1, -5, 5, -5, 1},
         1,
         1,
         1,
         " <<<< Warning 150: Crossed axis systems must have linear scaling in graf!\n"},
        {"crossed without origin",
         {1, 10, 1, 1, -5, 5, -5, 1},
         1,
         0,
         1,
         " <<<< Warning 151: No origin found for crossed axis system in graf!\n"},
    };
    for (const Case& c : cases) {
        ctx->axisSystem.crossedAxes = c.crossed;
        ctx->axisSettings.logAxis[0] = c.logX;
        EXPECT_EQ(grafWarnings(c.values), c.warnings) << c.name;
        EXPECT_EQ(ctx->session.plotLevel, c.level) << c.name;
        if (ctx->session.plotLevel == 2) endgrf();
    }
}

// Scalings that hold no number, or whose labels and ticks would stand closer than one plot
// unit (millions of them beside an axis of 1980 units), are refused like a zero step: the
// plot stays at level 1 and nothing is drawn.
TEST_F(AxisSystem, ScalingsThatCannotBeDrawnAreRefused) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        float values[8];
        int level;
        const char* warnings;
    };
    const char* incorrect = " <<<< Warning   2: Incorrect parameter in graf!\n";
    const Case cases[] = {
        {"begin not a number", {nan, 10, 0, 2, 0, 5, 0, 1}, 1, incorrect},
        {"infinite end", {0, inf, 0, 2, 0, 5, 0, 1}, 1, incorrect},
        {"first label not a number", {0, 10, 0, 2, 0, 5, nan, 1}, 1, incorrect},
        {"step not a number", {0, 10, 0, nan, 0, 5, 0, 1}, 1, incorrect},
        {"span beyond the floats", {-3e38f, 3e38f, 0, 1e38f, 0, 5, 0, 1}, 1, incorrect},
        {"huge span, step 1", {0, 1e30f, 0, 1, 0, 5, 0, 1}, 1, incorrect},
        {"step of a millionth", {0, 10, 0, 1e-6f, 0, 5, 0, 1}, 1, incorrect},
        {"falling y, tiny step", {0, 10, 0, 2, 5, 0, 5, -1e-5f}, 1, incorrect},
        {"first label far outside",
         {0, 10, -1e9f, 2, 0, 5, 0, 1},
         1,
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"
         " <<<< Warning   2: Incorrect parameter in graf!\n"},
        // Two ticks per label: labels one unit apart put ticks half a unit apart; ticks one
        // unit apart on the 1980-unit x axis are still drawn.
        {"ticks half a unit apart", {0, 1979, 0, 1, 0, 5, 0, 1}, 1, incorrect},
        {"ticks one unit apart", {0, 1979, 0, 2, 0, 5, 0, 1}, 2, ""},
        {"tiny span, tiny step", {0, 10, 0, 2, -1e-30f, 1e-30f, -1e-30f, 5e-31f}, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grafWarnings(c.values), c.warnings) << c.name;
        EXPECT_EQ(ctx->session.plotLevel, c.level) << c.name;
        if (c.level == 1) {
            kalvot::flushPolyline(ctx);
            EXPECT_TRUE(drawn().empty()) << c.name;
        }
        if (ctx->session.plotLevel == 2) endgrf();
    }
}

// First labels so far outside their axes that their places are no plot units, or that their
// distances to the axis ends leave the floats: reported, and the axis system is drawn with
// the ticks and labels that fall on it, nothing beyond the page.
TEST_F(AxisSystem, FirstLabelsFarBeyondTheAxes) {
    struct Case {
        float values[8];
        const char* warnings;
    };
    const Case cases[] = {
        {{465.75f, 465.8125f, 465.8125f, 465.8125f, 465.8125f, -80.375f, -6.5e35f, -6.5e35f},
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"},
        // The long labels of the ends stand partly off the page, as any text may.
        {{1e-30f, -1e10f, 2.2e9f, 3e38f, 3e38f, 1e-30f, -3e38f, -6.5e35f},
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"
         " <<<< Warning  50: Incorrect sign for step in graf!\n"
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"
         " <<<< Warning: Startpoint ( -150/ 1847) in MESSAG out of page - (22000000).\n"},
        {{0, 10, 0, 2, 465.75f, -3e38f, 3e38f, -3e38f},
         " <<<< Warning  12: Startlabel out of scaling in graf!\n"
         " <<<< Warning: Startpoint ( -989/ 3179) in MESSAG out of page - (30000000).\n"
         " <<<< Warning: Endpoint   (  446/ 3214) in MESSAG out of page - (30000000).\n"
         " <<<< Warning: Startpoint (-1024/  381) in MESSAG out of page - (-3000000).\n"},
    };
    // One tick per label: the count from a far first label over the axis stays within the
    // axis lengths.
    ctx->axisSettings.ticksPerLabel[0] = ctx->axisSettings.ticksPerLabel[1] = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(grafWarnings(c.values), c.warnings) << c.values[0];
        EXPECT_EQ(ctx->session.plotLevel, 2) << c.values[0];
        const std::vector<RecordedStep> steps = drawn();
        EXPECT_GT(steps.size(), 20u) << c.values[0];
        for (const RecordedStep& step : steps)
            EXPECT_TRUE(step.x >= 0 && step.x <= 2969 && step.y >= 0 && step.y <= 2099) << step;
        endgrf();
    }
}

TEST_F(AxisSystem, LevelsOfGrafAndEndgrf) {
    defaultGraf();
    forgetDrawing();
    defaultGraf(); // an axis system is open: nothing happens
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(ctx->session.plotLevel, 2);
    ctx->legend.legendCurveCount = 3;
    ctx->curve.curveNumber = 4;
    ctx->curve.curveStartFlag = 1;
    ctx->curve.cycleIndex = 7;
    ctx->axisSystem.colourBarActive = 1;
    endgrf();
    EXPECT_EQ(ctx->session.plotLevel, 1);
    EXPECT_EQ(ctx->legend.legendCurveCount, 0);
    EXPECT_EQ(ctx->curve.curveNumber, 1);
    EXPECT_EQ(ctx->curve.curveStartFlag, 0);
    EXPECT_EQ(ctx->curve.cycleIndex, 1);
    EXPECT_EQ(ctx->axisSystem.colourBarActive, 0);
    EXPECT_EQ(captured(), " <<<< Warning   3: Incorrect level in graf!   (   2)\n");
    kalfin();
    ctx->output.warningStream = capture;
    endgrf();
    EXPECT_TRUE(captured().ends_with(" <<<< Warning   3: Incorrect level in endgrf!   (   0)\n"));
}

// Crossed axes meet at the user origin, or the corner follows from a fixed crossing point.
TEST_F(AxisSystem, CrossedAxes) {
    ctx->axisSystem.crossedAxes = 1;
    linesOnly();
    graf(-5.0f, 5.0f, -5.0f, 1.0f, -2.0f, 2.0f, -2.0f, 1.0f);
    EXPECT_EQ(ctx->axisSystem.crossingX, 1484);
    EXPECT_EQ(ctx->axisSystem.crossingY, 1100);
    EXPECT_EQ(segments(), (std::set<Segment>{{494, 1100, 2473, 1100}, {1484, 1799, 1484, 400}}));
    endgrf();
    ctx->axisSystem.crossingGiven = 1;
    ctx->axisSystem.crossingX = ctx->axisSystem.crossingY = 1000;
    graf(-5.0f, 5.0f, -5.0f, 1.0f, -2.0f, 2.0f, -2.0f, 1.0f);
    EXPECT_EQ(ctx->axisSystem.cornerX, 11);
    EXPECT_EQ(ctx->axisSystem.cornerY, 1699);
}

// Centring makes room for the ticks, labels and names of each side by its level and for the
// title lines, and keeps the origin shift for later axis systems.
TEST_F(AxisSystem, CentringOnThePage) {
    ctx->axisSettings.labelOrientation[1] = 1; // y labels upright: they need their height
    ctx->axisSystem.centringState = 1;
    defaultGraf();
    // bottom 24 ticks + 24 + 36 labels, left the same, top and right 24 ticks.
    EXPECT_EQ(ctx->session.originShiftX, (2969 - 1980 - 24 - 84) / 2 - 494 + 84);
    EXPECT_EQ(ctx->session.originShiftY, (1400 + 2099 + 24 + 84) / 2 - 1799 - 84);
    EXPECT_EQ(ctx->axisSystem.centringState, 2);
    const int sx = ctx->session.originShiftX, sy = ctx->session.originShiftY;
    EXPECT_TRUE(segments().contains({494.0f + sx, 1799.0f + sy, 2473.0f + sx, 1799.0f + sy}));
    endgrf();

    ctx->axisSystem.centringState = 1;
    kalvot::copyText(ctx->axisSystem.titleLines[0], "Title", 132);
    defaultGraf();
    // The first title line above: 3 x 1.5 h + 3 h - 1 = 269 above the axis system.
    EXPECT_EQ(ctx->session.originShiftY, (1400 + 2099 + 269 + 84) / 2 - 1799 - 84);
    endgrf();

    ctx->axisSystem.centringState = 1;
    ctx->axisSystem.axesSuppressed = 2;
    forgetDrawing();
    defaultGraf();
    EXPECT_EQ(ctx->session.originShiftX, (2969 - 1980) / 2 - 494);
    EXPECT_EQ(ctx->session.originShiftY, (1400 + 2099) / 2 - 1799);
    EXPECT_TRUE(segments().empty());
}

// Side levels cut each side's axis while it is drawn: 0 draws nothing of it; the settings come
// back afterwards.
TEST_F(AxisSystem, SideLevels) {
    AxisSettings& a = ctx->axisSettings;
    kalvot::copyText(a.axisNames[0], "Time", 132);
    kalvot::selectAxisSide(ctx, 3, 0); // top: level 2
    EXPECT_STREQ(a.axisNames[0], "");
    EXPECT_EQ(a.labelType[0], 0);
    EXPECT_EQ(a.ticksPerLabel[0], 2);
    EXPECT_EQ(a.axisLineOn[0], 1);
    kalvot::selectAxisSide(ctx, 3, 1);
    EXPECT_STREQ(a.axisNames[0], "Time");
    EXPECT_EQ(a.labelType[0], 1);

    ctx->axisSystem.sideLevels[0] = 0;
    ctx->axisSystem.sideLevels[1] = 1;
    ctx->axisSystem.sideLevels[2] = ctx->axisSystem.sideLevels[3] = 1; // lines only
    kalvot::selectAxisSide(ctx, 2, 0);                                 // right: line only
    EXPECT_EQ(a.ticksPerLabel[1], 0);
    EXPECT_EQ(a.axisLineOn[1], 1);
    kalvot::selectAxisSide(ctx, 2, 1);
    defaultGraf();
    // The bottom axis line is off; the frame runs round all four sides.
    EXPECT_EQ(segments(), (std::set<Segment>{{494, 1799, 494, 400},
                                             {494, 400, 2473, 400},
                                             {2473, 1799, 2473, 400},
                                             {2473, 400, 2473, 1799},
                                             {2473, 1799, 494, 1799}}));
    EXPECT_STREQ(a.axisNames[0], "Time");
    EXPECT_EQ(a.axisLineOn[0], 1);
    EXPECT_EQ(a.ticksPerLabel[1], 2);
}

TEST_F(AxisSystem, TickSignsBySide) {
    AxisSettings& a = ctx->axisSettings;
    struct Case {
        int sideFlag, tickPosition, distanceSign, tickSign;
    };
    const Case cases[] = {
        {0, 0, 1, 1}, {1, 0, -1, -1}, {0, 1, 1, -1}, {1, 1, -1, 1}, {1, 2, -1, -1}};
    for (const Case& c : cases) {
        kalvot::setTickSigns(ctx, c.sideFlag, c.tickPosition);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(a.labelDistance[axis], 24 * c.distanceSign);
            EXPECT_EQ(a.nameDistance[axis], 30 * c.distanceSign);
        }
        EXPECT_EQ(a.majorTickLength, 24 * c.tickSign);
        EXPECT_EQ(a.minorTickLength, 16 * c.tickSign);
    }
}

// Clipping to the axis system: the clip window becomes its intersection with the clip frame,
// and comes back; held clipping and the never-clip option leave it.
TEST_F(AxisSystem, ClippingToTheAxisSystem) {
    const int page[4] = {0, 0, 2969, 2099};
    ctx->session.clipWindow[0] = 600;
    defaultGraf();
    kalvot::clipToAxisSystem(ctx, 0);
    const int clipped[4] = {600, 401, 2472, 1798};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->session.clipWindow[i], clipped[i]) << i;
    kalvot::clipToAxisSystem(ctx, 1);
    EXPECT_EQ(ctx->session.clipWindow[0], 600);
    ctx->session.clipWindow[0] = 0;

    // A line across the axis system stops one unit inside its axis lines.
    kalvot::clipToAxisSystem(ctx, 0);
    forgetDrawing();
    line(100, 1000, 2800, 1000);
    EXPECT_EQ(segments(), (std::set<Segment>{{495, 1000, 2472, 1000}}));

    // Held: endgrf gives the window back.
    ctx->session.clipHold = 2;
    kalvot::clipToAxisSystem(ctx, 1);
    EXPECT_EQ(ctx->session.clipWindow[1], 401);
    endgrf();
    EXPECT_EQ(ctx->session.clipHold, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->session.clipWindow[i], page[i]) << i;

    defaultGraf();
    ctx->session.axisClipOption = 1;
    kalvot::clipToAxisSystem(ctx, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->session.clipWindow[i], page[i]) << i;
}

// On screens and raster devices the clip rectangle of a frame with margin -1 lies one device
// pixel inside the axis lines on every side, also on a turned page.
TEST_F(AxisSystem, DeviceClipRectangleInPixels) {
    defaultGraf();
    ctx->session.deviceScale = 0.5f;
    const kalvot::PixelRect r = kalvot::pixelClipRect(ctx, ctx->session.axisFrame, 1);
    auto pixel = [](float v) { return static_cast<int>(v * 0.5f + 0.5f); };
    EXPECT_EQ(r.x1, pixel(494) + 1);
    EXPECT_EQ(r.y1, pixel(400) + 1);
    EXPECT_EQ(r.x2, pixel(2473) - 1);
    EXPECT_EQ(r.y2, pixel(1799) - 1);
    ctx->session.pageRotated = 1;
    const kalvot::PixelRect turned = kalvot::pixelClipRect(ctx, ctx->session.axisFrame, 1);
    EXPECT_EQ(turned.x1, pixel(400) + 1);
    EXPECT_EQ(turned.y1, pixel(2969 - 494) + 1);
    EXPECT_EQ(turned.x2, pixel(1799) - 1);
    EXPECT_EQ(turned.y2, pixel(2969 - 2473) - 1);
    ctx->session.pageRotated = 0;
}

// On PostScript the clip path is set with the prolog's clp in device units of the turned page,
// and lifted with initclip alone.
TEST_F(AxisSystem, PostScriptClipRectangle) {
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    defaultGraf();
    const float s = ctx->session.deviceScale;
    kalvot::clipToAxisSystem(ctx, 0);
    kalvot::clipToAxisSystem(ctx, 1);
    endgrf();
    kalfin();
    auto at = [s](int v) {
        return std::to_string(static_cast<int>(static_cast<float>(v) * s + 0.5f));
    };
    std::string file = dir.read("kalvot.ps");
    std::erase(file, '\n'); // lines are wrapped after blanks
    const std::string set =
        "initclip " + at(401) + " " + at(495) + " " + at(1798) + " " + at(2472) + " clp";
    const size_t first = file.find(set);
    ASSERT_NE(first, std::string::npos) << file;
    EXPECT_NE(file.find("initclip", first + set.size()), std::string::npos);
}

TEST_F(AxisSystem, BackgroundOfPolarAndMapSystems) {
    defaultGraf();
    AxisSystemState& ax = ctx->axisSystem;
    ax.backgroundColour = 3;
    const int colour = ctx->colour.currentColour;
    ax.axisSystemKind = 1;
    forgetDrawing();
    kalvot::fillAxisBackground(ctx);
    // A solid circle of half the x axis' length about the crossing point, in the background
    // colour: its outline and its lines on this device without a polygon fill.
    ASSERT_GT(sink->steps.size(), 2u);
    EXPECT_EQ(sink->steps.front(), colourOf(3));
    EXPECT_EQ(sink->steps.back(), colourOf(colour));
    for (size_t i = 1; i + 1 < sink->steps.size(); ++i) {
        const RecordedStep& step = sink->steps[i];
        ASSERT_NE(step.kind, RecordedStep::Colour);
        EXPECT_LE(std::hypot(step.x - static_cast<float>(ax.crossingX),
                             step.y - static_cast<float>(ax.crossingY)),
                  990.5f);
    }

    // The outline of a pseudo-cylindrical map needs memory; without it nothing is filled.
    ax.axisSystemKind = 2;
    ctx->map.projectionCode = 15;
    rtl::failAllocation(0, true);
    kalvot::fillAxisBackground(ctx);
    rtl::clearAllocationFault();
    EXPECT_EQ(captured(), " <<<< Warning  53: Not enough memory in graf!\n");
    EXPECT_EQ(ctx->colour.currentColour, colour);
}

TEST_F(AxisSystem, FlippedUserValues) {
    defaultGraf();
    ctx->session.originAtBottom = 1;
    float px, py;
    EXPECT_EQ(kalvot::userToPlotFlipped(0.0f, 0.0f, &px, &py), 1);
    EXPECT_FLOAT_EQ(px, 494.0f);
    EXPECT_FLOAT_EQ(py, 2099.0f - 1799.0f);
}

} // namespace

// Date axes stepped by months count their labels in months: three years of days are drawn
// with month labels, two and a half million years of them are refused.
TEST_F(AxisSystem, DateAxesCountTheirLabelsInMonths) {
    ASSERT_TRUE(kalvot::setBaseDate(ctx, 1, 1, 2000));
    AxisSettings& a = ctx->axisSettings;
    AxisSystemState& ax = ctx->axisSystem;
    a.labelMode[0] = 3;
    a.labelType[0] = 14;
    ax.autoScaleFlags[0] = 1;
    struct Case {
        float dataMin, dataMax;
        int level;
        const char* warnings;
    };
    const Case cases[] = {
        {40.0f, 1000.0f, 2, ""},
        {1e8f, 1e9f, 1, " <<<< Warning   2: Incorrect parameter in graf!\n"},
    };
    for (const Case& c : cases) {
        std::fclose(capture);
        capture = std::tmpfile();
        ctx->output.warningStream = capture;
        ax.dataMin[0] = c.dataMin;
        ax.dataMax[0] = c.dataMax;
        graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 5.0f, 0.0f, 1.0f);
        EXPECT_EQ(ctx->session.plotLevel, c.level) << c.dataMax;
        EXPECT_NE(a.dateStepCode[0], 0) << c.dataMax;
        EXPECT_EQ(captured(), c.warnings) << c.dataMax;
        if (ctx->session.plotLevel == 2) endgrf();
    }
}
