// The axes of the 3-D axis system through a recording of what reaches the device: the back
// planes of the 27 view cases, the axes on box edges, the 3-D pen and the plane in space; and
// one PostScript page of boxes seen from several view points, rendered by Ghostscript and
// compared with its reference picture (KALVOT_UPDATE_SNAPSHOTS=1 writes it; look at it first).
#include "common/page_pictures.h"
#include "draw/pen_layer.h"
#include "graphs/graphs_fixture.h"
#include "kalvot.h"
#include "threed/axes_3d.h"
#include "threed/pen_3d.h"
#include "threed/projection_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kalvot;

struct PagePoint {
    float x, y;
};

// The box corners 1 to 8 as signs of x, y and z (each times half the box length, 1 here).
constexpr int cornerSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

class Axes3d : public RecordedGraphsFixture {
protected:
    // A small axis system in the middle of the page, so that no view puts a label off it.
    void SetUp() override {
        RecordedGraphsFixture::SetUp();
        ctx->axisSystem.cornerX = 1100;
        ctx->axisSystem.cornerY = 1400;
        ctx->axisSettings.axisLength[0] = ctx->axisSettings.axisLength[1] = 700;
    }

    // Every axis part off but those asked for; no names.
    void showOnly(bool lines, int ticks, int labels) {
        AxisSettings& a = ctx->axisSettings;
        for (int k = 0; k < 3; ++k) {
            a.axisLineOn[k] = lines ? 1 : 0;
            a.ticksPerLabel[k] = ticks;
            a.labelType[k] = labels;
            a.axisNames[k][0] = '\0';
        }
    }

    // graf3d on 0..10 with first label 0 and the given step on all three axes, then what it
    // drew; the level goes back to 1 for the next one.
    std::vector<RecordedStep> drawn(float step) {
        recording->steps.clear();
        graf3d(0, 10, 0, step, 0, 10, 0, step, 0, 10, 0, step);
        flushPolyline(ctx);
        std::vector<RecordedStep> lines = recording->lines();
        endgrf();
        return lines;
    }

    PagePoint box(float x, float y, float z) {
        float X, Y, Z, W;
        transform4x4(ctx, x, y, z, &X, &Y, &Z, &W);
        PagePoint p{};
        EXPECT_TRUE(homogeneousToPlot(ctx, X, Y, W, &p.x, &p.y));
        return p;
    }
    PagePoint corner(int c) {
        return box(static_cast<float>(cornerSign[c - 1][0]),
                   static_cast<float>(cornerSign[c - 1][1]),
                   static_cast<float>(cornerSign[c - 1][2]));
    }
    PagePoint user(float x, float y, float z) {
        PagePoint p{};
        EXPECT_TRUE(project3d(ctx, x, y, z, &p.x, &p.y));
        return p;
    }
};

// A step recorded at the point, within the truncation of plot units.
void expectAt(const RecordedStep& step, RecordedStep::Kind kind, PagePoint p) {
    EXPECT_EQ(step.kind, kind);
    EXPECT_NEAR(step.x, p.x, 1.5f);
    EXPECT_NEAR(step.y, p.y, 1.5f);
}

struct Segment {
    PagePoint from, to;
};
// The lines drawn, one segment for each draw.
std::vector<Segment> segmentsOf(const std::vector<RecordedStep>& steps) {
    std::vector<Segment> segments;
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].kind == RecordedStep::Draw)
            segments.push_back({{steps[i - 1].x, steps[i - 1].y}, {steps[i].x, steps[i].y}});
    return segments;
}

void expectNear(PagePoint p, PagePoint q) {
    EXPECT_NEAR(p.x, q.x, 1.5f);
    EXPECT_NEAR(p.y, q.y, 1.5f);
}

bool anyStepNear(const std::vector<RecordedStep>& steps, PagePoint p) {
    for (const RecordedStep& s : steps)
        if (std::fabs(s.x - p.x) < 2.0f && std::fabs(s.y - p.y) < 2.0f) return true;
    return false;
}

