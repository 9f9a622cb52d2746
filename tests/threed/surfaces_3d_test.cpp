// Surfaces, lines and marks of the 3-D axis system: fans, clipping, depth sorting, the device's
// triangle, and the z-buffer started and ended on the devices that have a page raster.
#include "common/recording_sink.h"
#include "control/zbuffer_mode.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/pen_layer.h"
#include "platform/allocation.h"
#include "platform/png_reader.h"
#include "raster/raster_fixture.h"
#include "threed/depth_sort.h"
#include "threed/pen_3d.h"
#include "threed/projection_3d.h"
#include "threed/surface_triangles.h"
#include "threed/surfaces_3d.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace kalvot;

using Triangle = std::array<int, 3>;

TEST(FanTriangles, EachNewVertexReplacesVertexOneOrTwoInTurn) {
    const struct {
        int n;
        std::vector<Triangle> triangles;
    } cases[] = {{2, {}},
                 {3, {{0, 1, 2}}},
                 {4, {{0, 1, 2}, {0, 3, 2}}},
                 {5, {{0, 1, 2}, {0, 3, 2}, {0, 3, 4}}},
                 {6, {{0, 1, 2}, {0, 3, 2}, {0, 3, 4}, {0, 5, 4}}}};
    for (const auto& c : cases) {
        std::vector<Triangle> seen;
        forEachFanTriangle(c.n, [&](int a, int b, int d) { seen.push_back({a, b, d}); });
        EXPECT_EQ(seen, c.triangles) << c.n;
    }
}

TEST(MarkHalfSize, IsAFifthOfTheSymbolSizeMadeOdd) {
    const std::pair<int, int> cases[] = {{36, 7}, {40, 9}, {0, 1}, {4, 1}, {5, 1}, {10, 3}};
    for (const auto& [size, half] : cases) EXPECT_EQ(markHalfSize(size), half) << size;
}

// A plot with a 3-D axis system of the default box (edges 2 long, centred at the origin).
class Surfaces3d : public PlotFixture {
protected:
    bool open3d(const char* keyword) {
        if (!openPlot(keyword)) return false;
        graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
        return ctx->session.plotLevel == 3;
    }
    // A box point where the device gets it: in plot units, origin shift included.
    std::pair<float, float> onPage(float bx, float by, float bz) const {
        float X, Y, Z, W, px, py;
        transform4x4(ctx, bx, by, bz, &X, &Y, &Z, &W);
        homogeneousToPlot(ctx, X, Y, W, &px, &py);
        return {px + static_cast<float>(ctx->session.originShiftX),
                py + static_cast<float>(ctx->session.originShiftY)};
    }
    // A polygon of box points in one colour.
    void surface(std::vector<std::array<float, 3>> points, int colour) {
        std::vector<float> x, y, z, r(points.size(), 1.0f), g(points.size()), b(points.size());
        for (const auto& p : points) x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
        surfaceTriangle3d(ctx, x.data(), y.data(), z.data(), r.data(), g.data(), b.data(),
                          static_cast<int>(points.size()), colour);
    }
    static std::vector<RecordedStep> fills(const RecordingSink& sink) {
        std::vector<RecordedStep> result;
        for (const RecordedStep& s : sink.steps)
            if (s.kind == RecordedStep::Fill) result.push_back(s);
        return result;
    }
};

