#include "common/decimal_comma_locale.h"
#include "draw/colour_tables.h"
#include "graphs/graphs_fixture.h"
#include "kalvot.h"
#include "threed/axis_system_3d.h"
#include "threed/projection_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

using namespace kalvot;

class Graf3d : public GraphsFixture {
protected:
    void open3d() { graf3d(0, 10, 0, 2, -5, 5, -5, 1, 0, 100, 0, 20); }
    // The next case of a table: the plot closed, a new state block and a new plot.
    bool reopen() {
        if (ctx->session.plotLevel != 0) kalfin();
        resetContext();
        const bool open = openPlot(nullptr);
        newWarnings();
        return open;
    }
};

// A view of the box set through the fields, as a program cannot.
struct View {
    const char* what;
    int viewMode;
    float viewPoint[3];
    int focusMode = 0;
    float focusPoint[3] = {0, 0, 0};
    float twist = 0.0f;
    float far = -1.0f;
    int parallel = 0;
    // The eye and focus graf3d arrives at, in box coordinates.
    double eye[3] = {0, 0, 0};
    double focus[3] = {0, 0, 0};
};

// The projection of a box point worked out on its own: the eye's frame from cross products,
// the distances along it, and the perspective or parallel divide.
struct Expected {
    double X, Y, depth; // X/W, Y/W, Z/W
};

Expected expectedProjection(const View& v, double halfAngle, double nearDistance, double orthoSize,
                            const double p[3]) {
    const double* e = v.eye;
    double sight[3], u[3], up[3];
    for (int k = 0; k < 3; ++k) sight[k] = v.focus[k] - e[k];
    const double horizontal = std::hypot(sight[0], sight[1]);
    const double length = std::sqrt(horizontal * horizontal + sight[2] * sight[2]);
    for (double& s : sight) s /= length;
    if (horizontal < 1e-6) {
        // Straight down: box x along the picture's x, box y up the picture; straight up, the
        // picture turned by half a turn.
        const double sense = sight[2] < 0 ? 1 : -1;
        u[0] = sense, u[1] = 0, u[2] = 0;
        up[0] = 0, up[1] = sense, up[2] = 0;
        sight[0] = sight[1] = 0, sight[2] = -sense;
    } else {
        u[0] = sight[1] * length / horizontal, u[1] = -sight[0] * length / horizontal, u[2] = 0;
        up[0] = u[1] * sight[2] - u[2] * sight[1]; // u x sight
        up[1] = u[2] * sight[0] - u[0] * sight[2];
        up[2] = u[0] * sight[1] - u[1] * sight[0];
    }
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = p[k] - e[k];
    auto dot = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const double ct = std::cos(v.twist), st = std::sin(v.twist);
    const double xv = ct * dot(u, d) - st * dot(up, d);
    const double yv = st * dot(u, d) + ct * dot(up, d);
    const double zv = dot(sight, d);
    if (v.parallel != 0) {
        const double depth = v.far < 0 ? 2.0 * std::sqrt(dot(e, e)) : v.far;
        return {xv * orthoSize / 2, yv * orthoSize / 2, zv / depth * orthoSize / 2};
    }
    const double t = std::tan(halfAngle);
    const double k = v.far < 0 ? 1.0 : 1.0 - nearDistance / v.far;
    return {xv / (t * zv), yv / (t * zv), (zv - nearDistance) / (k * zv)};
}