// The cases of the back planes: view codes of x, y, z; per axis its plane (three corners),
// its reverse flag and the label selection it gets.
struct BackPlaneCase {
    int codes[3];
    struct {
        int corners[3], reverse, selection;
    } axes[3];
};
const BackPlaneCase backPlaneCases[27] = {
    {{1, 1, 1}, {{{4, 3, 2}, 0, 1}, {{3, 2, 1}, 1, 0}, {{4, 3, 7}, 0, 1}}},
    {{1, 1, 2}, {{{1, 2, 6}, 0, 1}, {{4, 1, 5}, 1, 0}, {{4, 3, 7}, 0, 1}}},
    {{1, 1, 3}, {{{1, 2, 3}, 0, 1}, {{4, 1, 2}, 1, 0}, {{4, 3, 7}, 0, 1}}},
    {{1, 2, 1}, {{{4, 3, 2}, 0, 1}, {{3, 2, 1}, 1, 0}, {{4, 1, 5}, 0, 1}}},
    {{1, 2, 2}, {{{1, 2, 3}, 0, 1}, {{4, 1, 5}, 1, 0}, {{4, 1, 5}, 0, 1}}},
    {{1, 2, 3}, {{{1, 2, 3}, 0, 1}, {{4, 1, 2}, 1, 0}, {{4, 1, 5}, 0, 1}}},
    {{1, 3, 1}, {{{2, 1, 4}, 1, 0}, {{3, 2, 1}, 1, 1}, {{3, 2, 6}, 0, 1}}},
    {{1, 3, 2}, {{{3, 4, 8}, 1, 0}, {{4, 1, 5}, 1, 1}, {{3, 2, 6}, 0, 1}}},
    {{1, 3, 3}, {{{3, 4, 1}, 1, 0}, {{4, 1, 2}, 1, 1}, {{3, 2, 6}, 0, 1}}},
    {{2, 1, 1}, {{{4, 3, 2}, 0, 0}, {{1, 4, 3}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 1, 2}, {{{1, 2, 6}, 0, 0}, {{2, 3, 4}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 1, 3}, {{{1, 2, 3}, 0, 0}, {{2, 3, 4}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 2, 1}, {{{4, 3, 2}, 0, 0}, {{1, 4, 3}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 2, 2}, {{{1, 2, 3}, 0, 0}, {{2, 3, 4}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 2, 3}, {{{1, 2, 3}, 0, 0}, {{2, 3, 4}, 0, 1}, {{1, 2, 6}, 0, 1}}},
    {{2, 3, 1}, {{{2, 1, 4}, 1, 0}, {{3, 2, 1}, 1, 1}, {{3, 4, 8}, 0, 1}}},
    {{2, 3, 2}, {{{3, 4, 8}, 1, 0}, {{4, 1, 2}, 1, 1}, {{3, 4, 8}, 0, 1}}},
    {{2, 3, 3}, {{{3, 4, 1}, 1, 0}, {{4, 1, 2}, 1, 1}, {{3, 4, 8}, 0, 1}}},
    {{3, 1, 1}, {{{4, 3, 2}, 0, 0}, {{1, 4, 3}, 0, 1}, {{1, 4, 8}, 0, 1}}},
    {{3, 1, 2}, {{{1, 2, 6}, 0, 0}, {{2, 3, 7}, 0, 1}, {{1, 4, 8}, 0, 1}}},
    {{3, 1, 3}, {{{1, 2, 3}, 0, 0}, {{2, 3, 4}, 0, 1}, {{1, 4, 8}, 0, 1}}},
    {{3, 2, 1}, {{{2, 1, 4}, 1, 1}, {{1, 4, 3}, 0, 0}, {{2, 3, 7}, 0, 1}}},
    {{3, 2, 2}, {{{3, 4, 1}, 1, 1}, {{2, 3, 7}, 0, 0}, {{2, 3, 7}, 0, 1}}},
    {{3, 2, 3}, {{{3, 4, 1}, 1, 1}, {{2, 3, 4}, 0, 0}, {{2, 3, 7}, 0, 1}}},
    {{3, 3, 1}, {{{2, 1, 4}, 1, 1}, {{1, 4, 3}, 0, 0}, {{2, 1, 5}, 0, 1}}},
    {{3, 3, 2}, {{{3, 4, 8}, 1, 1}, {{2, 3, 7}, 0, 0}, {{2, 1, 5}, 0, 1}}},
    {{3, 3, 3}, {{{3, 4, 1}, 1, 1}, {{2, 3, 4}, 0, 0}, {{2, 1, 5}, 0, 1}}},
};

// A view point with the given codes: x and y beyond half the box length, z beyond the whole
// height; z code 2 above the box (between Lz/2 and Lz), so the eye is never in the box. Code 2
// of x and y stays off the vertical through the box centre. A wide view keeps the box near the
// eye on the page.
void setViewCodes(View3dState& v, const int codes[3]) {
    v.halfViewAngle = 0.7f;
    const float x[3] = {-3.0f, 0.5f, 3.0f}, y[3] = {-3.0f, 0.3f, 3.0f}, z[3] = {-3.0f, 1.5f, 3.0f};
    v.viewMode = 1;
    v.viewPoint[0] = x[codes[0] - 1];
    v.viewPoint[1] = y[codes[1] - 1];
    v.viewPoint[2] = z[codes[2] - 1];
}

// graf3d counts ticks as graf does: ticks per label that would put ticks closer than one plot
// unit on the 700-unit axes, a step that is no number or a span beyond the floats refuse the
// axis system with warning 2; within one unit the axes and their ticks are drawn.
TEST_F(Axes3d, TicksCloserThanOnePlotUnitAreRefused) {
    struct Case {
        float span, step;
        int ticks;
        bool refused;
    };
    const Case cases[] = {
        {10, 5, 2, false},      {10, 0.1f, 7, false},     {10, 0.1f, 8, true},
        {10, 5, 1000000, true}, {10, 5, INT32_MAX, true}, {10, NAN, 2, true},
        {INFINITY, 5, 2, true}, {1e30f, 1e27f, 2, true},
    };
    showOnly(true, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " " << c.step << " " << c.ticks);
        ctx->axisSettings.ticksPerLabel[2] = c.ticks;
        newWarnings();
        recording->steps.clear();
        graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, c.span, 0, c.step);
        flushPolyline(ctx);
        const bool incorrect =
            newWarnings().find("Warning   2: Incorrect parameter in graf3d") != std::string::npos;
        EXPECT_EQ(incorrect, c.refused);
        EXPECT_EQ(recording->lines().empty(), c.refused);
        if (ctx->session.plotLevel == 3) endgrf();
    }
}

// Each axis line lies on its plane's edge: the x and y axes along the first two corners (the
// far edge, seen from below the box), the z axis from the first corner up the plane.
TEST_F(Axes3d, EachViewCaseDrawsEachAxisInItsPlane) {
    for (int c = 0; c < 27; ++c) {
        const BackPlaneCase& bc = backPlaneCases[c];
        SCOPED_TRACE("case " + std::to_string(c + 1));
        setViewCodes(ctx->view3d, bc.codes);
        ASSERT_EQ(backPlaneCase3d(ctx, ctx->view3d.viewPoint), c + 1);
        showOnly(true, 0, 0);
        const std::vector<Segment> lines = segmentsOf(drawn(5));
        ASSERT_EQ(lines.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const auto& cell = bc.axes[k];
            const BackPlaneCell own = backPlaneCell3d(c + 1, k + 1);
            EXPECT_EQ(own.reverse, cell.reverse);
            EXPECT_EQ(own.labelSelection, cell.selection);
            PagePoint p[3];
            for (int i = 0; i < 3; ++i) p[i] = corner(cell.corners[i]);
            // The fourth corner of the plane: the first plus the second edge.
            const int* s1 = cornerSign[cell.corners[0] - 1];
            const int* s2 = cornerSign[cell.corners[1] - 1];
            const int* s3 = cornerSign[cell.corners[2] - 1];
            const PagePoint p4 = box(static_cast<float>(s1[0] + s3[0] - s2[0]),
                                     static_cast<float>(s1[1] + s3[1] - s2[1]),
                                     static_cast<float>(s1[2] + s3[2] - s2[2]));
            PagePoint from = p[0], to = k == 2 ? p4 : p[1];
            if (k < 2 && bc.codes[2] == 1) {
                from = p4;
                to = p[2];
            }
            expectNear(lines[k].from, from);
            expectNear(lines[k].to, to);
        }
        EXPECT_EQ(newWarnings(), "");
    }
}

// An axis that runs backwards in its plane starts at its end: ticks at 0, 3, 6 and 9 of an
// axis from 0 to 10 stand at the end of its line and not at its start.
TEST_F(Axes3d, EachViewCaseReversesTheAxesItsTableSays) {
    for (int c = 0; c < 27; ++c) {
        const BackPlaneCase& bc = backPlaneCases[c];
        setViewCodes(ctx->view3d, bc.codes);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("case " + std::to_string(c + 1) + " axis " + std::to_string(k + 1));
            showOnly(true, 0, 0);
            const std::vector<Segment> lines = segmentsOf(drawn(3));
            ASSERT_EQ(lines.size(), 3u);
            const PagePoint start = lines[k].from, end = lines[k].to;
            showOnly(false, 0, 0);
            ctx->axisSettings.ticksPerLabel[k] = 1;
            const std::vector<RecordedStep> ticks = drawn(3);
            ASSERT_EQ(segmentsOf(ticks).size(), 4u);
            EXPECT_EQ(anyStepNear(ticks, start), bc.axes[k].reverse == 0);
            EXPECT_EQ(anyStepNear(ticks, end), bc.axes[k].reverse == 1);
        }
    }
}

// With the table's label selection 1 the first of four like labels is left out; with the
// option off, each axis keeps its own selection (0, all labels). User labels of a reversed
// axis are taken from the end.
TEST_F(Axes3d, EachViewCaseGivesTheLabelSelectionItsTableSays) {
    AxisSettings& a = ctx->axisSettings;
    for (int k = 0; k < 3; ++k) {
        a.labelSelection[k] = 0;
        a.userLabelCount[k] = 4;
        for (int i = 0; i < 4; ++i) std::strcpy(a.userLabels[k][i], "I");
    }
    for (int c = 0; c < 27; ++c) {
        const BackPlaneCase& bc = backPlaneCases[c];
        setViewCodes(ctx->view3d, bc.codes);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("case " + std::to_string(c + 1) + " axis " + std::to_string(k + 1));
            showOnly(false, 0, 0);
            a.labelType[k] = 12;
            ctx->view3d.backPlaneLabelOption = 0;
            const size_t all = drawn(3).size();
            ctx->view3d.backPlaneLabelOption = 1;
            const size_t selected = drawn(3).size();
            ASSERT_GT(all, 0u);
            EXPECT_EQ(selected * 4, all * (4 - bc.axes[k].selection));
            EXPECT_EQ(a.labelSelection[k], 0);
            EXPECT_EQ(a.userLabelCount[k], 4);
        }
    }
    EXPECT_EQ(newWarnings(), "");
}

// The back planes leave the axis settings as they found them.
TEST_F(Axes3d, BackPlanesLeaveTheAxisSettingsAsTheyWere) {
    AxisSettings& a = ctx->axisSettings;
    a.labelOrientation[0] = 1;
    a.labelDistance[2] = 77;
    a.labelType[1] = 12;
    a.userLabelCount[1] = 3;
    const AxisSettings before = a;
    const View3dState view = ctx->view3d;
    drawn(2);
    EXPECT_EQ(std::memcmp(&before, &a, sizeof a), 0);
    EXPECT_EQ(ctx->view3d.planeProjection, 0);
    EXPECT_EQ(ctx->view3d.backPlaneLabelOption, view.backPlaneLabelOption);
}

// The axes on box edges by the quadrant of the view point: the x axis at (y, z), the y axis at
// (x, z), the z axis at (x, y), each from its begin to its end.
TEST_F(Axes3d, EdgeAxesLieOnTheEdgesTheViewPointChooses) {
    struct Case {
        float vx, vy;
        float xAt[2], yAt[2], zAt[2];
    };
    const Case cases[] = {
        {4, -5, {0, 0}, {10, 0}, {0, 0}},   {4, 5, {10, 0}, {10, 0}, {10, 0}},
        {-4, 5, {10, 0}, {0, 0}, {10, 10}}, {-4, -5, {0, 0}, {0, 0}, {0, 10}},
        {0, 0, {10, 0}, {10, 0}, {10, 0}},
    };
    for (int mode = 1; mode <= 3; ++mode)
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " view " + std::to_string(c.vx) + ", " +
                         std::to_string(c.vy));
            View3dState& v = ctx->view3d;
            v.axes3dMode = mode;
            v.viewMode = 1;
            v.viewPoint[0] = c.vx;
            v.viewPoint[1] = c.vy;
            v.viewPoint[2] = 4;
            showOnly(true, 0, 0);
            const std::vector<Segment> lines = segmentsOf(drawn(5));
            ASSERT_EQ(lines.size(), 3u);
            graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5); // for the projection
            expectNear(lines[0].from, user(0, c.xAt[0], c.xAt[1]));
            expectNear(lines[0].to, user(10, c.xAt[0], c.xAt[1]));
            expectNear(lines[1].from, user(c.yAt[0], 0, c.yAt[1]));
            expectNear(lines[1].to, user(c.yAt[0], 10, c.yAt[1]));
            expectNear(lines[2].from, user(c.zAt[0], c.zAt[1], 0));
            expectNear(lines[2].to, user(c.zAt[0], c.zAt[1], 10));
            endgrf();
        }
    EXPECT_EQ(newWarnings(), "");
}