TEST_F(Surfaces3d, QuadrilateralIsTheTrianglesZeroOneTwoAndZeroThreeTwo) {
    ASSERT_TRUE(open3d("POST"));
    const std::vector<std::array<float, 3>> quad = {
        {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    RecordingSink sink(ctx);
    surface(quad, 5);
    const std::vector<RecordedStep> drawn = fills(sink);
    ASSERT_EQ(drawn.size(), 2u);
    const Triangle expected[] = {{0, 1, 2}, {0, 3, 2}};
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(drawn[t].colour, 5);
        for (int k = 0; k < 3; ++k) {
            const auto [x, y] = onPage(quad[expected[t][k]][0], quad[expected[t][k]][1], 0);
            EXPECT_NEAR(drawn[t].xs[k], x, 1e-3) << t << " " << k;
            EXPECT_NEAR(drawn[t].ys[k], y, 1e-3) << t << " " << k;
        }
    }
}

// A triangle reaching far out of the box: cut to the box (a quadrilateral of two triangles) in
// clip mode 0, dropped in clip mode 1.
TEST_F(Surfaces3d, ClipModesCutOrDropAPolygonPartlyOutside) {
    const struct {
        int mode;
        size_t triangles;
    } cases[] = {{0, 2}, {1, 0}};
    for (const auto& c : cases) {
        resetContext();
        ASSERT_TRUE(open3d("POST"));
        ctx->view3d.clipMode3d = c.mode;
        RecordingSink sink(ctx);
        surface({{0, 0, 0}, {30, 0, 0}, {0, 0.5f, 0}}, 3);
        EXPECT_EQ(fills(sink).size(), c.triangles) << c.mode;
        kalfin();
    }
}

TEST_F(Surfaces3d, EqualDepthKeysAreDrawnInTheOrderAdded) {
    ASSERT_TRUE(open3d("POST"));
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    for (int colour : {4, 2, 7}) surface({{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}}, colour);
    RecordingSink sink(ctx);
    flushDepthSortedPolygons(ctx, 1, 0, &status);
    std::vector<int> colours;
    for (const RecordedStep& s : fills(sink)) colours.push_back(s.colour);
    EXPECT_EQ(colours, (std::vector<int>{4, 2, 7}));
}

TEST_F(Surfaces3d, SurfaceModeThreeStoresPolygonsButDrawsNone) {
    ASSERT_TRUE(open3d("POST"));
    ctx->curve.surfaceMode = 3;
    int status = 0, count = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    surface({{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}}, 4);
    depthSortControl(ctx, DepthSortCount, 0, &count);
    EXPECT_EQ(count, 1);
    RecordingSink sink(ctx);
    flushDepthSortedPolygons(ctx, 1, 0, &status);
    EXPECT_TRUE(fills(sink).empty());
}

TEST_F(Surfaces3d, MarksAreCrossesOfTheirHalfSizeInTheirColours) {
    ASSERT_TRUE(open3d("POST"));
    ctx->curve.symbolSize = 40;
    const float x[2] = {0, 5}, y[2] = {0, 0}, z[2] = {0.5f, 0};
    const int colours[2] = {3, 4};
    flushPolyline(ctx);
    RecordingSink sink(ctx);
    points3dMarks(ctx, x, y, z, colours, 2); // the second lies outside the box
    flushPolyline(ctx);
    const auto [px, py] = onPage(0, 0, 0.5f);
    const std::vector<RecordedStep> expected = {colourOf(3), moveTo(px - 9, py), drawTo(px + 9, py),
                                                moveTo(px, py - 9), drawTo(px, py + 9)};
    ASSERT_EQ(sink.steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(sink.steps[i].colour, expected[i].colour) << i;
        EXPECT_NEAR(sink.steps[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(sink.steps[i].y, expected[i].y, 1e-3) << i;
    }
}

// Only where nothing bends the page does the PostScript device draw its own triangle.
TEST_F(Surfaces3d, FilledTriangleIsTheDevicesWhereNothingBendsThePage) {
    const struct {
        const char* name;
        void (*set)(PlotContext*);
        bool device;
    } cases[] = {
        {"plain", [](PlotContext*) {}, true},
        {"no device fills", [](PlotContext* c) { c->axisSystem.deviceSolidFillOption = 0; }, false},
        {"shielding", [](PlotContext* c) { c->shield.shieldRegionCount = 1; }, false},
        {"map projection", [](PlotContext* c) { c->map.projectionCode = 30; }, false},
    };
    for (const auto& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot("POST"));
        c.set(ctx);
        const float x[3] = {100, 400, 100}, y[3] = {100, 100, 400};
        filledTriangle(ctx, x, y, 1);
        ctx->shield.shieldRegionCount = 0;
        ctx->map.projectionCode = 0;
        const std::string file = closedPlotFile();
        EXPECT_EQ(file.find(" tri\n") != std::string::npos ||
                      file.find(" tri ") != std::string::npos,
                  c.device)
            << c.name;
    }
}

// On a portrait page the triangle's integers are the page's points in 1/20 mm counted up from the
// bottom; Ghostscript draws the right angle at the top left.
TEST_F(Surfaces3d, TriangleTextOnAPortraitPageCountsUpFromTheBottom) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ctx->session.pageWidth = 2099;
    ctx->session.pageHeight = 2969;
    ASSERT_TRUE(openPlot("POST"));
    const SessionState& s = ctx->session;
    ASSERT_LT(s.pageWidthUnits, s.pageHeightUnits);
    const float x[3] = {300, 1500, 300}, y[3] = {400, 400, 2000};
    filledTriangle(ctx, x, y, 0x010000FF); // red
    std::string expected;
    for (int k = 0; k < 3; ++k)
        expected +=
            std::to_string(static_cast<int>(x[k] * s.deviceScale + 0.5f)) + " " +
            std::to_string(static_cast<int>((s.pageHeightUnits - y[k]) * s.deviceScale + 0.5f)) +
            " ";
    kalfin();
    const std::string name = ctx->output.plotFileName;
    const std::string file = dir.read(name);
    EXPECT_NE(file.find(expected + "tri "), std::string::npos) << expected;

    const std::string png = (dir.path() / "page.png").string();
    const ToolRun run = runTool(std::string(GS_PROGRAM) +
                                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 -r36 "
                                "-sOutputFile=" +
                                png + " " + (dir.path() / name).string());
    ASSERT_EQ(run.status, 0) << run.output;
    win::Surface page;
    ASSERT_EQ(win::readPng(png, page), win::PngStatus::ok);
    // The widths of the red rows from the top: the triangle narrows downwards.
    std::vector<int> widths;
    for (int row = 0; row < page.height; ++row) {
        int red = 0;
        for (int col = 0; col < page.width; ++col) red += page.row(row)[col] == 0xFF0000u;
        if (red > 0) widths.push_back(red);
    }
    ASSERT_GT(widths.size(), 20u);
    EXPECT_GT(widths.front(), 4 * widths.back());
}

// zbfini on the devices: a page raster opens image mode and the depths (on PostScript and PDF
// a raster of the page, whose size and scale stand for the window's until the z-buffer ends); a
// device without one warns 40 and leaves everything as it was, and so does a page raster that
// cannot be made (53).
TEST_F(Surfaces3d, ZBufferStartsWhereThePageHasPixels) {
    const struct {
        const char* keyword;
        bool noMemory;
        int result;
        const char* warning;
        int rasterWidth; // the window's width while the z-buffer runs; 0 unchanged
    } cases[] = {{"PNG", false, 0, "", 0},
                 {"VIRT", false, 0, "", 0},
                 {"GKSM", false, 1, "Warning  40", 0},
                 {"SVG", false, 1, "Warning  40", 0},
                 {"POST", false, 0, "", 1173},
                 {"PDF", false, 0, "", 1173},
                 {"POST", true, 1, "Warning  53", 0},
                 {"PDF", true, 1, "Warning  53", 0}};
    for (const auto& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot(c.keyword)) << c.keyword;
        const SessionState before = ctx->session;
        const size_t seen = captured().size();
        if (c.noMemory) rtl::failAllocation(0, true);
        EXPECT_EQ(zbfini(), c.result) << c.keyword;
        rtl::clearAllocationFault();
        const std::string warnings = captured().substr(seen);
        if (*c.warning == '\0') {
            EXPECT_EQ(warnings, "") << c.keyword;
        } else {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.keyword << warnings;
        }
        EXPECT_EQ(ctx->view3d.zBufferActive, c.result == 0 ? 1 : 0) << c.keyword;
        EXPECT_EQ(ctx->image.imageModeActive, c.result == 0 ? 1 : 0) << c.keyword;
        EXPECT_EQ(ctx->image.zBufferImage, c.result == 0 ? 1 : 0) << c.keyword;
        const SessionState& s = ctx->session;
        EXPECT_EQ(s.windowWidth, c.rasterWidth != 0 ? c.rasterWidth : before.windowWidth)
            << c.keyword;
        if (c.rasterWidth == 0) {
            EXPECT_EQ(s.windowHeight, before.windowHeight) << c.keyword;
            EXPECT_EQ(s.zScale, before.zScale) << c.keyword;
        }
        zbffin();
        EXPECT_EQ(s.windowWidth, before.windowWidth) << c.keyword;
        EXPECT_EQ(s.windowHeight, before.windowHeight) << c.keyword;
        EXPECT_EQ(s.zScale, before.zScale) << c.keyword;
        kalfin();
        EXPECT_EQ(ctx->view3d.zBufferActive, 0) << c.keyword;
        EXPECT_EQ(ctx->image.imageModeActive, 0) << c.keyword;
    }
}