const View views[] = {
    {"default view", 0, {0, 0, 0}, 0, {0, 0, 0}, 0, -1, 0, {4, -5, 4}},
    {"box coordinates", 1, {3, 4, 2}, 0, {0, 0, 0}, 0, -1, 0, {3, 4, 2}},
    {"vertical line of sight", 1, {0, 0, 6}, 0, {0, 0, 0}, 0, -1, 0, {0, 0, 6}},
    {"from below", 1, {0, 0, -6}, 0, {0, 0, 0}, 0, -1, 0, {0, 0, -6}},
    {"twisted", 1, {3, 4, 2}, 0, {0, 0, 0}, 0.3f, -1, 0, {3, 4, 2}},
    {"far plane", 1, {3, 4, 2}, 0, {0, 0, 0}, 0, 12, 0, {3, 4, 2}},
    {"parallel", 1, {3, 4, 2}, 0, {0, 0, 0}, 0, -1, 1, {3, 4, 2}},
    {"parallel with far plane", 1, {3, 4, 2}, 0, {0, 0, 0}, 0, 9, 1, {3, 4, 2}},
    {"focus in the box",
     1,
     {-4, -3, 3},
     1,
     {0.5f, 0, -0.5f},
     0,
     -1,
     0,
     {-4, -3, 3},
     {0.5, 0, -0.5}},
    // User coordinates against the scaling x 0..10, y -5..5, z 0..100.
    {"user coordinates", 2, {30, -20, 250}, 2, {5, 0, 75}, 0, -1, 0, {5, -4, 4}, {0, 0, 0.5}},
    // 90 degrees round, 30 up, 6 away: (6 cos 30, 0, 6 sin 30).
    {"angles", 3, {90, 30, 6}, 0, {0, 0, 0}, 0, -1, 0, {5.196152, 0, 3}},
};

TEST_F(Graf3d, ViewMatrixAndProjectionFollowTheEye) {
    const double points[][3] = {{0, 0, 0}, {1, -1, 1}, {-1, 1, -1}, {0.5, 0.25, -0.75}};
    for (const View& c : views) {
        ASSERT_TRUE(reopen());
        View3dState& v = ctx->view3d;
        v.viewMode = c.viewMode;
        std::copy(c.viewPoint, c.viewPoint + 3, v.viewPoint);
        v.focusMode = c.focusMode;
        std::copy(c.focusPoint, c.focusPoint + 3, v.focusPoint);
        v.viewTwist = c.twist;
        v.farDistance = c.far;
        v.parallelProjection = static_cast<uint8_t>(c.parallel);
        open3d();
        ASSERT_EQ(ctx->session.plotLevel, 3) << c.what;
        EXPECT_EQ(v.viewMode, c.viewMode == 0 ? 0 : 1) << c.what;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v.viewPoint[k], c.eye[k], 1e-5) << c.what;
            EXPECT_NEAR(v.focusBox[k], c.focus[k], 1e-6) << c.what;
        }
        for (const double* p : points) {
            const Expected e =
                expectedProjection(c, v.halfViewAngle, v.nearDistance, v.orthoSize, p);
            float X, Y, Z, W;
            transform4x4(ctx, static_cast<float>(p[0]), static_cast<float>(p[1]),
                         static_cast<float>(p[2]), &X, &Y, &Z, &W);
            EXPECT_NEAR(X / W, e.X, 1e-5) << c.what;
            EXPECT_NEAR(Y / W, e.Y, 1e-5) << c.what;
            EXPECT_NEAR(Z / W, e.depth, 1e-5) << c.what;
            float px, py;
            ASSERT_TRUE(point3dToPlot(static_cast<float>(p[0]), static_cast<float>(p[1]),
                                      static_cast<float>(p[2]), &px, &py));
            EXPECT_NEAR(px, e.X * v.projectionScale + v.projectionCentreX, 0.02) << c.what;
            EXPECT_NEAR(py, v.projectionCentreY - e.Y * v.projectionScale, 0.02) << c.what;
        }
        EXPECT_EQ(newWarnings(), "") << c.what;
    }
}

// With all defaults the box centre lands exactly on the projection centre, which lies in the
// middle of the x and y axis lengths; the scale is half the smaller of them.
TEST_F(Graf3d, DefaultViewPutsTheBoxCentreOnTheProjectionCentre) {
    open3d();
    ASSERT_EQ(ctx->session.plotLevel, 3);
    EXPECT_EQ(ctx->axisSystem.axisSystemKind, 3);
    const View3dState& v = ctx->view3d;
    const AxisSystemState& ax = ctx->axisSystem;
    const int* length = ctx->axisSettings.axisLength;
    EXPECT_FLOAT_EQ(v.projectionCentreX, static_cast<float>(ax.cornerX) + length[0] / 2.0f);
    EXPECT_FLOAT_EQ(v.projectionCentreY, static_cast<float>(ax.cornerY) - length[1] / 2.0f);
    EXPECT_FLOAT_EQ(v.projectionScale, std::min(length[0], length[1]) / 2.0f);
    float px, py;
    ASSERT_TRUE(project3d(ctx, 5, 0, 50, &px, &py));
    EXPECT_EQ(px, v.projectionCentreX);
    EXPECT_EQ(py, v.projectionCentreY);
    // A page measured from the bottom flips y.
    ctx->session.originAtBottom = 1;
    ASSERT_TRUE(project3d(ctx, 5, 0, 50, &px, &py));
    EXPECT_EQ(py, static_cast<float>(ctx->session.pageHeightUnits) - v.projectionCentreY);
    EXPECT_EQ(newWarnings(), "");
}

