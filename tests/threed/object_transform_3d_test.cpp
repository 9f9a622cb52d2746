/*
 * Checks the 3-D geometry helpers. Segment matrices and closest points are plain functions run
 * over tables, while the other tests set fields of a live context and call the helpers on it. A
 * matrix is twelve floats, three rows of four, with the move in the last column. The box runs from
 * -1 to 1 on each axis, and the tests that need user or page coordinates first call graf3d and
 * require plot level 3. Switches set in view3d stay on for the later calls of the same test, so
 * the order of the steps matters.
 */
#include "graphs/graphs_fixture.h"
#include "kalvot.h"
#include "threed/object_transform_3d.h"
#include "threed/projection_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace kalvot;

class ObjectTransform3d : public GraphsFixture {};

void expectMatrix(const float m[12], const float expected[12], const char* what) {
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(m[k], expected[k], 1e-6) << what << " element " << k;
}

TEST(SegmentMatrix3d, TurnsTheZAxisAlongTheSegment) {
    struct Case {
        const char* what;
        float p1[3], p2[3], length;
        float m[12];
    };
    // The last column is half of p1 - p2, wherever the segment lies and whatever length is passed.
    // From (1, 2, 3) to (1, 2, 5) the move is (0, 0, -1), and the length 0 row still moves by -1.5
    // in x.
    const Case cases[] = {
        {"along +z: no rotation", {1, 2, 3}, {1, 2, 5}, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1}},
        {"along +x: z becomes x", {0, 0, 0}, {4, 0, 0}, 4, {0, 0, 1, -2, 0, 1, 0, 0, -1, 0, 0, 0}},
        {"along +y", {0, 0, 0}, {0, 2, 0}, 2, {0, -1, 0, 0, 0, 0, 1, -1, -1, 0, 0, 0}},
        {"along -z", {0, 0, 2}, {0, 0, 0}, 2, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 1}},
        // A length shorter than the rise: the tilt stays 0, not the arc cosine of 2.
        {"length too short", {0, 0, 0}, {0, 0, 2}, 1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1}},
        // A length of 0: the identity rotation instead of a division by zero.
        {"length 0", {0, 0, 0}, {3, 0, 0}, 0, {1, 0, 0, -1.5f, 0, 1, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        float m[12];
        segmentMatrix3d(c.p1, c.p2, c.length, m);
        for (float v : m) EXPECT_TRUE(std::isfinite(v)) << c.what;
        expectMatrix(m, c.m, c.what);
    }
    // The matrix takes the z axis along the segment's direction.
    const float p1[3] = {0, 0, 0}, p2[3] = {1, 1, 1};
    float m[12];
    segmentMatrix3d(p1, p2, std::sqrt(3.0f), m);
    float x = 0, y = 0, z = 1;
    // Elements 3, 7 and 11 are cleared so that only the rotation acts on the axis; the move would
    // add -0.5 to each coordinate and hide the direction.
    const float back[12] = {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0};
    applyMatrix3x4(&x, &y, &z, 1, back);
    const float unit = 1 / std::sqrt(3.0f);
    EXPECT_NEAR(x, unit, 1e-6);
    EXPECT_NEAR(y, unit, 1e-6);
    EXPECT_NEAR(z, unit, 1e-6);
}

TEST(ClosestPointOnLine3d, CrossingSkewAndParallelLines) {
    struct Case {
        const char* what;
        float p1[3], p2[3], q1[3], q2[3], point[3];
    };
    // The lines run on beyond their end points: the skew pair meets the first line at x = 3, past
    // p2 at x = 2. Where the directions give no unique answer, because the lines are parallel or
    // the second has no direction, the result is p2.
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, {1, 0, 0}},
        {"skew", {0, 0, 0}, {2, 0, 0}, {3, -1, 5}, {3, 1, 5}, {3, 0, 0}},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}},
        {"second line a point", {0, 0, 0}, {2, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        float out[3];
        closestPointOnLine3d(c.p1, c.p2, c.q1, c.q2, out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.point[k], 1e-6) << c.what;
    }
}