// Ticks, labels and the name of each edge axis stand outside the box: on the other side of
// the axis line than the box centre.
TEST_F(Axes3d, EdgeAxesPutTicksLabelsAndNamesOutsideTheBox) {
    for (int mode = 1; mode <= 3; ++mode)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " axis " + std::to_string(k + 1));
            ctx->view3d.axes3dMode = mode;
            graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
            const PagePoint centre = user(5, 5, 5);
            const float e[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}; // begins of x, y, z
            const float f[3][3] = {{10, 0, 0}, {10, 10, 0}, {0, 0, 10}};
            const PagePoint p1 = user(e[k][0], e[k][1], e[k][2]);
            const PagePoint p2 = user(f[k][0], f[k][1], f[k][2]);
            endgrf();
            showOnly(false, 0, 0);
            AxisSettings& a = ctx->axisSettings;
            a.ticksPerLabel[k] = 2;
            a.labelType[k] = 1;
            std::strcpy(a.axisNames[k], "Name");
            const std::vector<RecordedStep> steps = drawn(5);
            ASSERT_GT(steps.size(), 20u);
            // The distance from the axis line towards the box centre (ticks start on the
            // line, within the truncation of plot units).
            const float length = std::hypot(p2.x - p1.x, p2.y - p1.y);
            auto inwards = [&](float x, float y) {
                return ((p2.x - p1.x) * (y - p1.y) - (p2.y - p1.y) * (x - p1.x)) / length;
            };
            const float sign = inwards(centre.x, centre.y) > 0 ? 1.0f : -1.0f;
            for (const RecordedStep& s : steps) EXPECT_LE(sign * inwards(s.x, s.y), 1.5f) << s;
        }
}

