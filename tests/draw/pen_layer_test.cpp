#include "devices/device_dispatch.h"
#include "draw/line_styles.h"
#include "draw/pen_fixture.h"
#include "draw/segment_geometry.h"
#include "draw/segments.h"

#include <functional>
#include <limits>
#include <string>

using namespace kalvot;

namespace {

using PenLayer = PenFixture;

struct PenCase {
    const char* what;
    std::function<void(PlotContext*)> draw;
    std::vector<RecordedStep> expected;
};

void pattern(PlotContext* ctx, std::initializer_list<int> lengths) {
    setDashPattern(ctx, lengths.begin(), static_cast<int>(lengths.size()));
}

// Moves and draws through the pen and the buffer, as recorded at the device.
TEST_F(PenLayer, MovesDrawsDashesOffsetsAndFlushes) {
    const std::vector<PenCase> cases = {
        {"a move and a draw to the same point stay a dot",
         [](PlotContext* c) {
             bufferMove(c, 10, 10);
             bufferDraw(c, 10, 10);
         },
         {moveTo(10, 10), drawTo(10, 10)}},
        {"the dot is replaced by the next draw",
         [](PlotContext* c) {
             bufferMove(c, 10, 10);
             bufferDraw(c, 10, 10);
             bufferDraw(c, 20, 10);
         },
         {moveTo(10, 10), drawTo(20, 10)}},
        {"a draw repeating the last point is dropped",
         [](PlotContext* c) {
             bufferMove(c, 0, 0);
             bufferDraw(c, 10, 0);
             bufferDraw(c, 20, 0);
             bufferDraw(c, 20, 0);
         },
         {moveTo(0, 0), drawTo(10, 0), drawTo(20, 0)}},
        {"the dash phase runs on across draws",
         [](PlotContext* c) {
             pattern(c, {10, 10});
             penMove(c, 0, 0);
             penDraw(c, 25, 0);
             penDraw(c, 45, 0);
         },
         {moveTo(0, 0), drawTo(10, 0), moveTo(20, 0), drawTo(25, 0), drawTo(30, 0), moveTo(40, 0),
          drawTo(45, 0)}},
        {"and across a flush of the buffer",
         [](PlotContext* c) {
             pattern(c, {10, 10});
             penMove(c, 0, 0);
             penDraw(c, 15, 0);
             flushPolyline(c);
             penDraw(c, 35, 0);
         },
         {moveTo(0, 0), drawTo(10, 0), moveTo(15, 0), moveTo(20, 0), drawTo(30, 0), moveTo(35, 0)}},
        {"a vertical dashed line, down and up the page",
         [](PlotContext* c) {
             pattern(c, {10, 5});
             penMove(c, 50, 0);
             penDraw(c, 50, 20);
             penDraw(c, 50, 0);
         },
         {moveTo(50, 0), drawTo(50, 10), moveTo(50, 15), drawTo(50, 20), drawTo(50, 15),
          moveTo(50, 10), drawTo(50, 0), moveTo(50, 0)}},
        {"a pen offset runs left of the direction of drawing",
         [](PlotContext* c) {
             c->curve.curveOffset = 5;
             penMove(c, 0, 100);
             penDraw(c, 100, 100);
             penDraw(c, 100, 200);
         },
         {moveTo(0, 95), drawTo(100, 95), drawTo(105, 100), drawTo(105, 200)}},
        {"an offset dashed line",
         [](PlotContext* c) {
             c->curve.curveOffset = -5;
             pattern(c, {30, 20});
             penMove(c, 0, 100);
             penDraw(c, 90, 100);
         },
         {moveTo(0, 105), drawTo(30, 105), moveTo(50, 105), drawTo(80, 105), moveTo(90, 105)}},
        {"dash colours change with each dash and line sets the colour back",
         [](PlotContext* c) {
             c->colour.currentColour = 9;
             c->curve.dashAltCount = 2;
             c->pen.dashColours[0] = 5;
             c->pen.dashColours[1] = 6;
             pattern(c, {10, 10});
             line(0, 0, 45, 0);
         },
         {colourOf(5), moveTo(0, 0), drawTo(10, 0), colourOf(6), moveTo(20, 0), drawTo(30, 0),
          colourOf(5), moveTo(40, 0), drawTo(45, 0), colourOf(9)}},
        {"a colour change flushes; the next draw goes on from the last point",
         [](PlotContext* c) {
             xmove(0, 0);
             xdraw(10, 0);
             setColourDispatch(c, 3);
             xdraw(20, 0);
         },
         {moveTo(0, 0), drawTo(10, 0), colourOf(3), moveTo(10, 0), drawTo(20, 0)}},
        {"a move, a colour and a draw make a line",
         [](PlotContext* c) {
             penMove(c, 0, 0);
             setColourDispatch(c, 4);
             penDraw(c, 30, 40);
         },
         {moveTo(0, 0), colourOf(4), moveTo(0, 0), drawTo(30, 40)}},
        {"the origin shift moves the pen, not xmove and xdraw",
         [](PlotContext* c) {
             c->session.originShiftX = 100;
             c->session.originShiftY = 10;
             line(0, 0, 10, 0);
             xmove(0, 0);
             xdraw(5, 5);
         },
         {moveTo(100, 10), drawTo(110, 10), moveTo(0, 0), drawTo(5, 5)}},
        {"xmove and xdraw measure y from the bottom when asked",
         [](PlotContext* c) {
             c->session.originAtBottom = 1;
             xmove(0, 100);
             xdraw(10, 0);
             line(0, 0, 0, 99);
             c->session.pageCoordinatesMode = 1;
             xmove(0, 100);
             xdraw(10, 0);
             c->session.pageCoordinatesMode = 0;
         },
         {moveTo(0, 1999), drawTo(10, 2099), moveTo(0, 2099), drawTo(0, 2000), moveTo(0, 100),
          drawTo(10, 0)}},
        {"the affine transform of the shielding layer",
         [](PlotContext* c) {
             c->shield.affineTransformOn = 1;
             const float m[6] = {0, 1, 5, 1, 0, 7};
             std::copy(m, m + 6, c->shield.affineMatrix);
             bufferMove(c, 1, 2);
             bufferDraw(c, 3, 4);
         },
         {moveTo(7, 8), drawTo(9, 10)}},
        {"the page frame",
         [](PlotContext*) { pagera(); },
         {moveTo(0, 0), drawTo(0, 2099), drawTo(2969, 2099), drawTo(2969, 0), drawTo(0, 0)}},
    };
    for (const PenCase& c : cases) {
        sink->steps.clear();
        c.draw(ctx);
        EXPECT_TRUE(samePath(drawn(), c.expected)) << c.what;
        kalfin();
        ASSERT_TRUE(openPlot("GKSM"));
    }
}

// A point that is not a number (x or y) has no place on the page: no line goes to or from it,
// and the next point is reached by a move, after which the dash pattern goes on as after any
// move. Each drawing equals the same drawing with the point left out and a move to the point
// after it.
TEST_F(PenLayer, PointsThatAreNotNumbersLeaveAGap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Drawing = std::function<void(PlotContext*, float)>; // with `nan`, or without it (0)
    // A line through (0, 0), (a, 0), the point that is not a number (in x or y), (60, 10),
    // (95, 10), (130, 40).
    auto penPath = [](float a, bool yMissing) -> Drawing {
        return [a, yMissing](PlotContext* c, float missing) {
            penMove(c, 0, 0);
            penDraw(c, a, 0);
            if (missing == 0) {
                penMove(c, 60, 10);
            } else {
                penDraw(c, yMissing ? 40 : missing, yMissing ? missing : 5);
                penDraw(c, 60, 10);
            }
            penDraw(c, 95, 10);
            penDraw(c, 130, 40);
        };
    };
    struct GapCase {
        const char* what;
        std::vector<int> dashes; // the pattern; empty: solid
        float offset;            // of a curve's pass
        int width;
        Drawing draw;
    };
    const std::vector<GapCase> cases = {
        {"solid", {}, 0, 1, penPath(30, true)},
        {"dashed, in a dash", {10, 10}, 0, 1, penPath(5, true)},
        {"dashed, in a gap", {10, 10}, 0, 1, penPath(15, false)},
        {"dashed, at the end of a dash", {10, 10}, 0, 1, penPath(10, true)},
        {"chain dashes", {30, 15, 10, 15}, 0, 1, penPath(47, false)},
        {"an offset pass, dashed", {10, 10}, 2, 1, penPath(25, true)},
        {"an offset pass, solid", {}, -1, 1, penPath(25, false)},
        {"a wide line", {}, 0, 6, penPath(30, true)},
        {"two points in a row",
         {10, 10},
         0,
         1,
         [](PlotContext* c, float missing) {
             penMove(c, 0, 0);
             penDraw(c, 27, 0);
             if (missing != 0) {
                 penDraw(c, missing, missing);
                 penDraw(c, 35, missing);
             }
             penMove(c, 60, 0);
             penDraw(c, 100, 0);
         }},
        {"a move to such a point",
         {10, 10},
         0,
         1,
         [](PlotContext* c, float missing) {
             if (missing != 0) {
                 penMove(c, missing, 0);
                 penDraw(c, 20, 0);
             } else {
                 penMove(c, 20, 0);
             }
             penDraw(c, 55, 0);
         }},
        {"xmove and xdraw",
         {},
         0,
         1,
         [](PlotContext*, float missing) {
             xmove(0, 0);
             xdraw(30, 0);
             if (missing == 0) {
                 xmove(60, 10);
             } else {
                 xdraw(missing, 5);
                 xdraw(60, 10);
             }
             xdraw(95, 10);
         }},
        {"a polygon with a corner that is not a number",
         {10, 5},
         0,
         1,
         [](PlotContext* c, float missing) {
             const float x[] = {0, 40, missing, 0}, y[] = {0, 0, 30, 30};
             if (missing != 0) return strokePolygon(c, x, y, 4);
             penMove(c, 0, 0);
             penDraw(c, 40, 0);
             penMove(c, 0, 30);
             penDraw(c, 0, 0);
         }},
    };
    for (const GapCase& c : cases) {
        std::vector<RecordedStep> drawnWith[2];
        for (int i = 0; i < 2; ++i) {
            kalfin();
            ASSERT_TRUE(openPlot("GKSM"));
            sink->steps.clear();
            if (!c.dashes.empty())
                setDashPattern(ctx, c.dashes.data(), static_cast<int>(c.dashes.size()));
            ctx->curve.curveOffset = c.offset;
            linwid(c.width);
            c.draw(ctx, i == 0 ? nan : 0.0f);
            drawnWith[i] = drawn();
            EXPECT_TRUE(std::isfinite(ctx->pen.dashRemaining)) << c.what;
        }
        EXPECT_TRUE(samePath(drawnWith[0], drawnWith[1], 0.0f)) << c.what;
        EXPECT_GT(drawnWith[1].size(), 2u) << c.what;
    }
}

// A polyline longer than the buffer continues without a break: the last point of each full
// buffer starts the next. Dashes behave the same within one long dash.
TEST_F(PenLayer, LongPolylinesCrossTheBufferBoundary) {
    for (bool dashed : {false, true}) {
        sink->steps.clear();
        if (dashed) pattern(ctx, {500, 10});
        penMove(ctx, 0, 0);
        for (int i = 1; i <= 150; ++i) penDraw(ctx, static_cast<float>(i), 0);
        std::vector<RecordedStep> expected = {moveTo(0, 0)};
        for (int i = 1; i <= 99; ++i) expected.push_back(drawTo(static_cast<float>(i), 0));
        expected.push_back(moveTo(99, 0));
        for (int i = 100; i <= 150; ++i) expected.push_back(drawTo(static_cast<float>(i), 0));
        EXPECT_TRUE(samePath(drawn(), expected)) << (dashed ? "dashed" : "solid");
    }
}

// A dashed line too long for its dashes to make progress in single precision, or of infinite
// length, ends: the dashing stops where it can no longer advance. Segments to a point that is
// not a number are not drawn.
TEST_F(PenLayer, DashedLinesOfAnyLengthEnd) {
    pattern(ctx, {1, 1});
    for (float end :
         {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        sink->steps.clear();
        penMove(ctx, 0, 0);
        penDraw(ctx, end, 0);
        flushPolyline(ctx);
        EXPECT_GE(ctx->pen.dashRemaining, 0.0f) << end;
        EXPECT_LE(ctx->pen.dashRemaining, 1.0f) << end;
        for (const RecordedStep& step : sink->steps) {
            EXPECT_FALSE(std::isnan(step.x)) << end;
            EXPECT_LE(step.x, 2969.001f) << end;
        }
    }
    // The pattern goes on as before.
    resetDashPhase(ctx);
    sink->steps.clear();
    penMove(ctx, 0, 0);
    penDraw(ctx, 3, 0);
    EXPECT_TRUE(
        samePath(drawn(), {moveTo(0, 0), drawTo(1, 0), moveTo(2, 0), drawTo(3, 0), moveTo(3, 0)}));
}

// A dotted line from far off the page across it is dotted on the page, each dot where the
// pattern puts it counted from the start of the line, and the pattern goes on after it.
TEST_F(PenLayer, DashesOfLinesFromFarOffThePage) {
    struct Case {
        const char* what;
        float x1, x2;
    };
    const Case cases[] = {
        {"from the left", -1e7f, 1e7f},
        {"from the right", 1e7f, -1e7f},
        {"from 2^27 to 2^27", -134217728.0f, 134217728.0f},
    };
    for (const Case& c : cases) {
        resetDashPhase(ctx);
        pattern(ctx, {1, 10});
        sink->steps.clear();
        penMove(ctx, c.x1, 500);
        penDraw(ctx, c.x2, 500);
        const std::vector<DrawnSegment> dots = segmentsOf(drawn());
        EXPECT_NEAR(static_cast<double>(dots.size()), 2970.0 / 11.0, 1.0) << c.what;
        for (const DrawnSegment& dot : dots) {
            const double along = std::fabs(static_cast<double>(dot.x1) - c.x1);
            const double phase = std::fmod(along, 11.0);
            const bool atBorder = dot.x1 == 0.0f || dot.x1 == 2969.0f;
            EXPECT_TRUE(atBorder || phase < 0.01 || phase > 10.99) << c.what << " " << dot.x1;
            EXPECT_LE(std::fabs(dot.x2 - dot.x1), 1.001f) << c.what;
        }
        // The phase at the end is that of the whole length.
        const double whole = std::fmod(std::fabs(static_cast<double>(c.x2) - c.x1), 11.0);
        const double left = whole < 1.0 ? 1.0 - whole : 11.0 - whole;
        EXPECT_NEAR(ctx->pen.dashRemaining, left, 0.01) << c.what;
    }
}

// A point of the plane in space is projected onto the page; one in the eye plane (W = 0) or
// behind the eye (W < 0) has no place there: no line goes to or from it.
TEST_F(PenLayer, PlaneProjection) {
    View3dState& v = ctx->view3d;
    v.planeProjection = 1;
    ctx->axisSystem.cornerX = 0;
    ctx->axisSystem.cornerY = 1000;
    ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 1001;
    const float u[3] = {1000, 0, 0}, w[3] = {0, 1000, 0};
    std::copy(u, u + 3, v.planeAxisU);
    std::copy(w, w + 3, v.planeAxisV);
    std::fill(std::begin(v.planeOrigin), std::end(v.planeOrigin), 0.0f);
    std::fill(std::begin(v.viewMatrix), std::end(v.viewMatrix), 0.0f);
    for (int k = 0; k < 4; ++k) v.viewMatrix[5 * k] = 1.0f;
    v.projectionScale = 2;
    v.projectionCentreX = 0;
    v.projectionCentreY = 1000;
    bufferMove(ctx, 100, 600);
    bufferDraw(ctx, 150, 600);
    for (const float weight : {0.0f, -1.0f}) {
        v.viewMatrix[15] = weight;
        bufferDraw(ctx, 300, 400);
    }
    v.viewMatrix[15] = 1.0f;
    bufferDraw(ctx, 200, 500);
    bufferDraw(ctx, 250, 500);
    flushPolyline(ctx);
    EXPECT_TRUE(
        samePath(drawn(), {moveTo(200, 200), drawTo(300, 200), moveTo(400, 0), drawTo(500, 0)}));
}

// A rectangle on the plane in space that reaches behind the eye is filled where it lies in
// front of it: W = 1 - x/100 on the plane, cut at the least W.
TEST_F(PenLayer, PlaneRectangleCutInFrontOfTheEye) {
    View3dState& v = ctx->view3d;
    ctx->axisSystem.cornerX = 0;
    ctx->axisSystem.cornerY = 1000;
    ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 1001;
    const float u[3] = {1000, 0, 0}, w[3] = {0, 1000, 0};
    std::copy(u, u + 3, v.planeAxisU);
    std::copy(w, w + 3, v.planeAxisV);
    std::fill(std::begin(v.planeOrigin), std::end(v.planeOrigin), 0.0f);
    std::fill(std::begin(v.viewMatrix), std::end(v.viewMatrix), 0.0f);
    v.viewMatrix[0] = v.viewMatrix[5] = 1.0f;
    v.viewMatrix[12] = -0.01f; // W = 1 - x / 100
    v.viewMatrix[15] = 1.0f;
    const float xs[4] = {0, 200, 200, 0}, ys[4] = {1000, 1000, 900, 900};
    float xo[5], yo[5];
    const int n = cutPlanePolygonAtEye(ctx, xs, ys, 4, xo, yo, 5);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_LE(xo[i], 100.0f) << i;
        float px = xo[i], py = yo[i];
        EXPECT_TRUE(projectPlanePoint(ctx, &px, &py)) << i;
        EXPECT_TRUE(std::isfinite(px) && std::isfinite(py)) << i;
    }
    EXPECT_EQ(cutPlanePolygonAtEye(ctx, xs, ys, 4, xo, yo, 3), 0); // no room: nothing
}

// A line on the plane in space from a point in front of the eye to one behind it is drawn up to
// where W is twice the eye's cut, and a line back from behind the eye starts there; a line
// wholly behind is not drawn. W = 1 - x/100 on the plane, so both cuts lie at
// x = 100 (1 - 2 eyeCutW3d): the device gets what the projected pieces give drawn flat.
TEST_F(PenLayer, PlaneLinesCutInFrontOfTheEye) {
    View3dState& v = ctx->view3d;
    ctx->axisSystem.cornerX = 0;
    ctx->axisSystem.cornerY = 1000;
    ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 1001;
    const float u[3] = {1000, 0, 0}, w[3] = {0, 1000, 0};
    std::copy(u, u + 3, v.planeAxisU);
    std::copy(w, w + 3, v.planeAxisV);
    std::fill(std::begin(v.planeOrigin), std::end(v.planeOrigin), 0.0f);
    std::fill(std::begin(v.viewMatrix), std::end(v.viewMatrix), 0.0f);
    v.viewMatrix[0] = v.viewMatrix[5] = 1.0f;
    v.viewMatrix[12] = -0.01f; // W = 1 - x / 100
    v.viewMatrix[15] = 1.0f;
    v.projectionScale = 1;
    v.projectionCentreX = 500;
    v.projectionCentreY = 500;
    const double cutX = 100.0 * (1.0 - 2.0 * eyeCutW3d);
    // The second line runs from (160, 940) to (40, 900): it crosses x = cutX at this y.
    const auto cutY = static_cast<float>(940.0 + (160.0 - cutX) / 120.0 * (900.0 - 940.0));
    std::vector<std::pair<float, float>> flat = {
        {50, 950}, {static_cast<float>(cutX), 950}, {static_cast<float>(cutX), cutY}, {40, 900}};
    for (auto& [x, y] : flat) ASSERT_TRUE(projectPlanePoint(ctx, &x, &y));
    bufferMove(ctx, flat[0].first, flat[0].second);
    bufferDraw(ctx, flat[1].first, flat[1].second);
    bufferMove(ctx, flat[2].first, flat[2].second);
    bufferDraw(ctx, flat[3].first, flat[3].second);
    const std::vector<RecordedStep> expected = drawn();
    ASSERT_EQ(expected.size(), 4u);
    sink->steps.clear();

    v.planeProjection = 1;
    bufferMove(ctx, 50, 950);
    bufferDraw(ctx, 150, 950); // on behind the eye
    bufferDraw(ctx, 160, 940); // wholly behind
    bufferDraw(ctx, 40, 900);  // back in front
    EXPECT_TRUE(samePath(drawn(), expected, 0.05f));
}

TEST(PenGeometry, GuardedAtan2) {
    EXPECT_FLOAT_EQ(guardedAtan2(-10, 0), -1.570796f); // down the page
    EXPECT_FLOAT_EQ(guardedAtan2(10, 0), 1.570796f);   // up the page
    EXPECT_FLOAT_EQ(guardedAtan2(0, 0), 1.570796f);
    EXPECT_FLOAT_EQ(guardedAtan2(1, 1e-6f), 1.570796f);
    EXPECT_FLOAT_EQ(guardedAtan2(0, -1), 3.1415927f);
    EXPECT_FLOAT_EQ(xAtY(0, 0, 10, 20, 10), 5);
    EXPECT_FLOAT_EQ(xAtY(3, 7, 10, 7, 100), 3); // no extent in y
    EXPECT_FLOAT_EQ(yAtX(0, 0, 10, 20, 5), 10);
    EXPECT_FLOAT_EQ(yAtX(4, 0, 4, 20, 100), 0);
}

TEST(PenGeometry, SegmentIntersection) {
    struct Case {
        float xa[2], ya[2], xb[2], yb[2];
        int result;
        float x, y;
    };
    const Case cases[] = {
        {{0, 10}, {0, 10}, {0, 10}, {10, 0}, 1, 5, 5},          // crossing diagonals
        {{0, 10}, {0, 0}, {5, 5}, {-3, 8}, 1, 5, 0},            // one line vertical
        {{5, 5}, {-3, 8}, {0, 10}, {2, 2}, 1, 5, 2},            // the other one
        {{0, 10}, {0, 10}, {0, 10}, {1, 11.005f}, 0, 0, 0},     // nearly parallel
        {{1, 1}, {0, 5}, {2, 2}, {0, 5}, 0, 0, 0},              // both vertical
        {{0, 10}, {100, 100}, {20, 30}, {0, 1000}, 1, 21, 100}, // steep against flat
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        EXPECT_EQ(segmentIntersection(c.xa, c.ya, c.xb, c.yb, &x, &y), c.result);
        if (c.result == 1) {
            EXPECT_NEAR(x, c.x, 1e-4);
            EXPECT_NEAR(y, c.y, 1e-4);
        }
    }
}

} // namespace
