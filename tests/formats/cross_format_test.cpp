// The same plot (axes with labels, a hatched area, a curve with symbols, a text, in three
// colours) written as PostScript, PDF, SVG and PNG, and drawn by Ghostscript, pdftoppm,
// rsvg-convert and our own raster at one scale: the four pictures agree. Each picture is placed
// where its format puts the page (no picture is moved to fit the others), so a fault of
// coordinates, scale or colour in any one writer shows.
//
// Agreement: every pixel with ink is classed by its colour: red, green, blue or black. A dark
// pixel of a reader's picture (a channel below 160) is missed when our raster has no ink of its
// class within one pixel of it; a pixel of our raster is missed when the reader's picture has no
// ink of its class within one pixel of it, faint ink included (below 232: pdftoppm and librsvg
// smooth the edges of their strokes, and a thin stroke may leave only faint pixels). At most 1%
// of the ink pixels of each class may be missed either way (0.6% is the most seen): the readers
// round differently, our raster setting the pixel of each rounded point, the others filling the
// stroked paths.
#include "common/ink_agreement.h"
#include "common/page_pictures.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"

#include <array>
#include <cmath>
#include <vector>

using namespace kalvot;

namespace {

using CrossFormat = PlotFixture;

win::Surface readPicture(const std::string& file) {
    win::Surface picture;
    EXPECT_EQ(win::readPng(file, picture), win::PngStatus::ok) << file;
    return picture;
}

TEST_F(CrossFormat, FourReadersDrawTheSamePlot) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(RSVG_CONVERT_PROGRAM, "librsvg2-bin");
    // The white page of the other formats.
    ctx->session.requestedColourMode = 2;
    ASSERT_TRUE(openPlot("PNG"));
    const float rasterScale = ctx->session.deviceScale; // pixels per plot unit
    drawCrossFormatPlot(ctx);
    kalfin();
    float scales[3];
    const char* keywords[3] = {"PS", "PDF", "SVG"};
    for (int i = 0; i < 3; ++i) {
        resetContext();
        ASSERT_TRUE(openPlot(keywords[i]));
        scales[i] = ctx->session.deviceScale;
        drawCrossFormatPlot(ctx);
        kalfin();
    }
    EXPECT_FLOAT_EQ(scales[2], rasterScale); // SVG: the same device units as the raster

    // Resolutions at which a plot unit is as many pixels as on the raster: PostScript's units
    // are 1/20 mm, PDF's points.
    constexpr double pointsPerUnit = 0.1417322835;
    const double psDpi = 72.0 * rasterScale / (scales[0] * pointsPerUnit);
    const double pdfDpi = 72.0 * rasterScale / scales[1];
    const ToolRun gs = runTool(std::string(GS_PROGRAM) +
                               " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 -r" +
                               std::to_string(psDpi) + " -sOutputFile=" + dir.file("ps.png") + " " +
                               dir.file("kalvot.ps"));
    ASSERT_EQ(gs.status, 0) << gs.output;
    const ToolRun poppler =
        runTool(std::string(PDFTOPPM_PROGRAM) + " -png -singlefile -thinlinemode solid -r " +
                std::to_string(pdfDpi) + " " + dir.file("kalvot.pdf") + " " + dir.file("pdf"));
    ASSERT_EQ(poppler.status, 0) << poppler.output;
    const ToolRun rsvg = runTool(std::string(RSVG_CONVERT_PROGRAM) + " -b white -o " +
                                 dir.file("svg.png") + " " + dir.file("kalvot.svg"));
    ASSERT_EQ(rsvg.status, 0) << rsvg.output;
    // qpdf's status is 0 only without errors and warnings.
    const ToolRun qpdf = runTool(std::string(QPDF_PROGRAM) + " --check " + dir.file("kalvot.pdf"));
    EXPECT_EQ(qpdf.status, 0) << qpdf.output;

    // Our PNG, read back by the library's own reader.
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0) << "our reader could not read our PNG";
    const int w = png.width, h = png.height;
    const Ink reference = inkOf(png, w, h, 0, 0);
    // PostScript puts the page 7.5 mm and 10 mm into the portrait paper, which the picture shows
    // turned upright: 10 mm from its left edge and 7.5 mm from its top.
    const double pixelsPerUnit = psDpi * pointsPerUnit / 72.0;
    struct Reader {
        const char* name;
        win::Surface picture;
        double dx, dy; // where the plot's origin lies in the picture
    };
    const Reader readers[3] = {
        {"Ghostscript (PostScript)", upright(readPicture(dir.file("ps.png"))), 200 * pixelsPerUnit,
         150 * pixelsPerUnit},
        {"pdftoppm (PDF)", readPicture(dir.file("pdf.png")), 0, 0},
        {"rsvg-convert (SVG)", readPicture(dir.file("svg.png")), 0, 0},
    };
    for (const Reader& reader : readers) {
        const Agreement theirs =
            compare(inkOf(reader.picture, w, h, reader.dx, reader.dy), reference);
        const Agreement ours =
            compare(reference, inkOf(reader.picture, w, h, reader.dx, reader.dy, true));
        for (int c = Black; c < classCount; ++c) {
            EXPECT_GT(ours.count[c], 200) << reader.name << " " << classNames[c];
            EXPECT_LE(theirs.missed[c] * 100, theirs.count[c])
                << reader.name << ": " << theirs.missed[c] << " of its " << theirs.count[c] << " "
                << classNames[c] << " pixels have none on the raster near them";
            EXPECT_LE(ours.missed[c] * 100, ours.count[c])
                << reader.name << ": " << ours.missed[c] << " of the raster's " << ours.count[c]
                << " " << classNames[c] << " pixels have none of its near them";
        }
    }
}

} // namespace