// The 3-D pen in clip mode 0: a line into the box is drawn to the face it crosses, one out of
// it starts with a move at the face, one that misses the box draws nothing.
TEST_F(Axes3d, PenClipsToTheBox) {
    ctx->axisSystem.axesSuppressed = 1;
    graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
    recording->steps.clear();
    moveDraw3d(ctx, 0, 0, 0);
    drawLine3d(ctx, 2, 0, 0);       // out through x = 1
    drawLine3d(ctx, 0, 0.5f, 0);    // back in at (1, 0.25, 0)
    drawLine3d(ctx, 0, 0.5f, 0.5f); // inside
    moveDraw3d(ctx, 2, 0, 0);
    drawLine3d(ctx, 3, 0, 0);  // misses the box
    drawLine3d(ctx, -2, 0, 0); // through the box
    flushPolyline(ctx);
    const std::vector<RecordedStep> lines = recording->lines();
    ASSERT_EQ(lines.size(), 7u);
    expectAt(lines[0], RecordedStep::Move, box(0, 0, 0));
    expectAt(lines[1], RecordedStep::Draw, box(1, 0, 0));
    expectAt(lines[2], RecordedStep::Move, box(1, 0.25f, 0));
    expectAt(lines[3], RecordedStep::Draw, box(0, 0.5f, 0));
    expectAt(lines[4], RecordedStep::Draw, box(0, 0.5f, 0.5f));
    expectAt(lines[5], RecordedStep::Move, box(1, 0, 0));
    expectAt(lines[6], RecordedStep::Draw, box(-1, 0, 0));
    EXPECT_EQ(ctx->view3d.penOutside3d, 1);
    EXPECT_FLOAT_EQ(ctx->view3d.penPoint3d[0], -2);
}