// A far plane changes depth, not the picture.
TEST_F(Graf3d, FarPlaneKeepsThePicture) {
    open3d();
    float X0, Y0, Z0, W0;
    transform4x4(ctx, 0.5f, -0.2f, 0.7f, &X0, &Y0, &Z0, &W0);
    ctx->session.plotLevel = 1;
    ctx->view3d.farDistance = 20;
    open3d();
    float X1, Y1, Z1, W1;
    transform4x4(ctx, 0.5f, -0.2f, 0.7f, &X1, &Y1, &Z1, &W1);
    EXPECT_FLOAT_EQ(X1 / W1, X0 / W0);
    EXPECT_FLOAT_EQ(Y1 / W1, Y0 / W0);
    EXPECT_GT(std::fabs(Z1 / W1 - Z0 / W0), 1e-4f);
}

// An eye in the closed box (a face counts) is refused with warning 33: the default eye.
TEST_F(Graf3d, ViewPointOnAFaceTakesTheDefault) {
    const float eyes[][3] = {{1, 0, 0}, {0, -1, 0.5f}, {0.2f, 0.3f, 1}, {0, 0, 0}};
    for (const auto& eye : eyes) {
        ASSERT_TRUE(reopen());
        View3dState& v = ctx->view3d;
        v.viewMode = 1;
        std::copy(eye, eye + 3, v.viewPoint);
        open3d();
        EXPECT_NE(newWarnings().find("Warning  33: Incorrect viewpoint in graf3d"),
                  std::string::npos);
        EXPECT_EQ(v.viewMode, 1);
        EXPECT_FLOAT_EQ(v.viewPoint[0], 4);
        EXPECT_FLOAT_EQ(v.viewPoint[1], -5);
        EXPECT_FLOAT_EQ(v.viewPoint[2], 4);
    }
}

// Points at or behind the eye are not divided: they have no place on the page.
TEST_F(Graf3d, PointsBehindTheEyeAreNotProjected) {
    open3d();
    const View3dState& v = ctx->view3d;
    float px, py;
    // The eye itself (W = 0) and a point beyond it, away from the box.
    EXPECT_FALSE(point3dToPlot(v.viewPoint[0], v.viewPoint[1], v.viewPoint[2], &px, &py));
    EXPECT_TRUE(std::isnan(px) && std::isnan(py));
    EXPECT_FALSE(point3dToPlot(8, -10, 8, &px, &py));
    EXPECT_TRUE(std::isnan(px) && std::isnan(py));
    EXPECT_TRUE(point3dToPlot(1, 1, 1, &px, &py));
}

