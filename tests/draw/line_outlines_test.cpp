#include "draw/line_outlines.h"
#include "draw/pen_fixture.h"

#include <cmath>

using namespace kalvot;

namespace {

// Wide lines on a device that draws thin lines only: the centre line, then nested outlines.
using WideLines = PenFixture;

std::vector<RecordedStep> rectangle(float x1, float y1, float x2, float y2) {
    return {moveTo(x1, y1), drawTo(x2, y1), drawTo(x2, y2), drawTo(x1, y2), drawTo(x1, y1)};
}

std::vector<RecordedStep> join(std::vector<RecordedStep> a, const std::vector<RecordedStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void polyline(std::initializer_list<std::pair<float, float>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            xmove(x, y);
        else
            xdraw(x, y);
        first = false;
    }
}

// A segment 10 plot units wide: outlines of half-widths 1.5, 3 and 5, with square caps
// extended by the half-width, butt caps not.
TEST_F(WideLines, SegmentOutlinesWithSquareAndButtCaps) {
    linwid(10);
    EXPECT_EQ(ctx->pen.lineWidth, 10); // GKSMET draws no wide lines: outlines
    polyline({{100, 100}, {200, 100}});
    std::vector<RecordedStep> square = {moveTo(100, 100), drawTo(200, 100)};
    for (float h : {1.5f, 3.0f, 5.0f})
        square = join(square, rectangle(100 - h, 100 - h, 200 + h, 100 + h));
    EXPECT_TRUE(samePath(drawn(), square));

    sink->steps.clear();
    ctx->pen.lineCap = 0;
    polyline({{100, 100}, {200, 100}});
    std::vector<RecordedStep> butt = {moveTo(100, 100), drawTo(200, 100)};
    for (float h : {1.5f, 3.0f, 5.0f}) butt = join(butt, rectangle(100, 100 - h, 200, 100 + h));
    EXPECT_TRUE(samePath(drawn(), butt));

    // Widths in page units: at plot scale 2 a width of 2 plot units is 4 page units, one
    // outline of half-width 2 page units (1 plot unit); at plot scale 0.5 it is 1 page unit,
    // too thin for outlines.
    sink->steps.clear();
    ctx->session.plotScale = 2.0f;
    ctx->pen.lineWidth = 2;
    polyline({{100, 100}, {200, 100}});
    EXPECT_TRUE(samePath(drawn(),
                         join({moveTo(100, 100), drawTo(200, 100)}, rectangle(100, 99, 200, 101))));
    sink->steps.clear();
    ctx->session.plotScale = 0.5f;
    polyline({{100, 100}, {200, 100}});
    EXPECT_TRUE(samePath(drawn(), {moveTo(100, 100), drawTo(200, 100)}));
}

TEST_F(WideLines, NoOutlinesBelowTwoUnits) {
    linwid(2);
    polyline({{100, 100}, {150, 100}});
    EXPECT_TRUE(samePath(drawn(), join({moveTo(100, 100), drawTo(150, 100)},
                                       rectangle(99, 99, 151, 101)))); // half-width 1
    sink->steps.clear();
    linwid(1);
    polyline({{100, 100}, {150, 100}});
    EXPECT_TRUE(samePath(drawn(), {moveTo(100, 100), drawTo(150, 100)}));
}

// Round caps: arcs of about 2.5 plot units around each end, from the line's left side to its
// right; half-width 1.5 gives m = 1 and no arc, 3 gives three points, 5 six.
TEST_F(WideLines, RoundCaps) {
    linwid(10);
    ctx->pen.lineCap = 1;
    polyline({{100, 100}, {200, 100}});
    const std::vector<RecordedStep> steps = drawn();
    ASSERT_EQ(steps.size(), 2u + 5u + (5u + 2 * 3) + (5u + 2 * 6));
    size_t at = 2;
    for (auto [h, arc] : {std::pair{1.5f, 0}, {3.0f, 3}, {5.0f, 6}}) {
        EXPECT_TRUE(samePath({steps.begin() + at, steps.begin() + at + 2},
                             {moveTo(100, 100 - h), drawTo(200, 100 - h)}));
        at += 2;
        for (int i = 0; i < arc; ++i, ++at) {
            const RecordedStep& p = steps[at];
            EXPECT_NEAR(std::hypot(p.x - 200, p.y - 100), h, 1e-3) << h;
            EXPECT_GT(p.x, 200) << h;
            if (i > 0) {
                EXPECT_GT(p.y, steps[at - 1].y) << h; // round from top to bottom
            }
        }
        EXPECT_TRUE(samePath({steps.begin() + at, steps.begin() + at + 2},
                             {drawTo(200, 100 + h), drawTo(100, 100 + h)}));
        at += 2;
        for (int i = 0; i < arc; ++i, ++at) {
            EXPECT_NEAR(std::hypot(steps[at].x - 100, steps[at].y - 100), h, 1e-3) << h;
            EXPECT_LT(steps[at].x, 100) << h;
        }
        EXPECT_TRUE(samePath({steps[at]}, {drawTo(100, 100 - h)}));
        ++at;
    }
}

// The corner of an L: a miter where the ratio of miter length to width stays within the limit
// (a right angle: 1.414 against 2), a cut otherwise or when the joins are cut. The outline
// goes along one side, across the end, back along the other side and across the start.
TEST_F(WideLines, JoinsOfAnOpenPath) {
    struct Case {
        const char* what;
        int lineJoin;
        std::vector<RecordedStep> outline;
    };
    const Case cases[] = {
        {"miter",
         0,
         {moveTo(99, 99), drawTo(201, 99), drawTo(201, 201), drawTo(199, 201), drawTo(199, 101),
          drawTo(99, 101), drawTo(99, 99)}},
        {"cut",
         2,
         {moveTo(99, 99), drawTo(200, 99), drawTo(201, 100), drawTo(201, 201), drawTo(199, 201),
          drawTo(199, 100), drawTo(200, 101), drawTo(99, 101), drawTo(99, 99)}},
    };
    for (const Case& c : cases) {
        sink->steps.clear();
        linwid(2);
        ctx->pen.lineJoin = c.lineJoin;
        polyline({{100, 100}, {200, 100}, {200, 200}});
        EXPECT_TRUE(samePath(
            drawn(), join({moveTo(100, 100), drawTo(200, 100), drawTo(200, 200)}, c.outline)))
            << c.what;
    }
}

TEST_F(WideLines, SharpCornersAreCutAtTheMiterLimit) {
    // A 45-degree corner: a miter would be 2.61 times the width.
    for (float limit : {2.0f, 3.0f}) {
        sink->steps.clear();
        linwid(2);
        ctx->pen.lineJoin = 0;
        ctx->pen.miterLimit = limit;
        polyline({{100, 100}, {200, 100}, {100, 200}});
        const std::vector<RecordedStep> steps = drawn();
        // Each side: its start, the corner, its end; a cut corner has one point more.
        const size_t corner = limit < 2.61f ? 2 : 1;
        ASSERT_EQ(steps.size(), 3 + 2 * (1 + corner + 1) + 1) << limit;
        if (limit > 2.61f) {
            // The miter's tip lies beyond the corner by the width / sin(22.5 degrees) / 2.
            EXPECT_NEAR(std::hypot(steps[4].x - 200, steps[4].y - 100), 1 / std::sin(0.3926991f),
                        1e-3);
        }
    }
}

// A closed path has no caps: each side starts with a move at the join where the path meets
// itself and ends there.
TEST_F(WideLines, ClosedPathHasNoCaps) {
    linwid(2);
    ctx->pen.lineJoin = 0;
    polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100.4f, 100.3f}});
    const std::vector<RecordedStep> steps = drawn();
    const std::vector<RecordedStep> outlines(steps.begin() + 5, steps.end());
    ASSERT_EQ(outlines.size(), 2u * 5u);
    for (size_t side = 0; side < 2; ++side) {
        EXPECT_EQ(outlines[5 * side].kind, RecordedStep::Move);
        EXPECT_TRUE(samePath({outlines[5 * side + 4]},
                             {drawTo(outlines[5 * side].x, outlines[5 * side].y)}));
        for (size_t i = 5 * side; i < 5 * side + 5; ++i) {
            // Every corner near the square's corners (its last side leans a little): nothing
            // extended.
            EXPECT_NEAR(std::fabs(outlines[i].x - 150), 50, 1.5) << i;
            EXPECT_NEAR(std::fabs(outlines[i].y - 150), 50, 1.5) << i;
        }
    }
}

