// Frames, symbols and elliptic arcs as the device receives them.
#include "draw/area_fill.h"
#include "draw/ellipses.h"
#include "draw/frames.h"
#include "draw/pen_fixture.h"
#include "draw/segments.h"
#include "draw/symbols.h"
#include "platform/allocation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace kalvot;

namespace {

using Shapes = PenFixture;

std::vector<RecordedStep> rectangle(float x1, float y1, float x2, float y2) {
    return {moveTo(x1, y1), drawTo(x2, y1), drawTo(x2, y2), drawTo(x1, y2), drawTo(x1, y1)};
}

std::vector<RecordedStep> joined(std::initializer_list<std::vector<RecordedStep>> parts) {
    std::vector<RecordedStep> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- Frames -----------------------------------------------------------------------------------

// Thickness 3 at plot scale 1: three rectangles, the outer ones 1 and 2 units outside the
// first; a negative thickness puts them inside; the frame colour is used and given back.
TEST_F(Shapes, FramesGrowOutwardsOrInwards) {
    drawFrame(ctx, 100, 200, 11, 6, 3, 0.0f);
    EXPECT_TRUE(
        samePath(drawn(), joined({rectangle(100, 200, 110, 205), rectangle(99, 199, 111, 206),
                                  rectangle(98, 198, 112, 207)})));
    sink->steps.clear();
    ctx->axisSystem.frameColour = 4;
    setColourDispatch(ctx, 2);
    sink->steps.clear();
    drawFrame(ctx, 100, 200, 11, 6, -2, 0.0f);
    EXPECT_TRUE(samePath(drawn(), joined({{colourOf(4)},
                                          rectangle(100, 200, 110, 205),
                                          rectangle(101, 201, 109, 204),
                                          {colourOf(2)}})));
    sink->steps.clear();
    drawFrame(ctx, 100, 200, 11, 6, 0, 0.0f);
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
}

// A frame turned by 90 degrees counter-clockwise about its corner, with the origin shift.
TEST_F(Shapes, FramesTurnAboutTheirCorner) {
    ctx->session.originShiftX = 1000;
    drawFrame(ctx, 100, 200, 11, 6, 1, 90.0f);
    EXPECT_TRUE(samePath(drawn(),
                         {moveTo(1100, 200), drawTo(1100, 190), drawTo(1105, 190),
                          drawTo(1105, 200), drawTo(1100, 200)},
                         1e-3f));
}

// --- Symbols ----------------------------------------------------------------------------------

// The strokes of a symbol of size 100 at (500, 500), as segments.
std::vector<DrawnSegment> symbolStrokes(PlotContext* ctx, RecordingSink* sink, int n) {
    sink->steps.clear();
    drawSymbol(ctx, n, 500, 500);
    flushPolyline(ctx);
    return segmentsOf(sink->lines());
}

bool sameSegments(const std::vector<DrawnSegment>& a, const std::vector<DrawnSegment>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x1 - b[i].x1) > 1e-3f || std::fabs(a[i].y1 - b[i].y1) > 1e-3f ||
            std::fabs(a[i].x2 - b[i].x2) > 1e-3f || std::fabs(a[i].y2 - b[i].y2) > 1e-3f)
            return false;
    return true;
}

TEST_F(Shapes, SymbolsAreTheirStrokes) {
    ctx->curve.symbolSize = 100;
    // Symbol 0, the square of the grid centred on the point.
    symbolStrokes(ctx, sink, 0);
    EXPECT_TRUE(samePath(sink->lines(), {moveTo(450, 450), drawTo(450, 550), drawTo(550, 550),
                                         drawTo(550, 450), drawTo(450, 450)}));
    // Symbol 8 is symbols 3 and 4 drawn over each other.
    std::vector<DrawnSegment> both = symbolStrokes(ctx, sink, 3);
    const std::vector<DrawnSegment> diagonals = symbolStrokes(ctx, sink, 4);
    both.insert(both.end(), diagonals.begin(), diagonals.end());
    EXPECT_TRUE(sameSegments(symbolStrokes(ctx, sink, 8), both));
    // Symbol 22: the upper half circle (nine chords from the right end over the top) and its
    // diameter, not filled.
    const std::vector<DrawnSegment> half = symbolStrokes(ctx, sink, 22);
    ASSERT_EQ(half.size(), 10u);
    EXPECT_NEAR(half[0].x1, 549.0f, 1e-3f);
    EXPECT_NEAR(half[0].y1, 500.0f, 1e-3f);
    for (const DrawnSegment& s : half) EXPECT_LE(std::fmax(s.y1, s.y2), 500.0f + 1e-3f);
    EXPECT_TRUE(fillsOf(sink->steps).empty());
    // Nothing for -1, nor for numbers without a symbol.
    EXPECT_TRUE(symbolStrokes(ctx, sink, -1).empty());
    EXPECT_TRUE(symbolStrokes(ctx, sink, 24).empty());
}

