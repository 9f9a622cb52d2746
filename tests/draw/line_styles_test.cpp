/*
 * Checks the choice of line style, width and miter limit, through the pen state kept in the plot
 * context and through the steps a drawn line leaves at the device. The drawing tests pick a
 * pattern, draw a horizontal line, flush it and turn the recorded steps into intervals of x. The
 * others read the context directly or match captured warnings word for word. Recorded steps pile
 * up, so a test that draws repeatedly clears them before each line.
 */
#include "draw/pen_fixture.h"

#include <limits>
#include <utility>

using namespace kalvot;

namespace {

using LineStyles = PenFixture;

// The pieces drawn along x: each run of draws after a move, from its first to its last x.
std::vector<std::pair<float, float>> dashesAlongX(const std::vector<RecordedStep>& steps) {
    std::vector<std::pair<float, float>> runs;
    float start = 0;
    bool drawing = false;
    for (const RecordedStep& step : steps) {
        // A move only remembers where the next run would start. One with no draw after it, such as
        // the move to the line's end that closes a gap, therefore adds no run.
        if (step.kind == RecordedStep::Move) {
            start = step.x;
            drawing = false;
        } else if (step.kind == RecordedStep::Draw) {
            // Later draws extend the run: move 20, draw 25, draw 30 gives the single run (20, 30).
            if (drawing)
                runs.back().second = step.x;
            else
                runs.emplace_back(start, step.x);
            drawing = true;
        }
    }
    return runs;
}

// Each built-in style on a line of 103 plot units (plot scale 1: lengths as in page units).
TEST_F(LineStyles, TheEightStyles) {
    using Runs = std::vector<std::pair<float, float>>;
    struct Case {
        void (*routine)();
        int style;
        Runs dashes;
    };
    // Dashes and gaps alternate from x = 0, and the line's end cuts the last one. Style 3 repeats
    // 30, 15, 10, 15: dashes at 0-30, 45-55 and 70-100, then a gap reaching past 103. Style 7
    // repeats 30, 20, so its third dash is cut to 100-103.
    const Case cases[] = {
        {solid, 0, {{0, 103}}},
        {dot,
         1,
         {{0, 1},
          {11, 12},
          {22, 23},
          {33, 34},
          {44, 45},
          {55, 56},
          {66, 67},
          {77, 78},
          {88, 89},
          {99, 100}}},
        {dash, 2, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}, {100, 103}}},
        {chndsh, 3, {{0, 30}, {45, 55}, {70, 100}}},
        {chndot, 4, {{0, 1}, {16, 31}, {46, 47}, {62, 77}, {92, 93}}},
        {dashm, 5, {{0, 20}, {35, 55}, {70, 90}}},
        {dotl, 6, {{0, 1}, {21, 22}, {42, 43}, {63, 64}, {84, 85}}},
        {dashl, 7, {{0, 30}, {50, 80}, {100, 103}}},
    };
    for (const Case& c : cases) {
        for (bool byNumber : {false, true}) {
            sink->steps.clear();
            if (byNumber)
                lintyp(c.style);
            else
                c.routine();
            EXPECT_EQ(ctx->pen.lineStyle, c.style);
            line(0, 500, 103, 500);
            EXPECT_EQ(dashesAlongX(drawn()), c.dashes) << c.style;
        }
    }
}