// A line that passes behind the eye is cut in front of it, never divided by W <= 0: without
// clipping, from the box centre to a point behind the eye and back, and from a point behind
// the eye alone.
TEST_F(Axes3d, PenCutsLinesInFrontOfTheEye) {
    ctx->axisSystem.axesSuppressed = 1;
    graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
    ctx->view3d.clipMode3d = 2;
    recording->steps.clear();
    moveDraw3d(ctx, 0, 0, 0);
    drawLine3d(ctx, 8, -10, 8); // the eye is at (4, -5, 4)
    drawLine3d(ctx, 0, 0, 0);
    moveDraw3d(ctx, 9, -11, 9);
    drawLine3d(ctx, 8, -10, 8); // wholly behind the eye
    flushPolyline(ctx);
    const std::vector<RecordedStep> lines = recording->lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const RecordedStep& s : lines) {
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << s;
    }
    expectAt(lines[0], RecordedStep::Move, box(0, 0, 0));
    EXPECT_EQ(lines[1].kind, RecordedStep::Draw);
    EXPECT_EQ(lines[2].kind, RecordedStep::Move);
    EXPECT_NEAR(lines[2].x, lines[1].x, 0.5f);
    EXPECT_NEAR(lines[2].y, lines[1].y, 0.5f);
    expectAt(lines[3], RecordedStep::Draw, box(0, 0, 0));
}

