#include "draw/clipping.h"
#include "draw/pen_fixture.h"
#include "platform/allocation.h"

#include <cmath>

using namespace kalvot;

namespace {

using Clipping = PenFixture;

TEST(ClipRegionCodes, ToleranceOfTheEdges) {
    struct Case {
        float x, y;
        int codeX, codeY, outside;
    };
    const Case cases[] = {
        {150, 150, 2, 2, 0},           {99.999f, 150, 2, 2, 0},   {100 - 0.001f, 150, 2, 2, 0},
        {100 - 0.0011f, 150, 1, 2, 1}, {200.001f, 150, 2, 2, 0},  {200.0011f, 150, 3, 2, 1},
        {150, 99.9989f, 2, 1, 1},      {150, 200.0011f, 2, 3, 1}, {0, 300, 1, 3, 2},
    };
    for (const Case& c : cases) {
        int codeX = 0, codeY = 0;
        EXPECT_EQ(clipRegionCode(c.x, c.y, &codeX, &codeY, 100, 100, 200, 200), c.outside)
            << c.x << ", " << c.y;
        EXPECT_EQ(codeX, c.codeX) << c.x << ", " << c.y;
        EXPECT_EQ(codeY, c.codeY) << c.x << ", " << c.y;
    }
}

// Segments against the clip rectangle 100..200 x 100..200: what reaches the device. A start
// inside is where the device pen stands; a cut start is moved to.
TEST_F(Clipping, SegmentsAgainstTheRectangle) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<RecordedStep> expected;
    };
    const std::vector<Case> cases = {
        {"inside", 120, 120, 180, 180, {drawTo(180, 180)}},
        {"both left", 0, 120, 50, 180, {}},
        {"both left, long", 0, 0, 50, 1000, {}},
        {"both above", 0, 50, 300, 20, {}},
        {"both right", 250, 0, 300, 300, {}},
        {"both below", 0, 250, 300, 220, {}},
        {"in over the left edge", 50, 150, 150, 150, {moveTo(100, 150), drawTo(150, 150)}},
        {"out over the right edge", 150, 150, 250, 150, {drawTo(200, 150)}},
        {"in over the top edge", 150, 50, 150, 150, {moveTo(150, 100), drawTo(150, 150)}},
        {"out over the bottom edge", 150, 150, 150, 250, {drawTo(150, 200)}},
        {"across, right to left", 250, 150, 50, 150, {moveTo(200, 150), drawTo(100, 150)}},
        {"across two edges", 50, 150, 150, 250, {moveTo(100, 200), drawTo(100, 200)}},
        {"across a corner's region", 80, 130, 130, 80, {moveTo(100, 110), drawTo(110, 100)}},
        {"through a corner", 50, 150, 150, 50, {moveTo(100, 100), drawTo(100, 100)}},
        {"left of the window to above it", 50, 120, 130, 40, {}},
        {"on the edge", 100, 120, 100, 180, {drawTo(100, 180)}},
        {"diagonal through", 50, 60, 250, 260, {moveTo(100, 110), drawTo(190, 200)}},
        {"to a point that is not a number", 150, 150, NAN, 150, {}},
        // Ends far off the page: the cut points are measured from the nearer end, so they
        // neither lose the window's position in rounding nor overflow.
        {"to a far point", 150, 120, 1e30f, 1e30f, {drawTo(200, 170)}},
        {"from a far point", 1e30f, 1e30f, 150, 120, {moveTo(200, 170), drawTo(150, 120)}},
        {"from a point at 1e20", 1e20f, 1e20f, 150, 120, {moveTo(200, 170), drawTo(150, 120)}},
        {"between far points", -1e30f, -1e30f, 1e30f, 1e30f, {moveTo(100, 100), drawTo(200, 200)}},
        {"from infinity", INFINITY, 150, 150, 150, {moveTo(200, 150), drawTo(150, 150)}},
    };
    ctx->session.clipWindow[0] = ctx->session.clipWindow[1] = 100;
    ctx->session.clipWindow[2] = ctx->session.clipWindow[3] = 200;
    for (const Case& c : cases) {
        sink->steps.clear();
        clipSegment(ctx, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(samePath(sink->steps, c.expected)) << c.what;
        EXPECT_EQ(outsideClipWindow(ctx, c.x1, c.y1) == 0,
                  c.x1 >= 100 && c.x1 <= 200 && c.y1 >= 100 && c.y1 <= 200)
            << c.what;
    }
}

