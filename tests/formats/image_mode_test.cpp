// Image mode on PostScript and PDF files: the page raster written into the file as an image
// (its text, its place, the white mask), drawn by Ghostscript and pdftoppm; and images included
// into a plot on the raster devices, at their place, scaled, and on a rotated page.
#include "common/lit_surface.h"
#include "common/page_pictures.h"
#include "common/png_files.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/pen_layer.h"
#include "formats/image_mode.h"
#include "kalvot.h"
#include "raster/file_type.h"
#include "raster/memory_raster.h"
#include "raster/screen_driver_state.h"

#include <cstdio>
#include <filesystem>
#include <vector>

using namespace kalvot;

namespace {

class ImageMode : public PlotFixture {
protected:
    // Left half red, right half blue, a white hole in the middle: w x h RGB bytes.
    static std::vector<uint8_t> picture(int w, int h) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool hole = std::abs(2 * x - w) < w / 3 && std::abs(2 * y - h) < h / 3;
                const uint8_t r = hole || x < w / 2 ? 255 : 0, b = hole || x >= w / 2 ? 255 : 0;
                const uint8_t g = hole ? 255 : 0;
                rgb.insert(rgb.end(), {r, g, b});
            }
        return rgb;
    }
    // A plot with a black line across the page and, on top, the picture as a page raster of
    // w x h pixels placed in a box in the middle of the page, its white masked.
    void plotMaskedRaster(const char* keyword, int w, int h) {
        ASSERT_TRUE(openPlot(keyword));
        const int pw = ctx->session.pageWidthUnits, ph = ctx->session.pageHeightUnits;
        line(0, ph / 2, pw, ph / 2);
        ImageState& i = ctx->image;
        i.ownRasterSize = 1;
        i.ownRasterWidth = w;
        i.ownRasterHeight = h;
        i.imagePlacementOn = 1;
        const int box[4] = {pw / 4, ph / 4, pw / 2, ph / 2};
        std::copy(box, box + 4, i.imagePlacement);
        i.rasterMaskColour = 0;
        i.pixelRgbMode = 1;
        imgini();
        const std::vector<uint8_t> rgb = picture(w, h);
        wpixls(rgb.data(), 0, 0, w, h);
        imgfin();
        kalfin();
    }
};