TEST_F(Surfaces3d, ZBufferStartsOnceAndEndsOnce) {
    ASSERT_TRUE(openPlot("PNG"));
    EXPECT_EQ(zbfini(), 0);
    EXPECT_EQ(zbfini(), 1);
    zbffin();
    zbffin();
    EXPECT_EQ(captured(), " <<<< Warning 120: z-buffer is already in use in zbfini!\n"
                          " <<<< Warning 115: No initialization of z-buffer in zbffin!\n");
    EXPECT_EQ(ctx->screenDriver->zBuffer, nullptr);
    EXPECT_EQ(ctx->image.imageModeActive, 0);
}

// 3-D shading goes on only in a 3-D axis system and, with z-buffer shading, where a raster is.
TEST_F(Surfaces3d, CheckZBufferRefusesWhatCannotShade) {
    const struct {
        const char* keyword;
        int kind, shading, mode;
        bool zBuffer;
        int result;
        const char* warning;
    } cases[] = {
        {"PNG", 0, 0, 0, false, 1, "Warning  35"},
        {"PNG", 3, 0, 1, false, 0, ""},
        {"PNG", 3, 1, 1, false, 1, "Warning 115"},
        {"PNG", 3, 1, 1, true, 0, ""},
        {"PNG", 3, 1, 0, false, 0, ""},
        {"PNG", 3, 1, -1, false, 0, ""},
        {"GKSM", 3, 1, 0, false, 1, "Warning  40"},
        {"GKSM", 3, 1, -1, false, 0, ""},
    };
    for (const auto& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot(c.keyword));
        if (c.zBuffer) {
            ASSERT_EQ(zbfini(), 0);
        }
        ctx->axisSystem.axisSystemKind = c.kind;
        ctx->curve.zBufferShading = c.shading;
        const size_t seen = captured().size();
        EXPECT_EQ(checkZBuffer(ctx, c.mode), c.result) << c.keyword << " " << c.kind << c.mode;
        const std::string warnings = captured().substr(seen);
        if (*c.warning == '\0') {
            EXPECT_EQ(warnings, "");
        } else {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        }
        kalfin();
    }
}