// A polyline leaving and entering the window: segments inside go straight on; from the first
// point outside on, each segment is clipped.
TEST_F(Clipping, PolylinesStopAtTheWindow) {
    ctx->session.clipWindow[0] = ctx->session.clipWindow[1] = 100;
    ctx->session.clipWindow[2] = ctx->session.clipWindow[3] = 200;
    xmove(120, 120);
    xdraw(150, 120);
    xdraw(250, 120);
    xdraw(250, 160);
    xdraw(150, 160);
    xdraw(50, 160);
    EXPECT_TRUE(samePath(drawn(), {moveTo(120, 120), drawTo(150, 120), drawTo(200, 120),
                                   moveTo(200, 160), drawTo(150, 160), drawTo(100, 160)}));
}

// The clip circle of round maps and polar systems: centre (500, 500), radius 100.
TEST_F(Clipping, SegmentsAgainstTheCircle) {
    MapState& m = ctx->map;
    m.circularClipOn = 1;
    m.clipCircleCentreX = m.clipCircleCentreY = 500;
    m.clipCircleRadius = 100;
    auto distance = [](const RecordedStep& s) { return std::hypot(s.x - 500, s.y - 500); };

    clipSegment(ctx, 450, 500, 550, 520); // inside
    EXPECT_TRUE(samePath(sink->steps, {drawTo(550, 520)}));

    sink->steps.clear();
    clipSegment(ctx, 500, 500, 900, 700); // out: ends within 0.1 of the circle
    ASSERT_EQ(sink->steps.size(), 1u);
    EXPECT_EQ(sink->steps[0].kind, RecordedStep::Draw);
    EXPECT_NEAR(distance(sink->steps[0]), 100, 0.1);

    sink->steps.clear();
    clipSegment(ctx, 300, 300, 520, 510); // in: a move to the circle first
    ASSERT_EQ(sink->steps.size(), 2u);
    EXPECT_EQ(sink->steps[0].kind, RecordedStep::Move);
    EXPECT_NEAR(distance(sink->steps[0]), 100, 0.1);
    EXPECT_TRUE(samePath({sink->steps[1]}, {drawTo(520, 510)}));

    // A chord is drawn from its cut of larger x to the one of smaller x, either way round.
    for (float from : {300.0f, 700.0f}) {
        sink->steps.clear();
        clipSegment(ctx, from, 500, 1000 - from, 500);
        EXPECT_TRUE(samePath(sink->steps, {moveTo(600, 500), drawTo(400, 500)})) << from;
    }
    sink->steps.clear();
    clipSegment(ctx, 500, 300, 500, 700); // nearly vertical: from +y to -y
    EXPECT_TRUE(samePath(sink->steps, {moveTo(500, 600), drawTo(500, 400)}));

    sink->steps.clear();
    clipSegment(ctx, 300, 300, 700, 300);     // misses the circle
    clipSegment(ctx, 300, 500, 350, 500);     // its line cuts the circle, the segment does not
    clipSegment(ctx, 300, 500, 300.05f, 500); // too short
    EXPECT_TRUE(sink->steps.empty());

    // On round azimuthal maps a chord is dropped unless a hatch fill draws it.
    m.projectionCode = 31;
    ctx->axisSystem.mapCircularArea = 1;
    clipSegment(ctx, 300, 500, 700, 500);
    EXPECT_TRUE(sink->steps.empty());
    m.hatchInProgress = 1;
    clipSegment(ctx, 300, 500, 700, 500);
    EXPECT_TRUE(samePath(sink->steps, {moveTo(600, 500), drawTo(400, 500)}));

    EXPECT_EQ(outsideClipWindow(ctx, 600, 500), 0); // on the circle
    EXPECT_EQ(outsideClipWindow(ctx, 600.01f, 500), 1);
}

