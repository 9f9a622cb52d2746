// The image devices in the device dispatch: the raster opened by dorude and fitted to the page,
// lines, fills, symbols and frames of the drawing layers landing on its pixels, erasing, the
// clip rectangle of the axis system, and kalfin.
#include "devices/device_dispatch.h"
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "draw/frames.h"
#include "draw/symbols.h"
#include "kalvot.h"
#include "platform/allocation.h"
#include "raster_fixture.h"

#include <climits>
#include <filesystem>

using namespace kalvot;

namespace {

class RasterDevice : public RasterFixture {
protected:
    long long inkPixels() const {
        long long n = 0;
        for (int y = 0; y < state()->pageHeightPx; ++y)
            for (int x = 0; x < state()->pageWidthPx; ++x) n += indexAt(x, y) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(RasterDevice, VirtOpensTheRasterAndWritesNothing) {
    ASSERT_TRUE(openPlot("VIRT"));
    EXPECT_EQ(ctx->session.windowWidth, 853);
    EXPECT_EQ(ctx->session.windowHeight, 603);
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, std::min(852.0f / 2969.0f, 602.0f / 2099.0f));
    EXPECT_EQ(state()->rgbaMode, 0);
    EXPECT_EQ(ctx->output.plotFile, nullptr);
    // A line across the page in the foreground colour.
    xmove(0.0f, 1000.0f);
    xdraw(2969.0f, 1000.0f);
    sendbf();
    const int row = static_cast<int>(1000.0f * ctx->session.deviceScale + 0.5f);
    EXPECT_EQ(indexAt(0, row), ctx->colour.foregroundIndex);
    EXPECT_EQ(indexAt(851, row), ctx->colour.foregroundIndex);
    erase();
    EXPECT_EQ(inkPixels(), 0);
    const size_t before = captured().size();
    kalfin();
    EXPECT_EQ(state()->mainBuffer, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_NE(captured().find("Metafile:" + std::string(51, ' ') + "<<", before), std::string::npos)
        << captured().substr(before);
}

TEST_F(RasterDevice, NoMemoryForTheRasterLeavesThePlotClosed) {
    rtl::failAllocation(0, true);
    const bool opened = openPlot("PNG");
    rtl::clearAllocationFault();
    EXPECT_FALSE(opened);
    EXPECT_NE(captured().find("Warning  53: Not enough memory in dorude"), std::string::npos);
    EXPECT_FALSE(dir.exists("kalvot.png"));
}

// Symbols 0 to 14 and frames are drawn in pixels by the raster; symbol 15 and up by vectors.
TEST_F(RasterDevice, SymbolsAndFramesInPixels) {
    ASSERT_TRUE(openPlot("VIRT"));
    const float s = ctx->session.deviceScale;
    ctx->curve.symbolSize = 40;
    drawSymbol(ctx, 3, 1000, 700);
    sendbf();
    const int cx = static_cast<int>(1000 * s + 0.5f), cy = static_cast<int>(700 * s + 0.5f);
    const int h = static_cast<int>(40 * s + 0.5f) / 2;
    EXPECT_EQ(inkPixels(), 4 * h + 1);
    EXPECT_NE(indexAt(cx - h, cy), 0);
    EXPECT_NE(indexAt(cx, cy + h), 0);
    erase();
    drawSymbol(ctx, 16, 1000, 700); // a filled square: by vectors and the polygon fill
    sendbf();
    EXPECT_GT(inkPixels(), (2 * h - 1) * (2 * h - 1));
    erase();
    const int vectors = ctx->session.vectorCount;
    drawFrame(ctx, 1000, 1000, 400, 300, 8, 0.0f);
    const int lines =
        static_cast<int>((1000 + 7) * s + 0.5f) - static_cast<int>(1000 * s + 0.5f) + 1;
    EXPECT_EQ(ctx->session.vectorCount - vectors, 4 * lines);
    const int x1 = static_cast<int>(1000 * s + 0.5f), y1 = static_cast<int>(1000 * s + 0.5f);
    for (int i = 0; i < lines; ++i) EXPECT_NE(indexAt(x1 - i, y1 - i), 0) << i;
    EXPECT_EQ(indexAt(x1 - lines, y1), 0);
    EXPECT_EQ(indexAt(x1 + 1, y1 + 1), 0);
}

// A solid rectangle and a solid polygon go to the raster's fills.
TEST_F(RasterDevice, SolidAreasAreFilled) {
    ASSERT_TRUE(openPlot("VIRT"));
    fillRectangle(ctx, 100.0f, 100.0f, 199.0f, 149.0f, 5);
    const int a = static_cast<int>(100 * ctx->session.deviceScale + 0.5f);
    const int b = static_cast<int>(199 * ctx->session.deviceScale + 0.5f);
    const int c = static_cast<int>(149 * ctx->session.deviceScale + 0.5f);
    EXPECT_EQ(inkPixels(), static_cast<long long>(b - a + 1) * (c - a + 1));
    EXPECT_EQ(indexAt(a, a), 5);
    erase();
    setShadingPattern(ctx, 16);
    ctx->curve.areaOutline = 0;
    const int x[] = {500, 900, 700}, y[] = {500, 500, 900};
    areaf(x, y, 3);
    const long long area = inkPixels();
    const double expected = 0.5 * 400 * 400 * ctx->session.deviceScale * ctx->session.deviceScale;
    EXPECT_NEAR(static_cast<double>(area), expected, 0.1 * expected);
}

// The axis system's clip window reaches the raster through the window options.
TEST_F(RasterDevice, AxisClippingSetsTheClipRectangle) {
    ASSERT_TRUE(openPlot("VIRT"));
    windowOption(ctx, 11, 10);
    windowOption(ctx, 12, 20);
    windowOption(ctx, 13, 30);
    windowOption(ctx, 14, 40);
    windowOption(ctx, 33, 0);
    EXPECT_EQ(state()->clipRectOn, 1);
    EXPECT_EQ(std::vector<int>(state()->clipRect, state()->clipRect + 4),
              (std::vector<int>{10, 20, 30, 40}));
    rasterLine(ctx, 0, 25, 100, 25);
    EXPECT_EQ(inkPixels(), 21);
    windowOption(ctx, 33, 1);
    EXPECT_EQ(state()->clipRectOn, 0);
}

} // namespace

namespace {

// A wide line to a point far off the page is as wide on the image as on paper, on both sides
// of its centre: across the row at y = 1000 the ink of the line y = x reaches half its
// (slanted) width to the left and to the right of x = 1000.
TEST_F(RasterDevice, WideLinesToFarPointsHaveBothSides) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"to 1e5", 500, 500, 1e5f, 1e5f},
        {"to 1e30", 500, 500, 1e30f, 1e30f},
        {"from 1e30", 1e30f, 1e30f, 500, 500},
        {"from -1e30 to 1e30", -1e30f, -1e30f, 1e30f, 1e30f},
    };
    ASSERT_TRUE(openPlot("VIRT"));
    const float s = ctx->session.deviceScale;
    const int row = static_cast<int>(1000 * s + 0.5f);
    const int centre = static_cast<int>(1000 * s + 0.5f);
    const float half = 100.0f * std::sqrt(2.0f) * s;
    linwid(200);
    for (const Case& c : cases) {
        erase();
        xmove(c.x1, c.y1);
        xdraw(c.x2, c.y2);
        sendbf();
        int left = centre, right = centre;
        while (left > 0 && indexAt(left - 1, row) != 0) --left;
        while (right < state()->pageWidthPx - 1 && indexAt(right + 1, row) != 0) ++right;
        EXPECT_NEAR(centre - left, half, 2.0f) << c.what;
        EXPECT_NEAR(right - centre, half, 2.0f) << c.what;
    }
}

} // namespace

namespace {

// A frame reaching past the range of int is drawn by lines and clipped: its top and left
// edges run from its corner to the page's edges.
TEST_F(RasterDevice, FramesPastTheRangeOfInt) {
    ASSERT_TRUE(openPlot("VIRT"));
    drawFrame(ctx, 100, 100, INT_MAX, INT_MAX, 1, 0.0f);
    sendbf();
    const int corner = static_cast<int>(100 * ctx->session.deviceScale + 0.5f);
    for (int x = corner; x < state()->pageWidthPx; ++x) ASSERT_NE(indexAt(x, corner), 0) << x;
    for (int y = corner; y < state()->pageHeightPx; ++y) ASSERT_NE(indexAt(corner, y), 0) << y;
    EXPECT_EQ(indexAt(corner - 1, corner - 1), 0);
}

} // namespace