// On an image device's raster: the nearer of two surfaces hides the farther one drawn after it,
// a line and the 3-D pen's line are depth-tested into it, and kalfin ends the z-buffer.
class ZBufferSurfaces : public RasterFixture {
protected:
    // The raster pixel of a box point.
    std::pair<int, int> pixelOf(float bx, float by, float bz) const {
        float X, Y, Z, W, px, py;
        transform4x4(ctx, bx, by, bz, &X, &Y, &Z, &W);
        homogeneousToPlot(ctx, X, Y, W, &px, &py);
        const SessionState& s = ctx->session;
        const float scale = s.zScale * s.deviceScale;
        return {static_cast<int>((px + static_cast<float>(s.originShiftX)) * scale + 0.5f),
                static_cast<int>((py + static_cast<float>(s.originShiftY)) * scale + 0.5f)};
    }
    // Whether a pixel of the 3 x 3 around (x, y) has the colour: lines through a point's
    // pixel may pass one pixel beside it.
    bool anyAround(int x, int y, uint32_t rgb) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (rgbAt(x + dx, y + dy) == rgb) return true;
        return false;
    }
    void square(float z, float red, float blue) {
        const float x[4] = {-1, 1, 1, -1}, y[4] = {-1, -1, 1, 1}, zs[4] = {z, z, z, z};
        const float r[4] = {red, red, red, red}, g[4] = {0, 0, 0, 0};
        const float b[4] = {blue, blue, blue, blue};
        surfaceTriangle3d(ctx, x, y, zs, r, g, b, 4, 0);
    }
};

