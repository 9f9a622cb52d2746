// A whole plot on graphics windows: axes, labels, a curve, a hatched area, symbols and a text in
// a window font, as the window shows it (against a reference picture), saved from the screen
// as a PNG file (judged by pngcheck), and drawn with OpenGL (read back and compared with the
// window system's picture).
#include "common/temp_dir.h"
#include "devices/external_tools.h"
#include "draw/area_fill.h"
#include "draw/symbols.h"
#include "output/plot_stream.h"
#include "platform/png_reader.h"
#include "raster/image_export.h"
#include "screen/screen_fixture.h"
#include "script/image_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace kalvot;

namespace {

const std::string reference = std::string(KALVOT_FIXTURES) + "/devices/screen_plot.png";

// The plot of this file, on the open screen.
void drawPlot(PlotContext* ctx) {
    height(60);
    winfnt("Arial");
    messag("Screen plot", 900, 120);
    complx();
    height(36);
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    const int n = 100;
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0f * static_cast<float>(i) / (n - 1);
        y[i] = std::sin(x[i]);
    }
    color("RED");
    linwid(5);
    curve(x.data(), y.data(), n);
    linwid(1);
    color("BLUE");
    setShadingPattern(ctx, 3);
    const int ax[4] = {800, 1400, 1400, 800}, ay[4] = {1000, 1000, 1500, 1500};
    areaf(ax, ay, 4);
    color("GREE");
    for (int k = 0; k < 6; ++k) {
        ctx->curve.symbolSize = 40;
        drawSymbol(ctx, k * 3, 1700 + 100 * k, 1300);
    }
    color("FORE");
    endgrf();
}

// The pixels the window shows, as the image writers read them (red, green, blue rows).
win::Surface surfaceOf(const std::vector<uint8_t>& rgb, int w, int h) {
    win::Surface s(w, h, 0);
    for (int i = 0; i < w * h; ++i)
        s.pixels[static_cast<size_t>(i)] = static_cast<uint32_t>(rgb[3 * i]) << 16 |
                                           static_cast<uint32_t>(rgb[3 * i + 1]) << 8 |
                                           rgb[3 * i + 2];
    return s;
}

win::Surface readPage(PlotContext* ctx) {
    const int w = ctx->screenDriver->pageWidthPx, h = ctx->screenDriver->pageHeightPx;
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(w) * static_cast<size_t>(h));
    int status = 0;
    const bool here = ctx->screenDriver->pixelCopyMode == 0 && ctx->screenDriver->openGl == 0;
    if (here) screenImageMode(ctx, 0, &status);
    screenReadPixels(ctx, rgb.data(), 0, 0, w, h, 1);
    if (here) screenImageMode(ctx, 1, &status);
    return surfaceOf(rgb, w, h);
}

// Pixels of a that no pixel of b within one pixel matches within the tolerance in every channel.
long long unmatchedPixels(const win::Surface& a, const win::Surface& b, int tolerance) {
    auto close = [tolerance](uint32_t p, uint32_t q) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                         static_cast<int>((q >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    };
    long long count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < b.width && v < b.height)
                        matched = close(a.row(y)[x], b.row(v)[u]);
                }
            if (!matched) ++count;
        }
    return count;
}

using ScreenPlot = ScreenFixture;

} // namespace

TEST_F(ScreenPlot, TheWindowShowsThePlot) {
    ASSERT_TRUE(openScreen("XWIN"));
    drawPlot(ctx);
    const win::script::SnapshotMatch match = win::script::matchSnapshot(window(), reference);
    EXPECT_TRUE(match.matches) << match.message;
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

// The page saved as an image file: a palette image of the colour table, and in RGB colour mode
// the window's pixels as they are.
TEST_F(ScreenPlot, SavedFromTheScreenAsPngPassesPngcheck) {
    ASSERT_TRUE(openScreen("XWIN"));
    drawPlot(ctx);
    for (int colourMode : {0, 1}) {
        ctx->image.imageColourMode = colourMode;
        const std::string file = dir.file("screen" + std::to_string(colourMode) + ".png");
        PlotStream* stream = openPlotStream(ctx, file.c_str());
        ASSERT_NE(stream, nullptr);
        exportImageFile(ctx, stream, file.c_str(), PngImage);
        EXPECT_EQ(closePlotStream(stream), 0);
        EXPECT_EQ(ctx->message.warningCount, 0) << captured();
        const ToolRun check = runTool("pngcheck " + file);
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find(colourMode == 1 ? "RGB" : "palette"), std::string::npos)
            << check.output;
    }
    win::Surface saved;
    ASSERT_EQ(win::readPng(dir.file("screen1.png"), saved), win::PngStatus::ok);
    EXPECT_TRUE(win::compareImages(saved, shownPixels(), 0).matches());
}

// OpenGL draws the same plot units in the same window size; its lines and fills fall on the
// same pixels within one pixel, its text comes from the font's outlines instead of the window
// system's glyphs. At most one pixel in 400 may lack a pixel of the other picture within one
// pixel whose channels all lie within 96 (about one in 1000 does; a blank page, one in 50).
TEST_F(ScreenPlot, OpenGlAgreesWithTheWindowSystem) {
    ASSERT_TRUE(openScreen("XWIN"));
    drawPlot(ctx);
    const win::Surface gdi = readPage(ctx);
    kalfin();
    ASSERT_TRUE(openScreen("GL"));
    ASSERT_EQ(state()->openGl, 1);
    drawPlot(ctx);
    const win::Surface gl = readPage(ctx);
    ASSERT_EQ(gl.width, gdi.width);
    ASSERT_EQ(gl.height, gdi.height);
    const long long total = static_cast<long long>(gl.width) * gl.height;
    const long long unmatched =
        std::max(unmatchedPixels(gl, gdi, 96), unmatchedPixels(gdi, gl, 96));
    EXPECT_LE(unmatched, total / 400) << unmatched << " of " << total << " pixels";
}
