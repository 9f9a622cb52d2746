// The z-buffer, depth-tested lines and shaded triangles on the memory raster, a window's page
// and OpenGL, driven directly.
#include "raster/raster_fixture.h"
#include "screen/screen_fixture.h"
#include "screen/zbuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>
#include <vector>

using namespace kalvot;

namespace {

constexpr int rasterCode = 603; // VIRT
constexpr int blue = 0x01FF0000;

class ZBufferRaster : public RasterFixture {
protected:
    void SetUp() override {
        RasterFixture::SetUp();
        ASSERT_TRUE(openRaster("VIRT", true, 40, 30));
        int status = -1;
        zBufferControl(ctx, 0, rasterCode, &status);
        ASSERT_EQ(status, 0);
    }
    // A triangle of one colour at one depth over (4, 4) - (30, 4) - (4, 24).
    void triangle(float z, float r, float g, float b) {
        const float x[3] = {4, 30, 4}, y[3] = {4, 4, 24}, zs[3] = {z, z, z};
        const float rs[3] = {r, r, r}, gs[3] = {g, g, g}, bs[3] = {b, b, b};
        EXPECT_EQ(shadedTriangle3d(ctx, x, y, zs, rs, gs, bs, rasterCode), 0);
    }
    void line(float z, int colour) {
        const float x[2] = {5, 20}, y[2] = {6, 6}, zs[2] = {z, z};
        line3d(ctx, x, y, colour, zs, rasterCode);
    }
};

} // namespace

TEST_F(ZBufferRaster, ModesAnswerTwoWhenTheyDoNotFitTheState) {
    int status = -1;
    zBufferControl(ctx, 0, rasterCode, &status); // on when on
    EXPECT_EQ(status, 2);
    zBufferControl(ctx, 1, rasterCode, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state()->zBuffer, nullptr);
    for (int mode : {1, 2, 3}) {
        zBufferControl(ctx, mode, rasterCode, &status);
        EXPECT_EQ(status, 2) << mode;
    }
    zBufferControl(ctx, 7, rasterCode, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state()->zBufferOn, 0);
}

// Equal depths: the second of two coplanar triangles wins; one behind is hidden; reset (mode
// 2) lets it show again and clearing (mode 3) erases the raster.
TEST_F(ZBufferRaster, TheSecondOfTwoCoplanarTrianglesWins) {
    triangle(0.5f, 1, 0, 0);
    triangle(0.5f, 0, 0, 1);
    EXPECT_EQ(rgbAt(10, 8), 0x0000FFu);
    triangle(0.6f, 0, 1, 0);
    EXPECT_EQ(rgbAt(10, 8), 0x0000FFu);
    EXPECT_FLOAT_EQ(state()->zBuffer[8 * 40 + 10], 0.5f);
    int status = -1;
    zBufferControl(ctx, 2, rasterCode, &status);
    EXPECT_EQ(status, 0);
    triangle(0.6f, 0, 1, 0);
    EXPECT_EQ(rgbAt(10, 8), 0x00FF00u);
    zBufferControl(ctx, 3, rasterCode, &status);
    EXPECT_EQ(rgbAt(10, 8), 0u);
}

// A line on a surface at the same depth shows; one a little behind it shows only within the
// tolerance (0.001, or 0.00001 after window option 17).
TEST_F(ZBufferRaster, ALineOnASurfaceShowsWithinTheTolerance) {
    struct Case {
        double tolerance;
        float behind;
        bool shows;
    } cases[] = {{0.001, 0, true},
                 {0.001, 0.0005f, true},
                 {0.001, 0.002f, false},
                 {1e-5, 0, true},
                 {1e-5, 0.0005f, false}};
    for (const Case& c : cases) {
        int status = 0;
        zBufferControl(ctx, 2, rasterCode, &status);
        state()->zTolerance = c.tolerance;
        triangle(0.5f, 1, 0, 0);
        line(0.5f + c.behind, blue);
        EXPECT_EQ(rgbAt(12, 6) == 0x0000FFu, c.shows) << c.tolerance << " " << c.behind;
    }
}

// With alpha blending on, a surface at the stored depth is not drawn; one in front is mixed
// with what is there by currentAlpha.
TEST_F(ZBufferRaster, BlendedSurfacesNeedToLieInFront) {
    triangle(0.5f, 1, 0, 0);
    state()->alphaBlendOn = 1;
    state()->currentAlpha = 64;
    triangle(0.5f, 0, 0, 1);
    EXPECT_EQ(rgbAt(10, 8), 0xFF0000u);
    triangle(0.4f, 0, 0, 1);
    const double a = 64 / 255.0;
    const int r = static_cast<int>(0 * a + 255 * (1 - a) + 0.5);
    const int b = static_cast<int>(255 * a + 0 * (1 - a) + 0.5);
    EXPECT_EQ(rgbAt(10, 8), static_cast<uint32_t>(r << 16 | b));
}