TEST_F(ZBufferSurfaces, NearerSurfacesAndLinesHideWhatLiesBehind) {
    ASSERT_TRUE(openRaster("PNG", true, 600, 450));
    graf3d(0, 10, 0, 5, 0, 10, 0, 5, 0, 10, 0, 5);
    ASSERT_EQ(zbfini(), 0);
    square(0.5f, 0, 1);  // blue, above: nearer to the eye
    square(-0.5f, 1, 0); // red, below
    const auto [cx, cy] = pixelOf(0, 0, 0.5f);
    EXPECT_EQ(rgbAt(cx, cy), 0x0000FFu);

    // Short lines across the line of sight through that point (t > 0 towards the eye): one
    // behind the blue square stays hidden, the 3-D pen's on it shows (at its depth, in the
    // current colour), one before it shows.
    ctx->view3d.clipMode3d = 2;
    const float* eye = ctx->view3d.viewPoint;
    const auto lineAcross = [&](float t, int colour) {
        const float x = t * eye[0], y = t * eye[1], z = 0.5f + t * (eye[2] - 0.5f);
        line3dClipped(ctx, x - 0.2f, y, z, x + 0.2f, y, z, colour);
    };
    lineAcross(-0.3f, 0x0100FF00);
    EXPECT_FALSE(anyAround(cx, cy, 0x00FF00u));
    setColourDispatch(ctx, 0x01FFFFFF);
    moveDraw3d(ctx, -0.2f, 0, 0.5f);
    drawLine3d(ctx, 0.2f, 0, 0.5f);
    EXPECT_TRUE(anyAround(cx, cy, 0xFFFFFFu));
    lineAcross(0.3f, 0x0100FF00);
    EXPECT_TRUE(anyAround(cx, cy, 0x00FF00u));

    kalfin();
    EXPECT_EQ(ctx->view3d.zBufferActive, 0);
    EXPECT_EQ(ctx->image.imageModeActive, 0);
}

// A triangle filled by the image device's own triangle, in its colour.
TEST_F(ZBufferSurfaces, FilledTriangleOnTheRaster) {
    ASSERT_TRUE(openRaster("VIRT", true, 300, 200));
    const float scale = ctx->session.deviceScale;
    const float x[3] = {10 / scale, 200 / scale, 10 / scale},
                y[3] = {10 / scale, 10 / scale, 150 / scale};
    filledTriangle(ctx, x, y, 0x010000FF);
    EXPECT_EQ(rgbAt(20, 20), 0xFF0000u);
    EXPECT_NE(rgbAt(190, 140), 0xFF0000u);
}

} // namespace
