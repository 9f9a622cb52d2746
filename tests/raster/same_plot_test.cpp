// The same plot (axes, labels, a hatched area, a curve with symbols, a title) written as PNG and
// as PostScript from the same plot units: pngcheck passes the PNG, and Ghostscript's rendering of
// the PostScript, brought to the PNG's scale, agrees with it.
//
// Agreement: both pictures reduced to ink (any channel below 160) and aligned by the corner of
// their ink; an ink pixel of either picture counts as missed when the other has no ink within
// one pixel of it. At most 0.5% of the ink pixels of each picture may be missed (differences of
// rounding: the raster rounds every point to its pixel, Ghostscript fills the stroked path).
#include "common/page_pictures.h"
#include "draw/area_fill.h"
#include "kalvot.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"
#include "raster_fixture.h"

#include <cmath>
#include <vector>

using namespace kalvot;

namespace {

class SamePlot : public RasterFixture {
protected:
    void drawPlot() {
        height(40);
        messag("Raster and PostScript", 900, 180);
        graf(0.0f, 10.0f, 0.0f, 2.0f, -1.5f, 1.5f, -1.5f, 0.5f);
        setShadingPattern(ctx, 4);
        const int ax[] = {900, 1500, 1300, 700}, ay[] = {1300, 1300, 1700, 1700};
        areaf(ax, ay, 4);
        std::vector<float> x(101), y(101);
        for (int i = 0; i <= 100; ++i) {
            x[i] = 0.1f * static_cast<float>(i);
            y[i] = std::sin(x[i]);
        }
        ctx->curve.symbolNumber = 0;
        ctx->curve.symbolFrequency = 10;
        curve(x.data(), y.data(), 101);
        endgrf();
    }
};

struct Ink {
    int width = 0, height = 0;
    std::vector<uint8_t> on;
    int x1 = 0, y1 = 0; // the corner of the ink
    long long count = 0;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               on[static_cast<size_t>(y) * width + x];
    }
};

Ink inkOf(const win::Surface& picture) {
    Ink ink{picture.width, picture.height, std::vector<uint8_t>(picture.pixels.size()),
            picture.width, picture.height};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.row(y)[x];
            const bool on = (p >> 16 & 0xFF) < 160 || (p >> 8 & 0xFF) < 160 || (p & 0xFF) < 160;
            if (!on) continue;
            ink.on[static_cast<size_t>(y) * picture.width + x] = 1;
            ++ink.count;
            ink.x1 = std::min(ink.x1, x);
            ink.y1 = std::min(ink.y1, y);
        }
    return ink;
}

// The ink pixels of a with no ink of b within one pixel (b moved by dx, dy).
long long missed(const Ink& a, const Ink& b, int dx, int dy) {
    long long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            bool near = false;
            for (int v = -1; v <= 1 && !near; ++v)
                for (int u = -1; u <= 1 && !near; ++u) near = b.at(x + dx + u, y + dy + v);
            n += near ? 0 : 1;
        }
    return n;
}

TEST_F(SamePlot, PngAgreesWithGhostscriptsPostScript) {
    REQUIRE_TOOL(PNGCHECK_PROGRAM, "pngcheck");
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ctx->session.requestedColourMode = 2; // the white page of PostScript
    ASSERT_TRUE(openPlot("PNG"));
    const float rasterScale = ctx->session.deviceScale; // pixels per plot unit
    drawPlot();
    kalfin();
    ctx->session.requestedColourMode = 4;
    ASSERT_TRUE(openPlot("PS"));
    const float paperScale = ctx->session.deviceScale; // 1/20 mm per plot unit
    drawPlot();
    kalfin();

    const ToolRun check = runTool(std::string(PNGCHECK_PROGRAM) + " " + dir.file("kalvot.png"));
    EXPECT_EQ(check.status, 0) << check.output;
    int status = 1;
    readPng(ctx, dir.file("kalvot.png").c_str(), 0, 0, 0, 0, 0, 0, &status);
    ASSERT_EQ(status, PngDone);
    const LoadedImage* image = ctx->loadedImage;
    win::Surface png(image->width, image->height);
    for (size_t i = 0; i < png.pixels.size(); ++i)
        png.pixels[i] = static_cast<uint32_t>(image->rgb[3 * i] << 16 | image->rgb[3 * i + 1] << 8 |
                                              image->rgb[3 * i + 2]);

    // The resolution at which a plot unit of the paper is as many pixels as on the raster.
    const double dpi = rasterScale / (paperScale / 508.0);
    const std::string rendered = dir.file("page.png");
    const ToolRun run =
        runTool(std::string(GS_PROGRAM) +
                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 -r" +
                std::to_string(dpi) + " -sOutputFile=" + rendered + " " + dir.file("kalvot.ps"));
    ASSERT_EQ(run.status, 0) << run.output;
    win::Surface page;
    ASSERT_EQ(win::readPng(rendered, page), win::PngStatus::ok);
    const Ink ours = inkOf(png), theirs = inkOf(upright(page));
    ASSERT_GT(ours.count, 2000);
    const int dx = theirs.x1 - ours.x1, dy = theirs.y1 - ours.y1;
    const long long oursMissed = missed(ours, theirs, dx, dy);
    const long long theirsMissed = missed(theirs, ours, -dx, -dy);
    EXPECT_LE(oursMissed * 1000, ours.count * 5) << oursMissed << " of " << ours.count;
    EXPECT_LE(theirsMissed * 1000, theirs.count * 5) << theirsMissed << " of " << theirs.count;
}

} // namespace