// Symbols 16 to 21 and 23 are filled solid: on PostScript by the device's fill, with the
// caller's pattern kept.
TEST_F(Shapes, FilledSymbolsAreFilledSolid) {
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    ctx->curve.symbolSize = 100;
    setShadingPattern(ctx, 3);
    for (int n = 0; n < builtInSymbols; ++n) {
        sink->steps.clear();
        drawSymbol(ctx, n, 500, 500);
        flushPolyline(ctx);
        const bool filled = n >= 16 && n != 22;
        EXPECT_EQ(fillsOf(sink->steps).size(), filled ? 1u : 0u) << n;
    }
    EXPECT_EQ(ctx->curve.shadingPattern, 3);
    // Symbol 23's fill is the half circle closed by its first point.
    sink->steps.clear();
    drawSymbol(ctx, 23, 500, 500);
    const std::vector<RecordedStep> fills = fillsOf(sink->steps);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].xs.size(), 11u);
    EXPECT_EQ(fills[0].xs.front(), fills[0].xs.back());
}

// A symbol angle turns the strokes counter-clockwise on the page.
TEST_F(Shapes, SymbolsTurnByTheSymbolAngle) {
    ctx->curve.symbolSize = 100;
    ctx->pen.symbolAngle = 90.0f;
    // The vertical stroke of symbol 3, from the top, turned: from the left.
    const std::vector<DrawnSegment> cross = symbolStrokes(ctx, sink, 3);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_TRUE(sameSegments({cross[1]}, {{450, 500, 550, 500}}));
    EXPECT_TRUE(sameSegments({cross[0]}, {{500, 550, 500, 450}}));
}

// The user symbol: its points in units of half the symbol size, y upwards, filled when asked.
TEST_F(Shapes, TheUserSymbol) {
    const float x[3] = {-1, 1, 0}, y[3] = {-1, -1, 1};
    PenState& p = ctx->pen;
    p.userSymbolX = x;
    p.userSymbolY = y;
    p.userSymbolPoints = 3;
    p.userSymbolNumber = 30;
    ctx->curve.symbolSize = 20;
    drawSymbol(ctx, 30, 100, 100);
    EXPECT_TRUE(samePath(drawn(), {moveTo(90, 110), drawTo(110, 110), drawTo(100, 90)}));
    sink->steps.clear();
    p.userSymbolFilled = 1;
    drawSymbol(ctx, 30, 100, 100);
    EXPECT_GT(segmentsOf(drawn()).size(), 3u); // the outline and the solid hatching
    rtl::failAllocation();
    drawSymbol(ctx, 30, 100, 100);
    rtl::clearAllocationFault();
    EXPECT_EQ(captured(), " <<<< Warning  53: Not enough memory in dorude!\n");
}

// The symbols of a curve: every k-th point from the first, in the symbol colour, which is then
// given back; points that are not numbers, or beyond any page, get none.
TEST_F(Shapes, SymbolsOnCurves) {
    CurveState& c = ctx->curve;
    c.symbolSize = 10;
    c.symbolNumber = 4;
    c.symbolColour = 6;
    c.symbolFrequency = -2;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float x[7] = {100, 110, nan, 130, 1e20f, 150, 160};
    const float y[7] = {100.6f, 110, 120, 130, 140, 150, 160};
    setColourDispatch(ctx, 2);
    sink->steps.clear();
    drawCurveSymbols(ctx, x, y, 7);
    const std::vector<RecordedStep> steps = drawn();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), colourOf(6));
    EXPECT_EQ(steps.back(), colourOf(2));
    // Symbol 4 is two diagonals: points 0 and 6 (rounded to whole units) get them.
    const std::vector<DrawnSegment> strokes = segmentsOf(steps);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_TRUE(sameSegments({strokes[0], strokes[2]}, {{95, 96, 105, 106}, {155, 155, 165, 165}}));
    sink->steps.clear();
    c.symbolFrequency = 0;
    drawCurveSymbols(ctx, x, y, 7);
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
}