// grfini and grffin move between the 3-D axis system and the plane in space; out of order
// they warn and change nothing. A point of a 2-D axis system on the plane lands where its
// plane point projects.
TEST_F(Axes3d, PlaneInSpaceStartsAndEnds) {
    grfini(-1, 1, -1, 1, 1, -1, 1, 1, 1);
    EXPECT_EQ(newWarnings(), " <<<< Warning   3: Incorrect level in grfini!   (   1)\n");
    grffin();
    EXPECT_EQ(newWarnings(), " <<<< Warning  34: No call to grfini before in grffin!\n");
    ctx->axisSystem.axesSuppressed = 1;
    graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
    grffin();
    EXPECT_EQ(newWarnings(), " <<<< Warning  34: No call to grfini before in grffin!\n");
    EXPECT_EQ(ctx->session.plotLevel, 3);
    ctx->axisSystem.axisSystemKind = 0;
    grfini(-1, 1, -1, 1, 1, -1, 1, 1, 1);
    EXPECT_EQ(newWarnings(), " <<<< Warning  35: Confusion of graf3d and graf3 in grfini!\n");
    EXPECT_EQ(ctx->view3d.planeProjection, 0);
    ctx->axisSystem.axisSystemKind = 3;

    grfini(-1, 1, -1, 1, 1, -1, 1, 1, 1);
    EXPECT_EQ(ctx->session.plotLevel, 1);
    EXPECT_EQ(ctx->view3d.planeProjection, 1);
    graf(0, 1, 0, 1, 0, 1, 0, 1);
    EXPECT_EQ(ctx->session.plotLevel, 2);
    recording->steps.clear();
    const float x[2] = {0, 1}, y[2] = {0, 1};
    curve(x, y, 2);
    flushPolyline(ctx);
    const std::vector<RecordedStep> lines = recording->lines();
    ASSERT_GE(lines.size(), 2u);
    expectAt(lines.front(), RecordedStep::Move, box(-1, 1, -1));
    expectAt(lines.back(), RecordedStep::Draw, box(1, 1, 1));
    grffin();
    EXPECT_EQ(ctx->session.plotLevel, 3);
    EXPECT_EQ(ctx->axisSystem.axisSystemKind, 3);
    EXPECT_EQ(ctx->view3d.planeProjection, 0);
    EXPECT_EQ(newWarnings(), "");
}