// The image's text: its type, size and matrix, and the pixels as upper-case hexadecimal pairs;
// white is masked only when asked.
TEST_F(ImageMode, PostScriptImageText) {
    for (const int mask : {-1, 0}) {
        resetContext();
        ASSERT_TRUE(openPlot("POST"));
        ctx->image.ownRasterSize = 1;
        ctx->image.ownRasterWidth = 2;
        ctx->image.ownRasterHeight = 1;
        ctx->image.rasterMaskColour = mask;
        imgini();
        EXPECT_EQ(ctx->session.windowWidth, 2);
        wpixel(1, 0, 0x01AB0012);
        imgfin();
        const std::string ps = closedPlotFile();
        for (const char* text :
             {"/DeviceRGB setcolorspace ", "translate ", "90 rotate ", "scale \n<< \n",
              "/Width 2 \n/Height 1 \n/BitsPerComponent 8 \n/Decode [0 1 0 1 0 1] \n",
              "/ImageMatrix [2 0 0 -1 0 1] \n/DataSource currentfile /ASCIIHexDecode filter \n"
              ">> image \nFFFFFF1200AB\n> grestore "})
            EXPECT_NE(ps.find(text), std::string::npos) << text << "\n" << ps;
        const bool masked =
            ps.find("/ImageType 4 \n/MaskColor [255 255 255] \n") != std::string::npos;
        EXPECT_EQ(masked, mask == 0);
        EXPECT_EQ(ps.find("/ImageType 1 \n") != std::string::npos, mask == -1);
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

// The masked page raster over a line, as Ghostscript and pdftoppm draw it: the line shows
// through the white hole of the picture and nowhere else inside its box.
TEST_F(ImageMode, PageRasterAsTheReadersDrawIt) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    plotMaskedRaster("POST", 30, 20);
    const std::string psFile = dir.file(ctx->output.plotFileName);
    resetContext();
    plotMaskedRaster("PDF", 30, 20);
    const std::vector<win::Surface> ps = renderPages(GS_PROGRAM, dir.path().string(), {psFile}, 20);
    const ToolRun poppler = runTool(std::string(PDFTOPPM_PROGRAM) + " -png -singlefile -r 20 " +
                                    dir.file("kalvot.pdf") + " " + dir.file("pdf"));
    ASSERT_EQ(poppler.status, 0) << poppler.output;
    win::Surface pdf;
    ASSERT_EQ(win::readPng(dir.file("pdf.png"), pdf), win::PngStatus::ok);
    const std::string fixtures = std::string(KALVOT_FIXTURES) + "/formats/";
    expectMatchesReference(ps[0], fixtures + "page_raster_ps.png");
    expectMatchesReference(pdf, fixtures + "page_raster_pdf.png");
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

// A z-buffered lit surface over the 3-D axes on PostScript and PDF pages, as Ghostscript and
// pdftoppm draw them (the PDF plot's z-buffer ended by kalfin): the page raster's white is left
// out, so the axes drawn before it show around the surface; the two pictures agree (blocks of 3 x 3
// pixels: mean channel difference at most 2, at most 2 % of the blocks with a channel off by more
// than 48; 0.8 and 0.3 % seen).
TEST_F(ImageMode, ZBufferedSurfaceOnThePageRaster) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    std::vector<std::string> files;
    float scales[2] = {};
    int pageSize[2] = {};
    for (const char* keyword : {"POST", "PDF"}) {
        resetContext();
        ASSERT_TRUE(openPlot(keyword));
        scales[files.size()] = ctx->session.deviceScale;
        pageSize[0] = ctx->session.pageWidthUnits;
        pageSize[1] = ctx->session.pageHeightUnits;
        litSurfaceAxes(ctx, true);
        ctx->curve.zBufferShading = 1;
        ASSERT_EQ(zbfini(), 0) << keyword;
        drawLitSurface(ctx);
        // kalfin ends a z-buffer left running as zbffin does: the page raster is written.
        if (files.empty()) zbffin();
        files.push_back(dir.file(ctx->output.plotFileName));
        kalfin();
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
    const std::string psText = dir.read(std::filesystem::path(files[0]).filename().string());
    EXPECT_NE(psText.find("/ImageType 4 \n/MaskColor [255 255 255] \n"), std::string::npos);
    // Both pages at 0.15 pixels a plot unit.
    constexpr double pixelsPerUnit = 0.15;
    const int w = static_cast<int>(pageSize[0] * pixelsPerUnit);
    const int h = static_cast<int>(pageSize[1] * pixelsPerUnit);
    const std::string d = dir.path().string();
    const win::Surface ps = postScriptPage(GS_PROGRAM, files[0], d, scales[0], pixelsPerUnit, w, h);
    const win::Surface pdf = pdfPage(PDFTOPPM_PROGRAM, files[1], d, scales[1], pixelsPerUnit, w, h);
    const std::string fixtures = std::string(KALVOT_FIXTURES) + "/formats/";
    expectMatchesReference(ps, fixtures + "zbuffer_surface_ps.png");
    expectMatchesReference(pdf, fixtures + "zbuffer_surface_pdf.png");
    const ColourAgreement agreement = colourAgreement(ps, pdf, 3, 48);
    EXPECT_LE(agreement.meanDifference, 2.0);
    EXPECT_LE(agreement.shareOff, 0.02);
}

// An included PNG file on an image device: in its own size at the box's corner, scaled into
// the box, over the whole page; on a rotated page the box's place and size are exchanged.
TEST_F(ImageMode, IncludedImagesOnTheRaster) {
    png_files::Bytes rows;
    for (int y = 0; y < 2; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 2; ++x) rows.insert(rows.end(), {uint8_t(200), uint8_t(100 * x), 0});
    }
    const png_files::Bytes file =
        png_files::pngOf({png_files::header(2, 2), png_files::imageData(rows), png_files::iend});
    dir.write("two.png", std::string(file.begin(), file.end()));
    struct Case {
        int mode, rotated;
        int x1, y1, x2, y2; // the pixels the image covers
    };
    const Case cases[] = {
        {0, 0, 10, 5, 11, 6},  // own size at the corner (100, 50)
        {1, 0, 10, 5, 29, 14}, // scaled into 200 x 100
        {2, 0, 0, 0, 39, 29},  // over the whole page
        {1, 1, 5, 10, 14, 29}, // rotated: columns from y, rows from the page width less x
    };
    for (const Case& c : cases) {
        resetContext();
        ctx->image.imageColourMode = 1;
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = c.rotated ? 30 : 40;
        ctx->session.userWindowGeometry[3] = c.rotated ? 40 : 30;
        ctx->session.keepDeviceScale = 1;
        ASSERT_TRUE(openPlot("VIRT"));
        if (c.rotated) {
            // The rotated page is as wide (in plot units) as the unrotated one.
            ctx->session.pageRotated = 1;
        }
        ctx->session.deviceScale = 0.1f;
        ctx->session.pageWidthUnits = 400;
        ctx->session.pageHeightUnits = 300;
        ctx->axisSystem.includeImageMode = static_cast<uint8_t>(c.mode);
        const int pixelWidth = 2, pixelHeight = 2;
        EXPECT_EQ(includeImageFile(ctx, dir.file("two.png").c_str(), FilePng, 100, 50, 200, 100,
                                   pixelWidth, pixelHeight),
                  0);
        EXPECT_EQ(ctx->image.imageModeActive, 0);
        EXPECT_EQ(ctx->image.ownRasterSize, 0);
        const ScreenDriverState* s = ctx->screenDriver;
        for (int y = 0; y < s->pageHeightPx; ++y)
            for (int x = 0; x < s->pageWidthPx; ++x) {
                int value = 0;
                rasterReadPixel(ctx, x, y, &value, 1);
                const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                ASSERT_EQ((value & 0xFF) != 0, inside)
                    << "mode " << c.mode << " rotated " << c.rotated << " at " << x << "," << y;
            }
        kalfin();
    }
}

} // namespace

