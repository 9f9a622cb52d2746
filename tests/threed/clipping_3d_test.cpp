#include "devices/plot_fixture.h"
#include "threed/clipping_3d.h"
#include "threed/projection_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace kalvot;

// The default box: edges of 2 around the origin.
class Clipping3d : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot(nullptr));
    }
};

TEST_F(Clipping3d, SegmentsAgainstTheBox) {
    struct Case {
        const char* what;
        float from[3], to[3];
        int visible;
        float clippedFrom[3], clippedTo[3];
    };
    const Case cases[] = {
        {"out through a face", {0, 0, 0}, {2, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}},
        {"both beyond one face", {2, 0, 0}, {3, 0, 0}, 0, {}, {}},
        {"inside", {0.5f, -0.5f, 0}, {-0.2f, 0.9f, 0.3f}, 1, {0.5f, -0.5f, 0}, {-0.2f, 0.9f, 0.3f}},
        {"on a face", {1, 0, 0}, {1, 0.5f, -1}, 1, {1, 0, 0}, {1, 0.5f, -1}},
        {"across", {-3, 0.5f, 0}, {3, 0.5f, 0}, 1, {-1, 0.5f, 0}, {1, 0.5f, 0}},
        {"through two edges", {-2, -2, 0}, {2, 2, 0}, 1, {-1, -1, 0}, {1, 1, 0}},
        {"past a corner", {0, 3, 0}, {3, 0, 0}, 0, {}, {}},
        {"in from below and above", {0, 0, -4}, {0.5f, 0, 4}, 1, {0.1875f, 0, -1}, {0.3125f, 0, 1}},
    };
    for (const Case& c : cases) {
        float x[2] = {c.from[0], c.to[0]}, y[2] = {c.from[1], c.to[1]};
        float z[2] = {c.from[2], c.to[2]};
        ASSERT_EQ(clipSegment3d(ctx, x, y, z), c.visible) << c.what;
        if (c.visible == 0) continue;
        const float* expected[2] = {c.clippedFrom, c.clippedTo};
        for (int e = 0; e < 2; ++e) {
            EXPECT_NEAR(x[e], expected[e][0], 1e-6) << c.what;
            EXPECT_NEAR(y[e], expected[e][1], 1e-6) << c.what;
            EXPECT_NEAR(z[e], expected[e][2], 1e-6) << c.what;
        }
    }
}