TEST(SegmentEllipseCuts, SecantsTangentsAndMisses) {
    struct Case {
        const char* what;
        float a, b, x1, y1, x2, y2;
        int cuts;
        float xs[2], ys[2];
    };
    const Case cases[] = {
        {"horizontal secant", 4, 2, -10, 0, 10, 0, 2, {4, -4}, {0, 0}},
        {"sloped secant of a circle", 5, 5, 0, -5, 5, 0, 2, {5, 0}, {0, -5}},
        {"tangent", 4, 2, -10, 2, 10, 2, 1, {0, 0}, {2, 2}},
        {"miss", 4, 2, -10, 3, 10, 3, 0, {}, {}},
        {"nearly vertical", 4, 2, 0, -10, 0.05f, 10, 2, {0, 0}, {2, -2}},
        {"vertical tangent", 4, 2, 4, -10, 4, 10, 1, {4, 4}, {0, 0}},
        {"vertical miss", 4, 2, 5, -10, 5, 10, 0, {}, {}},
    };
    for (const Case& c : cases) {
        float xs[2] = {-99, -99}, ys[2] = {-99, -99};
        EXPECT_EQ(segmentEllipseCuts(c.a, c.b, c.x1, c.y1, c.x2, c.y2, xs, ys), c.cuts) << c.what;
        for (int i = 0; i < (c.cuts > 0 ? 2 : 0); ++i) {
            EXPECT_NEAR(xs[i], c.xs[i], 1e-3) << c.what;
            EXPECT_NEAR(ys[i], c.ys[i], 1e-3) << c.what;
        }
        if (c.cuts == 0) {
            EXPECT_EQ(xs[0], -99) << c.what; // nothing written
        }
    }
}

// The horizon hidden-line stage with recording (stage 1): two crossing lines make the
// horizon; a third line is drawn only where it lies outside the range recorded in its
// columns. The last column of a line is not recorded, so column 200 has no horizon.
TEST_F(Clipping, HiddenLinesBehindTwoCrossingHorizons) {
    PenState& p = ctx->pen;
    p.hiddenLineMode = 1;
    p.hiddenLineStage = 1;
    hiddenLineSegment(ctx, 0, 0, 0);
    ASSERT_EQ(p.horizonAllocated, 1);
    auto polyline = [](float x1, float y1, float x2, float y2) {
        xmove(x1, y1);
        xdraw(x2, y2);
    };
    polyline(0, 100, 200, 300); // nothing recorded yet: whole
    polyline(0, 300, 200, 100); // crosses the first at (100, 200), hidden just there
    polyline(0, 150, 200, 150); // hidden where the two lines enclose it
    EXPECT_TRUE(samePath(drawn(), {
                                      moveTo(0, 100),
                                      drawTo(200, 300),
                                      moveTo(0, 300),
                                      drawTo(99, 201),
                                      moveTo(101, 199),
                                      drawTo(200, 100),
                                      moveTo(0, 150),
                                      moveTo(51, 150),
                                      drawTo(149, 150),
                                      moveTo(200, 150),
                                      drawTo(200, 150),
                                  }));
    // Recorded per column: the smallest and largest y.
    EXPECT_EQ(p.horizonMin[0], 100);
    EXPECT_EQ(p.horizonMax[0], 300);
    EXPECT_EQ(p.horizonMin[100], 150);
    EXPECT_EQ(p.horizonMax[100], 200);
    EXPECT_EQ(p.horizonMin[200], 10000);
    EXPECT_EQ(p.horizonMax[200], -1);
    hiddenLineSegment(ctx, 0, 0, 999);
    EXPECT_EQ(p.horizonAllocated, 0);
}

