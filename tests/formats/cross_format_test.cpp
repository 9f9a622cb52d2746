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
#include <filesystem>
#include <functional>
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

// A WMF file as LibreOffice and libwmf draw it, beside the PostScript of the same plot drawn by
// Ghostscript, for the pages of both resolutions of the recording (1440 and 254 units per inch)
// and both orientations. The plot is framed by the page (pagera), so that the ink's box is the
// page wherever a reader puts it and at whatever size, and once more without the frame, where the
// ink's box is smaller than the page and of another aspect: a reader that drew the box of what is
// drawn onto the page would stretch it. Each reader draws the ink's box at its true aspect (its
// width over its height within 1% of the PostScript's, which on a framed page is the page's), and,
// its box scaled onto the PostScript's, the same ink (at most 1% of the ink pixels of each colour
// missed either way, as above; 0.34% is the most seen). LibreOffice (Draw) converts every file to
// PDF in one run, rendered by pdftoppm; wmf2svg's SVG is rendered by rsvg-convert. Each is
// rendered again at the scale of the PostScript's picture once its first rendering showed its
// size.
TEST_F(CrossFormat, LibreOfficeAndLibwmfDrawTheWmfAsThePostScript) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    REQUIRE_TOOL(SOFFICE_PROGRAM, "libreoffice-draw");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(WMF2SVG_PROGRAM, "libwmf-bin");
    REQUIRE_TOOL(RSVG_CONVERT_PROGRAM, "librsvg2-bin");
    struct Page {
        const char* name;
        float width, height; // page units
        bool framed;
    };
    const Page pages[] = {{"landscape", 2969.0f, 2099.0f, true},
                          {"portrait", 2099.0f, 2969.0f, true},
                          {"wide", 6000.0f, 2099.0f, true},
                          {"unframed", 2969.0f, 2099.0f, false}};
    std::string wmfFiles;
    for (const Page& page : pages) {
        for (const char* keyword : {"PS", "WMF"}) {
            resetContext();
            ctx->session.requestedColourMode = 2;
            ctx->session.pageWidth = page.width;
            ctx->session.pageHeight = page.height;
            ASSERT_TRUE(openPlot(keyword)) << page.name;
            color("FORE");
            if (page.framed) pagera();
            drawCrossFormatPlot(ctx);
            kalfin();
            const std::string extension = keyword[0] == 'P' ? ".ps" : ".wmf";
            std::filesystem::rename(dir.path() / ("kalvot" + extension),
                                    dir.path() / (page.name + extension));
        }
        wmfFiles += " " + dir.file(std::string(page.name) + ".wmf");
    }
    // A profile of its own beside the CGM test's, so that the two may run at once.
    const std::string profile = std::string(LIBREOFFICE_PROFILE) + "/wmf";
    const ToolRun office = runTool(
        "HOME=" + profile + "/home " + SOFFICE_PROGRAM + " -env:UserInstallation=file://" +
        profile + "/user --headless --convert-to pdf --outdir " + dir.file("office") + wmfFiles);
    ASSERT_EQ(office.status, 0) << office.output;

    auto render = [](const std::string& command, const std::string& png) {
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
        return readPicture(png);
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        const std::string name = page.name;
        ASSERT_TRUE(dir.exists("office/" + name + ".pdf")) << office.output;
        const ToolRun svg = runTool(std::string(WMF2SVG_PROGRAM) + " -o " +
                                    dir.file(name + ".svg") + " " + dir.file(name + ".wmf"));
        ASSERT_EQ(svg.status, 0) << svg.output;
        // The PostScript page, upright.
        win::Surface ps = render(std::string(GS_PROGRAM) +
                                     " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m "
                                     "-sPAPERSIZE=a4 -r100 -sOutputFile=" +
                                     dir.file(name + "-ps.png") + " " + dir.file(name + ".ps"),
                                 dir.file(name + "-ps.png"));
        if (page.width > page.height) ps = upright(ps);
        const InkBox psBox = inkBoxOf(ps);
        ASSERT_GT(psBox.width(), 500);
        if (page.framed) {
            EXPECT_NEAR(psBox.aspect() / (page.width / page.height), 1.0, 0.01);
        }
        const int w = psBox.width(), h = psBox.height();
        const Ink reference = inkInBox(ps, psBox, w, h);

        // Each reader's rendering at a scale, as a command: first at scale 1, then at the scale
        // that makes its box as wide as the PostScript's.
        struct Reader {
            const char* name;
            std::function<std::string(double scale, const std::string& png)> command;
        };
        const Reader readers[] = {
            {"LibreOffice",
             [&](double scale, const std::string& png) {
                 return std::string(PDFTOPPM_PROGRAM) + " -png -singlefile -r " +
                        std::to_string(100 * scale) + " " + dir.file("office/" + name + ".pdf") +
                        " " + png.substr(0, png.size() - 4);
             }},
            {"libwmf",
             [&](double scale, const std::string& png) {
                 return std::string(RSVG_CONVERT_PROGRAM) + " -b white -z " +
                        std::to_string(scale) + " -o " + png + " " + dir.file(name + ".svg");
             }},
        };
        for (const Reader& reader : readers) {
            const std::string png = dir.file(name + "-" + reader.name + ".png");
            const InkBox first = inkBoxOf(render(reader.command(1.0, png), png));
            ASSERT_GT(first.width(), 100) << reader.name;
            const win::Surface picture =
                render(reader.command(static_cast<double>(w) / first.width(), png), png);
            const InkBox box = inkBoxOf(picture);
            EXPECT_NEAR(box.aspect() / psBox.aspect(), 1.0, 0.01)
                << reader.name << ": " << box.width() << " x " << box.height() << " where the "
                << "PostScript's page is " << w << " x " << h;
            const Agreement theirs = compare(inkInBox(picture, box, w, h), reference);
            const Agreement ours = compare(reference, inkInBox(picture, box, w, h, true));
            for (int c = Black; c < classCount; ++c) {
                EXPECT_GT(ours.count[c], 200) << reader.name << " " << classNames[c];
                EXPECT_LE(theirs.missed[c] * 100, theirs.count[c])
                    << reader.name << ": " << theirs.missed[c] << " of its " << theirs.count[c]
                    << " " << classNames[c] << " pixels have none of the PostScript's near them";
                EXPECT_LE(ours.missed[c] * 100, ours.count[c])
                    << reader.name << ": " << ours.missed[c] << " of the PostScript's "
                    << ours.count[c] << " " << classNames[c]
                    << " pixels have none of its near them";
            }
        }
    }
}

} // namespace