// Three vertices on one row: two spans, each vertex's colour at its own place.
TEST_F(ZBufferRaster, AFlatTriangleIsTwoSpans) {
    const float x[3] = {2, 20, 10}, y[3] = {5, 5.2f, 4.9f}, z[3] = {0, 0, 0};
    const float r[3] = {1, 0, 0}, g[3] = {0, 1, 0}, b[3] = {0, 0, 1};
    shadedTriangle3d(ctx, x, y, z, r, g, b, rasterCode);
    EXPECT_EQ(rgbAt(2, 5), 0xFF0000u);
    EXPECT_EQ(rgbAt(10, 5), 0x0000FFu);
    EXPECT_EQ(rgbAt(20, 5), 0x00FF00u);
    EXPECT_EQ(rgbAt(6, 5), 0x800080u); // halfway: 127.5 + 0.5
    EXPECT_EQ(rgbAt(21, 5), 0u);
    EXPECT_EQ(rgbAt(10, 4), 0u);
}

// Corners that are not numbers draw nothing; a triangle reaching far beyond the raster fills
// the rows it covers without walking the others.
TEST_F(ZBufferRaster, UnusableAndHugeCornersAreSafe) {
    const float nan = std::nanf("");
    const float x[3] = {nan, 30, 4}, y[3] = {4, 4, 24}, z[3] = {0, 0, 0}, c[3] = {1, 1, 1};
    shadedTriangle3d(ctx, x, y, z, c, c, c, rasterCode);
    const float lx[2] = {nan, 3}, ly[2] = {1, 1};
    line3d(ctx, lx, ly, 1, z, rasterCode);
    int x1, y1, x2, y2;
    rasterContentBounds(ctx, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, -1);
    const float hx[3] = {-1e9f, 1e9f, 0}, hy[3] = {-1e9f, -1e9f, 1e9f};
    shadedTriangle3d(ctx, hx, hy, z, c, c, c, rasterCode);
    EXPECT_EQ(rgbAt(20, 15), 0xFFFFFFu);
}

// Corners at the ends of the range of int, or pixel positions at the ends of the range the
// primitives keep them in, span more rows and columns than int holds: the pixels on the raster
// are still those of the shape.
TEST_F(ZBufferRaster, CornersAtTheEndsOfTheRangeFillTheirPixels) {
    const float z[3] = {0, 0, 0}, c[3] = {1, 1, 1};
    const float lx[2] = {-1e10f, 1e10f}, ly[2] = {3, 3};
    line3d(ctx, lx, ly, blue, z, rasterCode);
    EXPECT_EQ(rgbAt(0, 3), 0x0000FFu);
    EXPECT_EQ(rgbAt(39, 3), 0x0000FFu);
    EXPECT_NE(rgbAt(20, 4), 0x0000FFu);
    const float hx[3] = {-1e10f, 1e10f, 0}, hy[3] = {-1e10f, -1e10f, 1e10f};
    shadedTriangle3d(ctx, hx, hy, z, c, c, c, rasterCode);
    EXPECT_EQ(rgbAt(20, 15), 0xFFFFFFu);
    int status = 0, w = 40, h = 30;
    rasterOpen(ctx, 100, 100, &w, &h, 1, 0, RasterIndex, &status);
    ASSERT_EQ(status, 0);
    const int most = INT_MAX, least = INT_MIN;
    // Above the diagonal from (least, least) to (most, most).
    const int x[3] = {least, most, most}, y[3] = {least, least, most}, ten[3] = {10, 10, 10};
    shadedTriangle2d(ctx, x, y, ten, rasterCode);
    EXPECT_EQ(indexAt(30, 5), 10);
    EXPECT_EQ(indexAt(5, 25), 0);
    const int fx[3] = {least, most, most}, fy[3] = {27, 27, 27}, twenty[3] = {20, 20, 20};
    shadedTriangle2d(ctx, fx, fy, twenty, rasterCode);
    EXPECT_EQ(indexAt(0, 27), 20);
    EXPECT_EQ(indexAt(39, 27), 20);
}

// Index-interpolated triangles: the index runs from one vertex's value to the next; negative
// values count from the top of the table.
TEST_F(ZBufferRaster, TwoDimensionalTrianglesInterpolateTheIndex) {
    int status = 0, w = 40, h = 30;
    rasterOpen(ctx, 100, 100, &w, &h, 1, 0, RasterIndex, &status);
    ASSERT_EQ(status, 0);
    const int x[3] = {0, 10, 0}, y[3] = {2, 2, 2}, colours[3] = {10, 20, 10};
    shadedTriangle2d(ctx, x, y, colours, rasterCode);
    EXPECT_EQ(indexAt(0, 2), 10);
    EXPECT_EQ(indexAt(5, 2), 15);
    EXPECT_EQ(indexAt(10, 2), 20);
    const int below[3] = {-3, -3, -3}, vx[3] = {0, 4, 2}, vy[3] = {5, 5, 9};
    shadedTriangle2d(ctx, vx, vy, below, rasterCode);
    EXPECT_EQ(indexAt(2, 7), 254); // -3 + 0.5 truncated is -2
}