// --- Ellipses ---------------------------------------------------------------------------------

// The points of an arc as the outline draws them.
std::vector<RecordedStep> arc(PlotContext* ctx, RecordingSink* sink, int r1, int r2, float a,
                              float b, float rotation = 0.0f, int closeSector = 0) {
    sink->steps.clear();
    drawEllipseArc(ctx, 500, 400, r1, r2, a, b, rotation, 0, closeSector);
    flushPolyline(ctx);
    return sink->lines();
}

// With arcStep 10 a circle of radius 10 has 6 steps of 60 degrees, and the end point at 360
// degrees is drawn again; radius 5 gets the least 5 steps; radius 1 draws nothing.
TEST_F(Shapes, ArcPointCounts) {
    const std::vector<RecordedStep> circle = arc(ctx, sink, 10, 10, 0, 360);
    ASSERT_GE(circle.size(), 7u);
    EXPECT_TRUE(samePath(
        {circle.begin(), circle.begin() + 3},
        {moveTo(510, 400), drawTo(505, 400 - 8.660254f), drawTo(495, 400 - 8.660254f)}, 1e-3f));
    EXPECT_NEAR(circle.back().x, 510, 1e-3f);
    EXPECT_NEAR(circle.back().y, 400, 1e-3f);
    EXPECT_EQ(arc(ctx, sink, 5, 5, 0, 360).size(), 7u); // 5 steps, 6 points and the end again
    setColourDispatch(ctx, 3);
    const int dashes = ctx->curve.dashCount;
    EXPECT_TRUE(arc(ctx, sink, 1, 1, 0, 360).empty());
    EXPECT_EQ(ctx->curve.dashCount, dashes);
    EXPECT_EQ(ctx->colour.currentColour, 3);
}

// The edge angles: an end at or before the start goes round once more, so 0 to 360, 0 to 0
// and 90 to 90 are whole turns, -90 to 90 the right half, 350 to 10 a short arc across the x
// axis; 360 stays 360 and 360 to 0 is no arc at all.
TEST_F(Shapes, ArcEdgeAngles) {
    struct Case {
        float a, b;
        float spanDegrees;
        float startX, startY; // relative to the centre, radius 100
    };
    const Case cases[] = {
        {0, 360, 360, 100, 0},  {90, 90, 360, 0, -100},        {0, 0, 360, 100, 0},
        {-90, 90, 180, 0, 100}, {350, 10, 20, 98.48f, 17.36f}, {10, 350, 340, 98.48f, -17.36f},
        {720, 90, 90, 100, 0},  {-360, 360, 360, 100, 0},
    };
    for (const Case& c : cases) {
        const std::vector<RecordedStep> points = arc(ctx, sink, 100, 100, c.a, c.b);
        ASSERT_FALSE(points.empty()) << c.a << " to " << c.b;
        EXPECT_NEAR(points.front().x - 500, c.startX, 0.01f) << c.a << " to " << c.b;
        EXPECT_NEAR(points.front().y - 400, c.startY, 0.01f) << c.a << " to " << c.b;
        // The steps: trunc(100 x span / 10) of them, at least 5, and the end again.
        const auto steps =
            std::max(static_cast<size_t>(100 * c.spanDegrees * 0.017453292f / 10), size_t{5});
        EXPECT_NEAR(static_cast<double>(points.size()), static_cast<double>(steps + 2), 1.0)
            << c.a << " to " << c.b;
        const float end = (c.a + c.spanDegrees) * 0.017453292f;
        EXPECT_NEAR(points.back().x - 500, 100 * std::cos(end), 0.01f) << c.a << " to " << c.b;
        EXPECT_NEAR(points.back().y - 400, -100 * std::sin(end), 0.01f) << c.a << " to " << c.b;
    }
    EXPECT_TRUE(arc(ctx, sink, 100, 100, 360, 0).empty());
    // A whole turn has at most 1000 steps (here 200 x 2 pi of 1 unit): 1000 draws and one to
    // the end again (the pen buffer's flushes add moves, not draws).
    ctx->curve.arcStep = 1.0f;
    int draws = 0;
    for (const RecordedStep& step : arc(ctx, sink, 200, 200, 0, 360))
        draws += step.kind == RecordedStep::Draw;
    EXPECT_NEAR(draws, 1001, 1);
}