TEST_F(ObjectTransform3d, CubeInTheBox) {
    struct Case {
        const char* what;
        float x, y, z, r;
        int inside;
    };
    // The test is made axis by axis, and touching counts as inside: 0.5 + 0.5 = 1 passes, 0.6 +
    // 0.5 = 1.1 and -0.8 - 0.25 = -1.05 do not. A radius of 1 at the centre therefore still fits.
    const Case cases[] = {
        {"centre", 0, 0, 0, 0.5f, 1},
        {"touching a face", 0.5f, 0, 0, 0.5f, 1},
        {"through a face", 0.6f, 0, 0, 0.5f, 0},
        {"through the floor", 0, 0, -0.8f, 0.25f, 0},
        {"filling the box", 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sphereInsideBox3d(ctx, c.x, c.y, c.z, c.r), c.inside) << c.what;
    // With an object matrix on, the answer is 0 even for a small sphere at the centre, so 0 does
    // not prove that the sphere crosses a face.
    ctx->view3d.objectMatrixOn = 1;
    EXPECT_EQ(sphereInsideBox3d(ctx, 0, 0, 0, 0.1f), 0);
}

TEST_F(ObjectTransform3d, ObjectPoints) {
    View3dState& v = ctx->view3d;
    float x[2] = {1, 0.5f}, y[2] = {2, -1}, z[2] = {3, 0};
    transformObjectPoints3d(ctx, x, y, z, 2, 0, 0, 0); // all off: unchanged
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(y[1], -1);
    EXPECT_EQ(z[0], 3);
    // A quarter turn about z (sin 1, cos 0), then a move by (1, 0, -1).
    v.objectRotationOn[2] = 1;
    // The turn gives x' = -y and y' = x, so (1, 2, 3) becomes (-2, 1, 3) and the move makes it
    // (-1, 1, 2). Moving first would end at (-2, 2, 2).
    v.objectSin[2] = 1;
    v.objectCos[2] = 0;
    transformObjectPoints3d(ctx, x, y, z, 2, 1, 0, -1);
    EXPECT_FLOAT_EQ(x[0], -1);
    EXPECT_FLOAT_EQ(y[0], 1);
    EXPECT_FLOAT_EQ(z[0], 2);
    // Quarter turns about x and y in that order, then the object matrix doubling x.
    v.objectRotationOn[2] = 0;
    // The point used below tells the order apart: turned about y first it would stay (0, 1, 0) and
    // end on the z axis. Doubling before the turns would leave a length of 1.
    v.objectRotationOn[0] = v.objectRotationOn[1] = 1;
    v.objectSin[0] = v.objectSin[1] = 1;
    v.objectCos[0] = v.objectCos[1] = 0;
    v.objectMatrixOn = 1;
    const float doubleX[12] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::copy(doubleX, doubleX + 12, v.objectMatrix);
    float px = 0, py = 1, pz = 0; // about x: (0, 0, 1); about y: (1, 0, 0); doubled: (2, 0, 0)
    transformObjectPoints3d(ctx, &px, &py, &pz, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(px, 2);
    EXPECT_NEAR(py, 0, 1e-7);
    EXPECT_NEAR(pz, 0, 1e-7);
}

TEST_F(ObjectTransform3d, UserPointsThroughTheObjectMatrix) {
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->session.plotLevel, 3);
    float x[2] = {0, 10}, y[2] = {5, 5}, z[2] = {10, 0};
    // The arrays are converted in place: on a 0 to 10 axis, 0 becomes -1, 5 becomes 0 and 10
    // becomes 1.
    userToBoxArrays3d(ctx, x, y, z, 2);
    EXPECT_FLOAT_EQ(x[0], -1);
    EXPECT_FLOAT_EQ(z[0], 1);
    EXPECT_FLOAT_EQ(x[1], 1);
    View3dState& v = ctx->view3d;
    v.objectMatrixOn = 1;
    const float shift[12] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, -0.5f};
    std::copy(shift, shift + 12, v.objectMatrix);
    float bx, by, bz;
    // The user point (5, 5, 5) is the box centre (0, 0, 0), so the result is the matrix's move
    // alone. This shows that the matrix is applied after the scaling, in box units.
    userToBoxObject3d(ctx, 5, 5, 5, &bx, &by, &bz);
    EXPECT_FLOAT_EQ(bx, 0.5f);
    EXPECT_FLOAT_EQ(by, 0);
    EXPECT_FLOAT_EQ(bz, -0.5f);
}

// Clockwise on the page (y down) faces the viewer; a point behind the eye faces nothing.
TEST_F(ObjectTransform3d, BackFaces) {
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->session.plotLevel, 3);
    // The top face seen from above the box (default eye (4, -5, 4)).
    const float x[3] = {-1, 1, 1}, y[3] = {-1, -1, 1}, z[3] = {1, 1, 1};
    // The same three corners in reverse order, so exactly one of the two windings may face the
    // viewer.
    const float xr[3] = {1, 1, -1}, yr[3] = {1, -1, -1};
    const int forward = facesViewer3d(ctx, x, y, z);
    EXPECT_EQ(facesViewer3d(ctx, xr, yr, z), 1 - forward);
    float px[3], py[3];
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(point3dToPlot(x[i], y[i], z[i], &px[i], &py[i]));
    // Twice the signed area on the page. As y grows downwards, a positive value means clockwise,
    // and an area of 0 counts as facing.
    const double area = px[0] * (py[1] - py[2]) + px[1] * (py[2] - py[0]) + px[2] * (py[0] - py[1]);
    EXPECT_EQ(forward, area >= 0 ? 1 : 0);
    // The third corner is at twice the eye's coordinates and so behind it. One such corner is
    // enough for the answer 0.
    const float bx[3] = {-1, 1, 8}, by[3] = {-1, -1, -10}, bz[3] = {1, 1, 8};
    EXPECT_EQ(facesViewer3d(ctx, bx, by, bz), 0);
}

TEST_F(ObjectTransform3d, LogScaleCheck) {
    const float good[2] = {1, 2}, bad[2] = {1, 0};
    EXPECT_EQ(checkLogScale3d(ctx, bad, bad, bad, 2), 0); // linear axes take anything
    ctx->axisSettings.logAxis[2] = 1;
    // Only z is logarithmic here, so the zeros in x and y do not matter.
    EXPECT_EQ(checkLogScale3d(ctx, bad, bad, good, 2), 0);
    EXPECT_EQ(newWarnings(), "");
    EXPECT_EQ(checkLogScale3d(ctx, good, good, bad, 2), 1);
    ctx->axisSettings.logAxis[0] = 1;
    EXPECT_EQ(checkLogScale3d(ctx, bad, good, bad, 2), 1); // the first report ends the check
    const std::string warnings = newWarnings();
    size_t count = 0;
    // Two calls failed, the second with zeros on both x and z, yet two warnings are expected in
    // all. The number is padded to three places, hence the two blanks in the search text.
    for (size_t at = warnings.find("Warning  27"); at != std::string::npos;
         at = warnings.find("Warning  27", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

} // namespace