TEST(ZBufferPieces, PureBlackAndWhiteSwapAndEqualValuesKeepTheirOrder) {
    struct Case {
        uint8_t in[3], out[3];
    } cases[] = {{{255, 255, 255}, {0, 0, 0}},
                 {{0, 0, 0}, {255, 255, 255}},
                 {{255, 255, 254}, {255, 255, 254}},
                 {{0, 0, 1}, {0, 0, 1}}};
    for (Case c : cases) {
        invertPureBlackWhite(&c.in[0], &c.in[1], &c.in[2]);
        EXPECT_EQ(std::vector<uint8_t>(c.in, c.in + 3), std::vector<uint8_t>(c.out, c.out + 3));
    }
    const float v[][3] = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {1, 1, 2}, {3, 2, 1}};
    for (const auto& f : v) {
        int lo, mid, hi, ilo, imid, ihi;
        orderThreeFloats(f[0], f[1], f[2], &lo, &mid, &hi);
        orderThreeInts(static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]), &ilo,
                       &imid, &ihi);
        EXPECT_EQ(std::tuple(lo, mid, hi), std::tuple(ilo, imid, ihi));
    }
}

namespace {

class ZBufferOpenGl : public ScreenFixture {
protected:
    static constexpr int glCode = 81;
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_TRUE(openScreen("GL"));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        int status = -1;
        zBufferControl(ctx, 0, glCode, &status);
        ASSERT_EQ(status, 0);
    }
    // A triangle of one colour at depth 0.3, or on the tilted plane z = 0.002 x - 0.001 y.
    void onPlane(const float x[3], const float y[3], float r, float g, float b, bool tilted) {
        float z[3];
        for (int i = 0; i < 3; ++i) z[i] = tilted ? 0.002f * x[i] - 0.001f * y[i] : 0.3f;
        const float rs[3] = {r, r, r}, gs[3] = {g, g, g}, bs[3] = {b, b, b};
        shadedTriangle3d(ctx, x, y, z, rs, gs, bs, glCode);
    }
};

} // namespace

// Of two triangles at the same depth the second covers the first; a line lying on a tilted
// surface shows.
TEST_F(ZBufferOpenGl, CoplanarSurfacesAndLinesOnThemShow) {
    const float x1[3] = {10, 190, 10}, y1[3] = {10, 10, 150};
    const float x2[3] = {20, 150, 25}, y2[3] = {17, 30, 120};
    onPlane(x1, y1, 1, 0, 0, false);
    onPlane(x2, y2, 0, 0, 1, false);
    const float tx[3] = {100, 190, 100}, ty[3] = {0, 0, 30};
    onPlane(tx, ty, 1, 0, 0, true);
    const float lx[2] = {105, 180}, ly[2] = {12, 12};
    const float lz[2] = {0.002f * 105 - 0.012f, 0.002f * 180 - 0.012f};
    line3d(ctx, lx, ly, 0x0100FF00, lz, glCode);
    glFinish();
    int red = 0, blue = 0; // inside the second triangle
    for (int y = 30; y <= 60; ++y)
        for (int x = 30; x <= 60; ++x) {
            const int c = screenReadPixel(ctx, x, y, 1) & 0xFFFFFF;
            blue += c == 0xFF0000;
            red += c == 0x0000FF;
        }
    EXPECT_EQ(blue, 31 * 31);
    EXPECT_EQ(red, 0) << "pixels of the first triangle through the second";
    int line = 0;
    for (int y = 11; y <= 13; ++y) line += (screenReadPixel(ctx, 150, y, 1) & 0xFFFFFF) == 0x00FF00;
    EXPECT_EQ(line, 1);
}

// On a window of the window system the triangle goes into the pixel copy of image mode.
TEST_F(ScreenFixture, AShadedTriangleGoesIntoThePixelCopy) {
    ASSERT_TRUE(openScreen("XWIN"));
    int status = -1;
    screenImageMode(ctx, 0, &status);
    ASSERT_EQ(status, 0);
    zBufferControl(ctx, 0, 72, &status);
    const float x[3] = {4, 30, 4}, y[3] = {4, 4, 24}, z[3] = {0, 0, 0}, one[3] = {1, 1, 1},
                none[3] = {0, 0, 0};
    shadedTriangle3d(ctx, x, y, z, one, none, none, 72);
    zBufferControl(ctx, 1, 72, &status);
    screenImageMode(ctx, 1, &status);
    EXPECT_EQ(win::GetPixel(windows()->drawingDc, 8, 8) & 0xFFFFFF, win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(windows()->drawingDc, 28, 22) & 0xFFFFFF,
              win::GetPixel(windows()->drawingDc, 60, 60) & 0xFFFFFF);
}