// Which side of the recorded range is drawn, and the colours of the sides.
TEST_F(Clipping, HiddenLineSides) {
    PenState& p = ctx->pen;
    PlotOptions& o = ctx->plotOptions;
    auto horizon = [&] {
        p.hiddenLineMode = 1;
        p.hiddenLineStage = 1;
        hiddenLineSegment(ctx, 0, 0, 0);
        xmove(0, 100);
        xdraw(200, 100);
        flushPolyline(ctx);
        o.hiddenLineSideNow = 0;
        sink->steps.clear();
    };
    auto twoLines = [] {
        xmove(0, 50);
        xdraw(100, 50);
        xmove(0, 150);
        xdraw(100, 150);
    };
    struct Case {
        int sidesShown;
        std::vector<RecordedStep> expected;
    };
    const Case cases[] = {
        {0, {moveTo(0, 50), drawTo(100, 50), moveTo(0, 150), drawTo(100, 150)}},
        {1, {moveTo(0, 50), drawTo(100, 50), moveTo(0, 150), moveTo(100, 150)}},
        {2, {moveTo(0, 50), moveTo(100, 50), moveTo(0, 150), drawTo(100, 150)}},
    };
    for (const Case& c : cases) {
        horizon();
        o.hiddenLineSidesShown = c.sidesShown;
        twoLines();
        EXPECT_TRUE(samePath(drawn(), c.expected)) << c.sidesShown;
        hiddenLineSegment(ctx, 0, 0, 999);
    }

    // Side 1 lies above the range, side 2 below; -1 takes the stage's colour.
    o.hiddenLineSidesShown = 0;
    o.sideColoursOn = 1;
    o.sideColours[0] = 3;
    o.sideColours[1] = -1;
    o.hiddenLineColour = 8;
    horizon();
    twoLines();
    EXPECT_TRUE(samePath(drawn(), {moveTo(0, 50), colourOf(3), drawTo(100, 50), moveTo(0, 150),
                                   colourOf(8), drawTo(100, 150)}));
    hiddenLineSegment(ctx, 0, 0, 999);
}

// Lines reaching past the page's columns, and y beyond the range of the horizon's 16-bit
// words: columns off the page have no horizon, y is recorded at the end of the range, and
// nothing is written outside the horizon's arrays (the address sanitizer watches).
TEST_F(Clipping, HiddenLinesOffThePage) {
    const int window[4] = {-1000, -50000, 5000, 50000};
    std::copy(window, window + 4, ctx->session.clipWindow);
    ctx->pen.hiddenLineMode = 1;
    ctx->pen.hiddenLineStage = 1;
    hiddenLineSegment(ctx, 0, 0, 0);
    xmove(-500, 100);
    xdraw(3500, 100);
    xmove(10, 40000);
    xdraw(20, 40000);
    xmove(30, -40000);
    xdraw(40, -40000);
    EXPECT_TRUE(samePath(drawn(), {moveTo(-500, 100), drawTo(3500, 100), moveTo(10, 40000),
                                   drawTo(20, 40000), moveTo(30, -40000), drawTo(40, -39999)}));
    // (The stage works in whole units: plus 0.5, truncated, so -40000 becomes -39999.)
    const PenState& p = ctx->pen;
    EXPECT_EQ(p.horizonMax[2968], 100);
    EXPECT_EQ(p.horizonMax[2969], 100);
    EXPECT_EQ(p.horizonMax[10], 32767);
    EXPECT_EQ(p.horizonMin[30], -32768);
    hiddenLineSegment(ctx, 0, 0, 999);
}

// A horizon made for one page is made anew for a wider page of a later plot.
TEST_F(Clipping, HorizonOfAWiderPage) {
    ctx->pen.hiddenLineMode = 1;
    ctx->pen.hiddenLineStage = 1;
    hiddenLineSegment(ctx, 0, 0, 0);
    EXPECT_EQ(ctx->pen.horizonColumns, 2970);
    kalfin();
    ctx->session.pageWidth = 5938.0f;
    ASSERT_TRUE(openPlot("GKSM"));
    ctx->pen.hiddenLineMode = 1;
    ctx->pen.hiddenLineStage = 1;
    hiddenLineSegment(ctx, 0, 0, 0);
    EXPECT_EQ(ctx->pen.horizonColumns, 5939);
    xmove(0, 100);
    xdraw(5900, 100);
    flushPolyline(ctx);
    EXPECT_EQ(ctx->pen.horizonMax[5000], 100);
    hiddenLineSegment(ctx, 0, 0, 999);
}

TEST_F(Clipping, HiddenLineStageWithoutMemory) {
    ctx->pen.hiddenLineMode = 1;
    rtl::failAllocation();
    hiddenLineSegment(ctx, 0, 0, 0);
    rtl::clearAllocationFault();
    EXPECT_EQ(ctx->pen.horizonAllocated, 0);
    EXPECT_EQ(captured(), " <<<< Warning  53: Not enough memory in dorude!\n");
    xmove(0, 100);
    xdraw(100, 100);
    EXPECT_TRUE(samePath(drawn(), {moveTo(0, 100)})); // the stage draws nothing
}

} // namespace