// One pass per plane of a square in z = 0 whose corners are (-0.5, -0.5) and (1.5, 1.5).
TEST_F(Clipping3d, PolygonsPerPlane) {
    const float x[4] = {-0.5f, 1.5f, 1.5f, -0.5f}, y[4] = {-0.5f, -0.5f, 1.5f, 1.5f};
    const float z[4] = {0, 0, 0, 0};
    const float r[4] = {0, 1, 1, 0}, g[4] = {0, 0, 1, 1}, b[4] = {1, 1, 1, 1};
    struct Case {
        const char* what;
        int plane;
        float h;
        std::vector<float> xs, ys;
    };
    const std::vector<Case> cases = {
        {"x <= 1", 2, 1, {-0.5f, 1, 1, -0.5f}, {-0.5f, -0.5f, 1.5f, 1.5f}},
        {"x >= 1", 1, 1, {1, 1.5f, 1.5f, 1}, {-0.5f, -0.5f, 1.5f, 1.5f}},
        {"y <= 0", 4, 0, {-0.5f, -0.5f, 1.5f, 1.5f}, {0, -0.5f, -0.5f, 0}},
        {"y >= 0", 3, 0, {-0.5f, 1.5f, 1.5f, -0.5f}, {0, 0, 1.5f, 1.5f}},
        {"z <= 0: on the face", 6, 0, {-0.5f, 1.5f, 1.5f, -0.5f}, {-0.5f, -0.5f, 1.5f, 1.5f}},
        {"z >= 1: beyond", 5, 1, {}, {}},
        {"another plane number", 9, 0, {-0.5f, 1.5f, 1.5f, -0.5f}, {-0.5f, -0.5f, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        float xo[8], yo[8], zo[8], ro[8], go[8], bo[8];
        const int n =
            clipPolygon3d(ctx, x, y, z, r, g, b, 4, xo, yo, zo, ro, go, bo, 8, c.h, c.plane);
        ASSERT_EQ(n, static_cast<int>(c.xs.size())) << c.what;
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(xo[i], c.xs[i]) << c.what << " " << i;
            EXPECT_FLOAT_EQ(yo[i], c.ys[i]) << c.what << " " << i;
        }
    }
    float xo[4], yo[4], zo[4], ro[4], go[4], bo[4];
    EXPECT_EQ(clipPolygon3d(ctx, x, y, z, r, g, b, 0, xo, yo, zo, ro, go, bo, 4, 0, 2), 0);
    // A triangle with a corner cut off needs 4 vertices: with room for 3 it is dropped.
    EXPECT_EQ(clipPolygon3d(ctx, x, y, z, r, g, b, 3, xo, yo, zo, ro, go, bo, 4, 1, 1), 4);
    EXPECT_EQ(clipPolygon3d(ctx, x, y, z, r, g, b, 3, xo, yo, zo, ro, go, bo, 3, 1, 1), 0);
}

// Colours are interpolated at cut vertices only with the z-buffer or image mode; otherwise
// the colour outputs keep what they held.
TEST_F(Clipping3d, PolygonColours) {
    const float x[3] = {-1, 1, -1}, y[3] = {-1, -1, 1}, z[3] = {0, 0, 0};
    const float r[3] = {0, 1, 0}, g[3] = {0, 0, 1}, b[3] = {0.5f, 0.5f, 0.5f};
    float xo[4], yo[4], zo[4];
    float ro[4] = {-1, -1, -1, -1}, go[4] = {-1, -1, -1, -1}, bo[4] = {-1, -1, -1, -1};
    ASSERT_EQ(clipPolygon3d(ctx, x, y, z, r, g, b, 3, xo, yo, zo, ro, go, bo, 4, 0, 2), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ro[i], -1.0f);
    ctx->view3d.zBufferActive = 1;
    ASSERT_EQ(clipPolygon3d(ctx, x, y, z, r, g, b, 3, xo, yo, zo, ro, go, bo, 4, 0, 2), 4);
    // (-1, -1), the cut (0, -1) halfway to (1, -1), the cut (0, 0) halfway from (-1, 1) to
    // (1, -1), then (-1, 1).
    const float xs[4] = {-1, 0, 0, -1}, ys[4] = {-1, -1, 0, 1};
    const float rs[4] = {0, 0.5f, 0.5f, 0}, gs[4] = {0, 0, 0.5f, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(xo[i], xs[i]) << i;
        EXPECT_FLOAT_EQ(yo[i], ys[i]) << i;
        EXPECT_FLOAT_EQ(ro[i], rs[i]) << i;
        EXPECT_FLOAT_EQ(go[i], gs[i]) << i;
        EXPECT_FLOAT_EQ(bo[i], 0.5f) << i;
    }
    ctx->view3d.zBufferActive = 0;
}

// A polygon in the plane x + y + z = 0, which meets the box in a hexagon with one edge on each
// face: the angles (degrees) and distances of its vertices from the centre, in that plane.
struct PlanePolygon {
    std::vector<float> x, y, z;
    PlanePolygon(std::initializer_list<std::pair<double, double>> vertices) {
        const double e1[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0};
        const double e2[3] = {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
        for (const auto& [degrees, radius] : vertices) {
            const double a = degrees * M_PI / 180;
            const double c = radius * std::cos(a), s = radius * std::sin(a);
            x.push_back(static_cast<float>(c * e1[0] + s * e2[0]));
            y.push_back(static_cast<float>(c * e1[1] + s * e2[1]));
            z.push_back(static_cast<float>(c * e1[2] + s * e2[2]));
        }
        x.resize(maxClippedPolygon3d);
        y.resize(maxClippedPolygon3d);
        z.resize(maxClippedPolygon3d);
    }
};

// The hexagon's corners lie at 0, 60, ... degrees and sqrt(2) from the centre, its edges' middles
// at 30, 90, ... degrees and sqrt(1.5). A triangle whose edges cut off three corners keeps 9
// vertices; an 8-gon reaching out through all six edges keeps 14: both fit.
TEST_F(Clipping3d, PolygonsAgainstTheBox) {
    struct Case {
        const char* what;
        PlanePolygon polygon;
        int n, count;
    };
    Case cases[] = {
        {"triangle cut by six planes", {{60, 2.6}, {180, 2.6}, {300, 2.6}}, 3, 9},
        {"8-gon cut by six planes",
         {{0, 1.2},
          {30, 1.3},
          {90, 1.3},
          {150, 1.3},
          {180, 1.2},
          {210, 1.3},
          {270, 1.3},
          {330, 1.3}},
         8,
         14},
        {"triangle inside", {{10, 1}, {130, 1}, {250, 1}}, 3, 3},
        {"triangle outside", {{10, 0.5}, {130, 0.5}, {250, 0.5}}, 3, 3},
    };
    // Moved off the box for the last case.
    for (float& v : cases[3].polygon.x) v += 3;
    cases[3].count = 0;
    for (Case& c : cases) {
        PlanePolygon& p = c.polygon;
        const std::vector<float> x0 = p.x, y0 = p.y, z0 = p.z;
        float r[maxClippedPolygon3d] = {}, g[maxClippedPolygon3d] = {}, b[maxClippedPolygon3d] = {};
        const int n = clipPolygonToBox(ctx, p.x.data(), p.y.data(), p.z.data(), r, g, b, c.n);
        ASSERT_EQ(n, c.count) << c.what;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(p.x[i] + p.y[i] + p.z[i], 0.0f, 1e-5f) << c.what; // in the plane
            int cx, cy, cz;
            EXPECT_EQ(boxRegionCodes3d(ctx, p.x[i], p.y[i], p.z[i], &cx, &cy, &cz), 0) << c.what;
        }
        if (c.count == c.n) { // nothing cut: the vertices in their input order
            for (int i = 0; i < n; ++i) EXPECT_EQ(p.x[i], x0[i]) << c.what;
        }
    }
}

TEST_F(Clipping3d, HomogeneousSegments) {
    struct Case {
        const char* what;
        float from[4], to[4];
        int visible;
        float clippedFrom[4], clippedTo[4];
    };
    const Case cases[] = {
        {"inside",
         {0.2f, 0.1f, 0.5f, 1},
         {-0.3f, 0.4f, 0.2f, 1},
         1,
         {0.2f, 0.1f, 0.5f, 1},
         {-0.3f, 0.4f, 0.2f, 1}},
        // Out through X = -W at one end and X = W at the other.
        {"across the volume",
         {-2, 0, 0.5f, 1},
         {2, 0, 0.5f, 1},
         1,
         {-1, 0, 0.5f, 1},
         {1, 0, 0.5f, 1}},
        // In through Y = -W, out through Z = W.
        {"two boundaries",
         {0, -3, 0.5f, 1},
         {0, 1, 1.25f, 1},
         1,
         {0, -1, 0.875f, 1},
         {0, -1 / 3.0f, 1, 1}},
        {"on a boundary",
         {1, -0.5f, 0.5f, 1},
         {2, 0.5f, 1, 2},
         1,
         {1, -0.5f, 0.5f, 1},
         {2, 0.5f, 1, 2}},
        {"both beyond X = W", {2, 0, 0.5f, 1}, {3, 0, 0.2f, 1}, 0, {}, {}},
        {"behind, Z < 0", {0, 0, -1, 1}, {0.1f, 0, -0.5f, 1}, 0, {}, {}},
        {"past a corner", {0.5f, 2, 0.5f, 1}, {2, 0.5f, 0.5f, 1}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        float x[2] = {c.from[0], c.to[0]}, y[2] = {c.from[1], c.to[1]};
        float z[2] = {c.from[2], c.to[2]}, w[2] = {c.from[3], c.to[3]};
        ASSERT_EQ(clipSegmentHomogeneous(x, y, z, w), c.visible) << c.what;
        const float* expected[2] = {c.clippedFrom, c.clippedTo};
        if (c.visible == 0) {
            EXPECT_EQ(x[0], c.from[0]) << c.what; // unchanged
            continue;
        }
        for (int e = 0; e < 2; ++e) {
            EXPECT_NEAR(x[e], expected[e][0], 1e-6) << c.what;
            EXPECT_NEAR(y[e], expected[e][1], 1e-6) << c.what;
            EXPECT_NEAR(z[e], expected[e][2], 1e-6) << c.what;
            EXPECT_NEAR(w[e], expected[e][3], 1e-6) << c.what;
            EXPECT_EQ(outsideViewVolume(x[e] * 0.999999f, y[e] * 0.999999f, z[e], w[e]), 0)
                << c.what;
        }
    }
    EXPECT_EQ(outsideViewVolume(0, 0, 0, 0), 0);
    EXPECT_EQ(outsideViewVolume(0, 0, 1.01f, 1), 1);
    EXPECT_EQ(outsideViewVolume(-1.01f, 0, 0.5f, 1), 1);
}

TEST_F(Clipping3d, PlaneIntersections) {
    float u = 7, v = 7;
    EXPECT_EQ(intersectPlaneX3d(0, 0, 0, 2, 4, 6, 1, &u, &v), 0);
    EXPECT_FLOAT_EQ(u, 2);
    EXPECT_FLOAT_EQ(v, 3);
    EXPECT_EQ(intersectPlaneY3d(0, 0, 0, 2, 4, 6, 1, &u, &v), 0);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 1.5f);
    EXPECT_EQ(intersectPlaneZ3d(0, 0, 0, 2, 4, 6, 3, &u, &v), 0);
    EXPECT_FLOAT_EQ(u, 1);
    EXPECT_FLOAT_EQ(v, 2);
    EXPECT_EQ(intersectPlaneX3d(1, 2, 3, 1, 5, 6, 1, &u, &v), 0); // in the plane: the first end
    EXPECT_FLOAT_EQ(u, 2);
    EXPECT_FLOAT_EQ(v, 3);
    u = v = 7;
    EXPECT_EQ(intersectPlaneX3d(1, 2, 3, 1, 5, 6, 0, &u, &v), 1); // parallel, off the plane
    EXPECT_EQ(u, 7);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(insidePlane3d(1, 0, 0, 1, 2), 1);
    EXPECT_EQ(insidePlane3d(1.001f, 0, 0, 1, 2), 0);
    EXPECT_EQ(insidePlane3d(0, 0, -1, -1, 5), 1);
    EXPECT_EQ(insidePlane3d(0, 0, -2, -1, 5), 0);
    EXPECT_EQ(insidePlane3d(0, 0, -2, -1, 0), 1);
}

// Segments and polygons reaching behind the eye are cut where W is the least that may be
// divided by, so that no point with W <= 0 is divided.
TEST_F(Clipping3d, CutInFrontOfTheEye) {
    float x[2] = {1, 3}, y[2] = {2, 2}, z[2] = {0, 4}, w[2] = {1, -1};
    ASSERT_EQ(clipSegmentAtEye(x, y, z, w), 1);
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1], eyeCutW3d);
    EXPECT_NEAR(x[1], 2.0, 1e-4);
    EXPECT_NEAR(z[1], 2.0, 1e-4);
    float bx[2] = {1, 3}, by[2] = {2, 2}, bz[2] = {0, 4}, bw[2] = {0, -1};
    EXPECT_EQ(clipSegmentAtEye(bx, by, bz, bw), 0); // at and behind the eye
    EXPECT_EQ(bw[0], 0.0f);
    float fx[2] = {1, 3}, fy[2] = {2, 2}, fz[2] = {0, 4}, fw[2] = {0.5f, 2};
    EXPECT_EQ(clipSegmentAtEye(fx, fy, fz, fw), 1); // all in front
    EXPECT_EQ(fx[1], 3.0f);

    // A square whose W runs from -1 to 1 across x: the half in front is left, with one vertex
    // more for a triangle reaching back.
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1}, sz[4] = {0, 0, 0, 0};
    const float sw[4] = {-1, 1, 1, -1};
    const float sr[4] = {0, 1, 1, 0};
    float xo[5], yo[5], zo[5], wo[5], ro[5], go[5], bo[5];
    const int n = clipPolygonAtEye(sx, sy, sz, sw, sr, sr, sr, 4, xo, yo, zo, wo, ro, go, bo, 5);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(wo[i], eyeCutW3d) << i;
        EXPECT_GE(xo[i], 0.0f) << i;
        EXPECT_NEAR(ro[i], (xo[i] + 1) / 2, 1e-5) << i;
    }
    const float tw[3] = {1, 1, -1};
    EXPECT_EQ(clipPolygonAtEye(sx, sy, sz, tw, nullptr, nullptr, nullptr, 3, xo, yo, zo, wo,
                               nullptr, nullptr, nullptr, 5),
              4);
    const float behind[4] = {0, -1, -1, 0};
    EXPECT_EQ(clipPolygonAtEye(sx, sy, sz, behind, nullptr, nullptr, nullptr, 4, xo, yo, zo, wo,
                               nullptr, nullptr, nullptr, 5),
              0);
}

} // namespace
