// Pictures of the drawing primitives on PostScript pages, rendered by Ghostscript and compared
// with reference images in tests/fixtures/draw: the hatch patterns, the symbols, and frames,
// arcs and shield regions. One page (one Ghostscript run) per picture.
//
// When a picture changes on purpose, write its reference again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/draw_tests --gtest_filter='Pictures.*'
// and look at it before committing it.
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "draw/ellipses.h"
#include "draw/frames.h"
#include "draw/shielding.h"
#include "draw/symbols.h"
#include "kalvot.h"
#include "script/image_compare.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

class Pictures : public PlotFixture {
protected:
    // Opens a plot on white paper ("POST").
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot("POST"));
    }

    // Ends the plot, renders it at 72 dots per inch and compares it with the reference (or,
    // asked to, writes the reference).
    void compareWithReference(const std::string& name) {
        REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
        const std::string file = dir.file(ctx->output.plotFileName);
        kalfin();
        const std::string png = dir.file(name + ".png");
        const ToolRun run = runTool(std::string(GS_PROGRAM) +
                                    " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 "
                                    "-sOutputFile=" +
                                    png + " " + file);
        ASSERT_TRUE(run.status == 0 && run.output.empty()) << run.status << ": " << run.output;
        win::Surface image;
        ASSERT_EQ(win::readPng(png, image), win::PngStatus::ok);
        const std::string reference = std::string(KALVOT_FIXTURES) + "/draw/" + name + ".png";
        if (std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr) {
            std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
            ASSERT_TRUE(win::writePng(image, reference));
        }
        win::Surface expected;
        ASSERT_EQ(win::readPng(reference, expected), win::PngStatus::ok)
            << "no reference image " << reference << ": write it as the comment above says";
        const win::ImageDifference difference = win::compareImages(image, expected, 8);
        EXPECT_TRUE(difference.matches(image.width * image.height / 1000))
            << difference.differingPixels << " pixels differ; largest difference "
            << difference.largestDifference;
    }
};

// The three shapes of the hatch table, 180 plot units wide, at (x, y): a square, a concave
// polygon (a U upside down) and a polygon with a hole (a key-hole cut along y = 90).
void hatchShapes(int x, int y) {
    const std::vector<std::vector<int>> shapes[3] = {
        {{0, 180, 180, 0}, {0, 0, 180, 180}},
        {{0, 180, 180, 120, 120, 60, 60, 0}, {0, 0, 180, 180, 60, 60, 180, 180}},
        {{0, 0, 180, 180, 0, 0, 50, 50, 130, 130, 50, 50},
         {90, 0, 0, 180, 180, 90, 90, 130, 130, 50, 50, 90}},
    };
    for (int k = 0; k < 3; ++k) {
        std::vector<int> xs = shapes[k][0], ys = shapes[k][1];
        for (int& v : xs) v += x + 240 * k;
        for (int& v : ys) v += y;
        areaf(xs.data(), ys.data(), static_cast<int>(xs.size()));
    }
}

// Every pattern 0 to 17 and six codes (angle x 1000 + type x 100 + density x 10 + cross) on
// the three shapes: four patterns to a row of twelve shapes, six rows.
TEST_F(Pictures, HatchPatterns) {
    std::vector<int> patterns;
    for (int p = 0; p < 18; ++p) patterns.push_back(p);
    for (int code : {120151, 30560, 60650, 15770, 150351, 80821}) patterns.push_back(code);
    for (size_t i = 0; i < patterns.size(); ++i) {
        setShadingPattern(ctx, patterns[i]);
        const int column = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
        hatchShapes(40 + 730 * column, 60 + 340 * row);
    }
    compareWithReference("hatching");
}

// The 24 symbols at sizes 20, 40 and 80, unrotated and turned by 30 degrees: a column per
// symbol, a row per size and angle.
TEST_F(Pictures, Symbols) {
    const int sizes[3] = {20, 40, 80};
    const float angles[2] = {0.0f, 30.0f};
    for (int row = 0; row < 6; ++row) {
        ctx->curve.symbolSize = sizes[row % 3];
        ctx->pen.symbolAngle = angles[row / 3];
        for (int n = 0; n < builtInSymbols; ++n) drawSymbol(ctx, n, 80 + 120 * n, 180 + 320 * row);
    }
    compareWithReference("symbols");
}

// Frames of thickness 1, 5 and -5 (one turned), arcs and sectors at the edge angles, outlined
// and filled, and lines drawn across a shielded rectangle, a shielded turned rectangle and a
// sector region.
TEST_F(Pictures, FramesArcsAndShielding) {
    drawFrame(ctx, 100, 100, 300, 200, 1, 0.0f);
    drawFrame(ctx, 500, 100, 300, 200, 5, 0.0f);
    drawFrame(ctx, 900, 100, 300, 200, -5, 0.0f);
    drawFrame(ctx, 1400, 300, 300, 200, 3, 30.0f);
    struct Arc {
        float a, b;
        int pattern, closeSector;
    };
    const Arc arcs[] = {{0, 360, 0, 0}, {0, 90, 0, 1},    {-90, 90, 0, 0}, {350, 10, 16, 0},
                        {90, 90, 1, 0}, {45, 315, 16, 0}, {180, 0, 5, 0},  {270, 180, 16, 0}};
    for (int i = 0; i < 8; ++i) {
        setShadingPattern(ctx, arcs[i].pattern);
        drawEllipseArc(ctx, 200 + 330 * i, 700, 120, i % 2 == 0 ? 120 : 70, arcs[i].a, arcs[i].b,
                       i >= 4 ? 30.0f : 0.0f, 0, arcs[i].closeSector);
    }
    setShadingPattern(ctx, 0);
    ctx->axisSystem.frameThickness = 2;
    shlrec(300, 1100, 400, 300);
    shlrct(1200, 1100, 400, 300, 20.0f);
    const float sector[5] = {2400, 1300, 250, 0, 2094}; // 0 to 120 degrees
    ctx->axisSystem.frameThickness = 0;
    addShieldRegion(ctx, SectorRegion, sector, nullptr, 5);
    for (int y = 1000; y <= 1700; y += 40) line(100, y, 2869, y);
    shlres(3);
    for (int y = 1800; y <= 2000; y += 40) line(100, y, 2869, y);
    compareWithReference("shapes");
}

} // namespace