// A page of the TIFF device drawn back by wtiff onto a PNG page of the same size gives the
// page's pixels again, and moved by wtiffPosition; with image mode open already (54), off the
// pixel devices and for a missing file it warns and draws nothing.
TEST_F(ImageMode, WtiffDrawsTheTiffDevicesPageAgain) {
    ASSERT_TRUE(openPlot("TIFF"));
    color("red");
    const int pw = ctx->session.pageWidthUnits, ph = ctx->session.pageHeightUnits;
    const int nx[4] = {pw / 4, pw / 2, pw / 2, pw / 4}, ny[4] = {ph / 4, ph / 4, ph / 2, ph / 2};
    areaf(nx, ny, 4);
    color("blue");
    line(0, ph / 2, pw, ph - 1);
    flushPolyline(ctx);
    const int w = ctx->session.windowWidth, h = ctx->session.windowHeight;
    std::vector<uint8_t> page(3 * static_cast<size_t>(w) * h);
    rasterReadRect(ctx, page.data(), 0, 0, w, h, 1);
    // The page holds both colours' pixels, so the comparison below sees a drawing.
    int red = 0, blue = 0;
    for (size_t p = 0; p < page.size(); p += 3) {
        red += page[p] == 255 && page[p + 1] == 0 && page[p + 2] == 0;
        blue += page[p] == 0 && page[p + 1] == 0 && page[p + 2] == 255;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
    kalfin();
    const std::string tiff = dir.file("kalvot.tif");
    ASSERT_TRUE(std::filesystem::exists(tiff));
    resetContext();

    ASSERT_TRUE(openPlot("PNG"));
    ASSERT_EQ(ctx->session.windowWidth, w);
    ASSERT_EQ(ctx->session.windowHeight, h);
    wtiff(tiff.c_str());
    std::vector<uint8_t> drawn(page.size());
    rasterReadRect(ctx, drawn.data(), 0, 0, w, h, 1);
    EXPECT_TRUE(drawn == page);
    EXPECT_EQ(ctx->image.imageModeActive, 0);
    // Moved by (5, 3): page pixel (x, y) lands at (x + 5, y + 3).
    ctx->output.imageFiles.wtiffPosition[0] = 5;
    ctx->output.imageFiles.wtiffPosition[1] = 3;
    wtiff(tiff.c_str());
    rasterReadRect(ctx, drawn.data(), 0, 0, w, h, 1);
    const size_t at = (static_cast<size_t>(h / 2 + 3) * w + w / 2 + 5) * 3;
    const size_t from = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
    EXPECT_TRUE(std::equal(drawn.begin() + at, drawn.begin() + at + 3, page.begin() + from));
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
    // wtiff opens image mode itself: called with image mode open, it warns and draws nothing.
    ctx->output.imageFiles.wtiffPosition[0] = 0;
    ctx->output.imageFiles.wtiffPosition[1] = 0;
    imgini();
    wtiff(tiff.c_str());
    EXPECT_NE(captured().find("Warning  54"), std::string::npos) << captured();
    std::vector<uint8_t> after(page.size());
    rasterReadRect(ctx, after.data(), 0, 0, w, h, 1);
    EXPECT_TRUE(after == drawn);
    imgfin();
    wtiff(dir.file("missing.tif").c_str());
    EXPECT_NE(captured().find("Warning  36"), std::string::npos) << captured();
    kalfin();
    resetContext();

    ASSERT_TRUE(openPlot("GKSM"));
    wtiff(tiff.c_str());
    EXPECT_NE(captured().find("Warning  40"), std::string::npos) << captured();
}