// One PostScript page: boxes drawn by the 3-D pen, with their axes, labels and names in the
// back planes seen from four view points (from the front right above, the left front above,
// the back right below and straight above), and on box edges in the three edge modes.
class Axes3dPicture : public PlotFixture {};

TEST_F(Axes3dPicture, BoxesFromSeveralViewPoints) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("POST"));
    struct View {
        float eye[3];
        int mode;
    };
    const View views[] = {{{4, -5, 4}, 0}, {{-5, -4, 3}, 0}, {{5, 6, -4}, 0}, {{0, 0, 6}, 0},
                          {{4, -5, 4}, 1}, {{-4, -5, 3}, 2}, {{5, 4, 3}, 3},  {{-4, 5, 4}, 1}};
    const char* names[3] = {"X-axis", "Y-axis", "Z-axis"};
    for (int i = 0; i < 8; ++i) {
        AxisSystemState& ax = ctx->axisSystem;
        AxisSettings& a = ctx->axisSettings;
        ax.cornerX = 150 + 700 * (i % 4);
        ax.cornerY = 900 + 1000 * (i / 4);
        a.axisLength[0] = a.axisLength[1] = 550;
        for (int k = 0; k < 3; ++k) std::strcpy(a.axisNames[k], names[k]);
        View3dState& v = ctx->view3d;
        v.viewMode = 1;
        for (int k = 0; k < 3; ++k) v.viewPoint[k] = views[i].eye[k];
        v.axes3dMode = views[i].mode;
        height(20);
        hname(25);
        graf3d(0, 10, 0, 2, 0, 100, 0, 20, -1, 1, -1, 0.5f);
        // The twelve edges of the box.
        for (int e = 0; e < 12; ++e) {
            const int axis = e / 4, a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
            float p[3], q[3];
            p[a1] = q[a1] = e % 2 == 0 ? -1.0f : 1.0f;
            p[a2] = q[a2] = e % 4 < 2 ? -1.0f : 1.0f;
            p[axis] = -1;
            q[axis] = 1;
            moveDraw3d(ctx, p[0], p[1], p[2]);
            drawLine3d(ctx, q[0], q[1], q[2]);
        }
        endgrf();
    }
    const std::string file = dir.file(ctx->output.plotFileName);
    kalfin();
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
    const std::vector<win::Surface> pages =
        renderPages(GS_PROGRAM, dir.path().string(), {file}, 100);
    ASSERT_EQ(pages.size(), 1u);
    expectMatchesReference(pages[0], std::string(KALVOT_FIXTURES) + "/threed/axes_3d_views.png");
}

} // namespace