// User values to the box and back on linear, decreasing and logarithmic axes; a view point in
// user coordinates is taken linearly against the exponents of a logarithmic axis.
TEST_F(Graf3d, UserToBoxRoundTrips) {
    ctx->axisSettings.logAxis[2] = 1;
    ctx->view3d.viewMode = 2;
    const float eye[3] = {30, 5, 4.5f};
    std::copy(eye, eye + 3, ctx->view3d.viewPoint);
    graf3d(0, 10, 0, 2, 5, -5, 5, -1, -1, 3, -1, 1);
    ASSERT_EQ(ctx->session.plotLevel, 3);
    EXPECT_FLOAT_EQ(ctx->view3d.viewPoint[2], 1.75f); // (4.5 + 1) 2 / 4 - 1
    const float* extents = ctx->view3d.userExtents3d;
    EXPECT_FLOAT_EQ(extents[2], -5); // the decreasing axis ascends
    EXPECT_FLOAT_EQ(extents[3], 5);
    EXPECT_FLOAT_EQ(extents[4], 0.1f);
    EXPECT_FLOAT_EQ(extents[5], 1000);
    struct Case {
        float user[3], box[3];
    };
    const Case cases[] = {
        {{0, 5, 0.1f}, {-1, -1, -1}}, {{10, -5, 1000}, {1, 1, 1}},
        {{5, 0, 10}, {0, 0, 0}},      {{2.5f, 2.5f, 1}, {-0.5f, -0.5f, -0.5f}},
        {{20, -10, 1e5f}, {3, 2, 2}}, // outside the scaling
    };
    for (const Case& c : cases) {
        float b[3], u[3];
        userToBox3d(ctx, c.user[0], c.user[1], c.user[2], &b[0], &b[1], &b[2]);
        boxToUser3d(ctx, b[0], b[1], b[2], &u[0], &u[1], &u[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b[k], c.box[k], 1e-6) << k;
            EXPECT_NEAR(u[k], c.user[k], 1e-5 * std::max(1.0f, std::fabs(c.user[k]))) << k;
        }
    }
    int cx, cy, cz;
    EXPECT_EQ(boxRegionCodes3d(ctx, 3, 2, 1, &cx, &cy, &cz), 2);
    EXPECT_EQ(cx, AboveBox);
    EXPECT_EQ(cy, AboveBox);
    EXPECT_EQ(cz, InsideBox);
    EXPECT_EQ(boxRegionCodes3d(ctx, -1.5f, 0, -1.01f, &cx, &cy, &cz), 2);
    EXPECT_EQ(cx, BelowBox);
    EXPECT_EQ(cz, BelowBox);
}

// graf3d refuses a scaling it cannot draw, at level 1 with nothing changed: equal ends, a zero
// step, and a step so small that the labels and ticks of an axis would crowd within the axis
// lengths (which would keep the 3-D tick and label loops running without end).
TEST_F(Graf3d, RefusesScalingItCannotDraw) {
    struct Case {
        const char* what;
        float s[12];
        const char* warning;
    };
    const Case cases[] = {
        {"equal ends", {0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, "Warning  10"},
        {"zero step", {0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1}, "Warning   9"},
        {"tiny x step", {0, 1, 0, 1e-6f, 0, 1, 0, 1, 0, 1, 0, 1}, "Warning   2"},
        {"tiny z step", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1e6f, 0, 1}, "Warning   2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(reopen());
        const float* s = c.s;
        graf3d(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11]);
        EXPECT_EQ(ctx->session.plotLevel, 1) << c.what;
        EXPECT_EQ(ctx->axisSystem.axisSystemKind, 0) << c.what;
        EXPECT_NE(newWarnings().find(c.warning), std::string::npos) << c.what;
    }
    // Outside level 1 only the level message.
    ASSERT_TRUE(reopen());
    graf(0, 1, 0, 1, 0, 1, 0, 1);
    newWarnings();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    EXPECT_NE(newWarnings().find("Warning   3"), std::string::npos);
    EXPECT_EQ(ctx->axisSystem.axisSystemKind, 0);
}

// Points outside the user extents are listed, the extents of a decreasing axis ascending;
// points that are not numbers are counted when they are recognised.
TEST_F(Graf3d, ListsPointsOutsideTheScaling) {
    graf3d(0, 10, 0, 2, 5, -5, 5, -1, 0, 100, 0, 20);
    newWarnings();
    ctx->curve.listOutOfScaling = 1;
    ctx->curve.nanChecking = 1;
    const float nan = std::nanf("");
    const float x[] = {5, 11, 5, nan, 0};
    const float y[] = {-4, 0, 0, 0, -5};
    const float z[] = {50, 50, -1, 0, 100};
    listOutOfScaling3d(ctx, x, y, z, 5);
    EXPECT_EQ(ctx->message.nanPointCount, 1);
    EXPECT_EQ(ctx->message.outOfScalingCount, 2);
    EXPECT_EQ(newWarnings(), " <<<< (  1.1000e+01 /  0.0000e+00 /  5.0000e+01) out of axis "
                             "scaling!\n <<<< (  5.0000e+00 /  0.0000e+00 / -1.0000e+00) out of "
                             "axis scaling!\n");
}