// Outlines are clipped like the line: a wide line running off the page stops at its edge.
TEST_F(WideLines, OutlinesAreClipped) {
    linwid(10);
    polyline({{2900, 100}, {3100, 100}});
    for (const RecordedStep& step : drawn()) EXPECT_LE(step.x, 2969.001f) << step;
}

// A wide line to a point far off the page has the outlines of the same line to a nearer point
// beyond the page: offsets of a few plot units are not lost at 1e30.
TEST_F(WideLines, OutlinesOfLinesToFarPoints) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        float nearX1, nearY1, nearX2, nearY2;
    };
    const Case cases[] = {
        {"to a far point", 1000, 1000, 1e30f, 1e30f, 1000, 1000, 1e5f, 1e5f},
        {"from a far point", 1e30f, 1e30f, 1000, 1000, 1e5f, 1e5f, 1000, 1000},
        {"between far points", -1e30f, -1e30f, 1e30f, 1e30f, -1e5f, -1e5f, 1e5f, 1e5f},
        {"between points at 1e9", -1e9f, -1e9f, 1e9f, 1e9f, -1e5f, -1e5f, 1e5f, 1e5f},
    };
    linwid(20);
    for (const Case& c : cases) {
        sink->steps.clear();
        polyline({{c.x1, c.y1}, {c.x2, c.y2}});
        const std::vector<RecordedStep> far = drawn();
        sink->steps.clear();
        polyline({{c.nearX1, c.nearY1}, {c.nearX2, c.nearY2}});
        EXPECT_GT(far.size(), 10u) << c.what;
        EXPECT_TRUE(samePath(far, drawn(), 0.01f)) << c.what;
    }
    // A path that runs out to a far point and back is two pieces on the page, each with its
    // full width.
    sink->steps.clear();
    polyline({{500, 500}, {1e30f, 1000}, {500, 1500}});
    const std::vector<RecordedStep> far = drawn();
    sink->steps.clear();
    polyline({{500, 500}, {1e5f, 500}});
    const std::vector<RecordedStep> out = drawn();
    sink->steps.clear();
    polyline({{1e5f, 1500}, {500, 1500}});
    const std::vector<RecordedStep> back = drawn();
    // The centre line first, both pieces, then the outlines of each.
    std::vector<RecordedStep> expected(out.begin(), out.begin() + 2);
    expected.insert(expected.end(), back.begin(), back.begin() + 2);
    expected.insert(expected.end(), out.begin() + 2, out.end());
    expected.insert(expected.end(), back.begin() + 2, back.end());
    EXPECT_TRUE(samePath(far, expected, 0.01f));
}

TEST_F(WideLines, RoundCapArcs) {
    struct Case {
        float r;
        int points;
    };
    for (Case c : {Case{1.5f, 0}, {2.3f, 0}, {2.4f, 3}, {5.0f, 6}, {10.0f, 12}}) {
        sink->steps.clear();
        float x = 500, y = 500 - c.r; // the left side of a line running along x to (500, 500)
        roundCapPoints(ctx, 500, 500, c.r, 0, &x, &y);
        EXPECT_EQ(sink->steps.size(), static_cast<size_t>(c.points)) << c.r;
    }
}

} // namespace