// An ellipse over a partial arc takes its points at the polar angle, over a whole turn at the
// parameter: the second point lies in the direction of one step, or at the parameter of one
// step.
TEST_F(Shapes, EllipsePointsPolarOrParametric) {
    const float r1 = 200, r2 = 100;
    // 359 degrees: 125 steps of 359/125 degrees.
    const std::vector<RecordedStep> partial = arc(ctx, sink, 200, 100, 0, 359);
    const float step = 359 * 0.017453292f / 125;
    const float dx = partial[1].x - 500, dy = partial[1].y - 400;
    EXPECT_NEAR(std::atan2(-dy, dx), step, 1e-4f);
    EXPECT_NEAR((dx / r1) * (dx / r1) + (dy / r2) * (dy / r2), 1.0f, 1e-4f);
    const std::vector<RecordedStep> whole = arc(ctx, sink, 200, 100, 0, 360);
    EXPECT_NEAR(whole[1].x - 500, r1 * std::cos(6.2831855f / 125), 0.01f);
    EXPECT_NEAR(whole[1].y - 400, -r2 * std::sin(6.2831855f / 125), 0.01f);
}

// A partial arc is closed through the centre when asked, or when it is filled; a rotation
// turns it counter-clockwise.
TEST_F(Shapes, SectorsAndRotation) {
    std::vector<RecordedStep> quarter = arc(ctx, sink, 100, 100, 0, 90, 0, 1);
    ASSERT_GE(quarter.size(), 3u);
    EXPECT_TRUE(
        samePath({quarter.end() - 2, quarter.end()}, {drawTo(500, 400), drawTo(600, 400)}, 1e-3f));
    quarter = arc(ctx, sink, 100, 100, 0, 90, 90);
    EXPECT_TRUE(samePath({quarter.front()}, {moveTo(500, 300)}, 1e-3f));
    EXPECT_TRUE(samePath({quarter.back()}, {drawTo(400, 400)}, 1e-3f));
    // Filled: closed through the centre and hatched.
    setShadingPattern(ctx, 16);
    const std::vector<RecordedStep> filled = arc(ctx, sink, 100, 100, 0, 90);
    EXPECT_GT(filled.size(), quarter.size() + 2);
}

TEST_F(Shapes, ArcsRefuseBadRadiiAndAngles) {
    drawEllipseArc(ctx, 500, 400, 0, 10, 0, 360, 0, 0, 0);
    drawEllipseArc(ctx, 500, 400, 10, -4, 0, 360, 0, 0, 0);
    drawEllipseArc(ctx, 500, 400, 10, 10, std::nanf(""), 360, 0, 0, 0);
    drawEllipseArc(ctx, 500, 400, 10, 10, 0, 1e30f, 0, 0, 0); // a huge angle still ends
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in dorude!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in dorude!   (  -4)\n"
                          " <<<< Warning   2: Incorrect parameter in dorude!\n");
}

// Dashes are kept only when asked for.
TEST_F(Shapes, ArcsAreSolidUnlessAskedForDashes) {
    lintyp(2);
    auto moves = [](const std::vector<RecordedStep>& steps) {
        int n = 0;
        for (const RecordedStep& step : steps) n += step.kind == RecordedStep::Move;
        return n;
    };
    EXPECT_EQ(moves(arc(ctx, sink, 100, 100, 0, 360)), 1);
    sink->steps.clear();
    drawEllipseArc(ctx, 500, 400, 100, 100, 0, 360, 0, 1, 0);
    EXPECT_GT(moves(drawn()), 20); // dashes 10 long, 10 apart, round 628 units
    EXPECT_EQ(ctx->curve.dashCount, 2);
}

} // namespace