// The list is written with a decimal point in a program whose locale writes a comma.
TEST_F(Graf3d, ListsPointsOutsideTheScalingInADecimalCommaLocale) {
    graf3d(0, 10, 0, 2, 5, -5, 5, -1, 0, 100, 0, 20);
    newWarnings();
    ctx->curve.listOutOfScaling = 1;
    const DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << noDecimalCommaLocale;
    const float x[] = {11.5f}, y[] = {0.25f}, z[] = {-1};
    listOutOfScaling3d(ctx, x, y, z, 1);
    EXPECT_EQ(newWarnings(), " <<<< (  1.1500e+01 /  2.5000e-01 / -1.0000e+00) out of axis "
                             "scaling!\n")
        << comma.name();
}

TEST_F(Graf3d, SwapsAxisSettings) {
    AxisSettings& a = ctx->axisSettings;
    a.labelType[0] = 7;
    a.labelType[1] = 3;
    a.userLabelCount[0] = -2;
    a.userLabelCount[1] = 1;
    std::strcpy(a.userLabels[0][0], "one");
    std::strcpy(a.userLabels[0][1], "two");
    std::strcpy(a.userLabels[1][0], "eins");
    ctx->axisSystem.xAxisColours[2] = 40;
    ctx->axisSystem.yAxisColours[2] = 50;
    a.axisLength[0] = 1500;
    const AxisSettings before = a;
    const AxisSystemState beforeAxes = ctx->axisSystem;
    swapAxisSettings(ctx, 2, 1);
    EXPECT_EQ(a.labelType[0], 3);
    EXPECT_EQ(a.labelType[1], 7);
    EXPECT_EQ(a.userLabelCount[0], 1);
    EXPECT_EQ(a.userLabelCount[1], -2);
    EXPECT_STREQ(a.userLabels[0][0], "eins");
    EXPECT_STREQ(a.userLabels[1][1], "two");
    EXPECT_EQ(ctx->axisSystem.xAxisColours[2], 50);
    EXPECT_EQ(a.axisLength[0], 1500); // lengths stay
    // Back again, and nothing for the same axis twice or an axis that is not there: the
    // numbers as before, and the strings (the bytes after a string's end may differ).
    auto same = [&] {
        const size_t numbers = offsetof(AxisSettings, userLabels);
        if (std::memcmp(&a, &before, numbers) != 0) return false;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 50; ++k)
                if (std::strcmp(a.userLabels[axis][k], before.userLabels[axis][k]) != 0)
                    return false;
        return std::memcmp(&ctx->axisSystem, &beforeAxes, sizeof beforeAxes) == 0;
    };
    swapAxisSettings(ctx, 1, 2);
    EXPECT_TRUE(same());
    swapAxisSettings(ctx, 1, 1);
    swapAxisSettings(ctx, 0, 4);
    EXPECT_TRUE(same());
}

TEST_F(Graf3d, ShadeColour) {
    ctx->colour.currentColour = 12;
    ctx->colour.backgroundIndex = 0;
    float r[3] = {-1, -1, -1}, g[3] = {-1, -1, -1}, b[3] = {-1, -1, -1};
    EXPECT_EQ(shadeColour3d(ctx, r, g, b, 3), 12);
    EXPECT_EQ(r[0], -1.0f); // no z-buffer: the fractions are not set
    ctx->plotOptions.sideColoursOn = 1;
    ctx->plotOptions.sideColours[0] = 30;
    EXPECT_EQ(shadeColour3d(ctx, r, g, b, 3), 30);
    ctx->curve.surfaceMode = 2;
    ctx->view3d.zBufferActive = 1;
    EXPECT_EQ(shadeColour3d(ctx, r, g, b, 3), 0);
    ctx->lighting.lightingOn = 1;
    ctx->session.colourMode = 2;
    EXPECT_EQ(shadeColour3d(ctx, r, g, b, 3), 255);
    float er, eg, eb;
    colourToRgb(ctx, 255, &er, &eg, &eb);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i], er);
        EXPECT_EQ(g[i], eg);
        EXPECT_EQ(b[i], eb);
    }
    ctx->view3d.zBufferActive = 0;
}

} // namespace