// Lengths are page units: at other plot scales they keep their size on the page, at least 1.
TEST_F(LineStyles, PatternsFollowThePlotScale) {
    struct Case {
        float plotScale;
        int style;
        std::vector<int> pattern;
    };
    // Each length is the style's length at scale 1 divided by the plot scale, as a whole number.
    // Style 1 is 1, 10: at scale 4 the dot's 0.25 is raised to 1 and the gap's 2.5 becomes 3.
    const Case cases[] = {
        {1, 3, {30, 15, 10, 15}}, {2, 2, {5, 5}},       {4, 1, {1, 3}},
        {0.5f, 7, {60, 40}},      {3, 4, {1, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        // The scale has to be set before lintyp, since the converted lengths are read straight
        // after that call with nothing drawn in between.
        ctx->session.plotScale = c.plotScale;
        lintyp(c.style);
        ASSERT_EQ(ctx->curve.dashCount, static_cast<int>(c.pattern.size()));
        EXPECT_EQ(std::vector<int>(ctx->pen.dashPattern, ctx->pen.dashPattern + c.pattern.size()),
                  c.pattern)
            << c.plotScale << " " << c.style;
    }
}

TEST_F(LineStyles, MylineGivesAPatternAndRestartsItsPhase) {
    const int pattern[4] = {5, 3, 1, 3};
    myline(pattern, 4);
    // Dashes fall at 0-5, 8-9 and 12-17. The gap from 17 ends exactly at 20, where the next dash
    // starts with no length left to cover, hence the run (20, 20).
    line(0, 500, 20, 500);
    EXPECT_EQ(dashesAlongX(drawn()),
              (std::vector<std::pair<float, float>>{{0, 5}, {8, 9}, {12, 17}, {20, 20}}));
    // Elements count from 1, so 3 is the third length.
    EXPECT_EQ(ctx->pen.dashElement, 3); // the gap ended at the end: the dash of 1 began
    // Giving the same pattern again still starts at its first element, with the full 5 units left.
    myline(pattern, 4);
    EXPECT_EQ(ctx->pen.dashRemaining, 5);
    EXPECT_EQ(ctx->pen.dashInGap, 0);
    EXPECT_EQ(captured(), "");
}

TEST_F(LineStyles, BadArgumentsWarnAndChangeNothing) {
    const int good[2] = {7, 4};
    myline(good, 2);
    // The first length is valid and differs from the 7 in force, so a myline that stored lengths
    // while still checking them would be caught below.
    const int zero[3] = {4, 0, 2};
    // Every length here is valid; the count alone is refused, and the warning reports it.
    const int eleven[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    myline(zero, 3);
    myline(eleven, 11);
    myline(good, 0);
    lintyp(8);
    lintyp(-1);
    linwid(0);
    linwid(32001);
    lnmlt(0.5f);
    lnmlt(-2.0f);
    lnmlt(std::numeric_limits<float>::infinity());
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in myline!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in myline!   (  11)\n"
                          " <<<< Warning   2: Incorrect parameter in myline!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in lintyp!   (   8)\n"
                          " <<<< Warning   2: Incorrect parameter in lintyp!   (  -1)\n"
                          " <<<< Warning   2: Incorrect parameter in linwid!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in linwid!   (32001)\n"
                          " <<<< Warning   2: Incorrect parameter in lnmlt!   (0.5)\n"
                          " <<<< Warning   2: Incorrect parameter in lnmlt!   (-2)\n"
                          " <<<< Warning   2: Incorrect parameter in lnmlt!   (Inf)\n");
    EXPECT_EQ(ctx->curve.dashCount, 2);
    EXPECT_EQ(ctx->pen.dashPattern[0], 7);
    EXPECT_EQ(ctx->pen.lineWidth, 1);
    EXPECT_EQ(ctx->pen.miterLimit, 2.0f);
    // The largest accepted width and the smallest accepted miter limit, next to the refused 32001
    // and 0.5.
    linwid(32000);
    lnmlt(1.0f);
    EXPECT_EQ(ctx->pen.lineWidth, 32000);
    EXPECT_EQ(ctx->pen.miterLimit, 1.0f);
}

// Outside a plot a style routine warns for its own name and for lintyp and changes nothing;
// myline warns once and still takes the pattern.
TEST_F(LineStyles, OutsideAPlot) {
    kalfin();
    // Only text printed after this point is compared, so output from closing the plot does not
    // matter.
    const size_t before = captured().size();
    dashl();
    const int pattern[2] = {3, 4};
    myline(pattern, 2);
    linwid(5);
    xmove(1, 2);
    EXPECT_EQ(captured().substr(before), " <<<< Warning   3: Incorrect level in dashl!   (   0)\n"
                                         " <<<< Warning   3: Incorrect level in lintyp!   (   0)\n"
                                         " <<<< Warning   3: Incorrect level in myline!   (   0)\n"
                                         " <<<< Warning   3: Incorrect level in linwid!   (   0)\n"
                                         " <<<< Warning   3: Incorrect level in xmove!   (   0)\n");
    EXPECT_NE(ctx->pen.lineStyle, 7);
    EXPECT_EQ(ctx->curve.dashCount, 2);
    EXPECT_EQ(ctx->pen.dashPattern[1], 4);
}

// A style, width or miter limit chosen in one plot is back to its default in the next.
TEST_F(LineStyles, EveryPlotStartsSolidAndThin) {
    dash();
    linwid(7);
    lnmlt(4.0f);
    ctx->pen.lineJoin = 0;
    kalfin();
    ASSERT_TRUE(openPlot("GKSM"));
    EXPECT_EQ(ctx->pen.lineStyle, 0);
    // Solid is held as a pattern of a single element of length 1.
    EXPECT_EQ(ctx->curve.dashCount, 1);
    EXPECT_EQ(ctx->pen.dashPattern[0], 1);
    EXPECT_EQ(ctx->pen.lineWidth, 1);
    EXPECT_EQ(ctx->pen.miterLimit, 2.0f);
    EXPECT_EQ(ctx->pen.lineJoin, 2);
    EXPECT_EQ(ctx->pen.lineCap, 2);
}

} // namespace
