// The image export at kalfin: PPM and PostScript raster files as netpbm and Ghostscript read
// them, their exact bytes where they are fixed, the export window, the bitmap dump files, the
// formats refused, and the byte routines the image files share.
#include "common/decimal_comma_locale.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "raster/bitmap_dump.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"
#include "raster_fixture.h"

#include <cstring>
#include <vector>

using namespace kalvot;

namespace {

class ImageExport : public RasterFixture {
protected:
    // The raster written by one writer into the file name.
    template <typename Writer> std::string written(const std::string& name, Writer write) {
        PlotStream* file = openPlotStream(ctx, dir.file(name).c_str());
        EXPECT_NE(file, nullptr);
        write(file);
        EXPECT_EQ(closePlotStream(file), 0);
        return dir.read(name);
    }
    std::string psRaster(int w, int h) {
        return written("raster.ps", [&](PlotStream* file) {
            int status = -1;
            writePsRaster(ctx, file, "raster.ps", 603, 0, 0, w, h, 0, 0, 0, 0, 0, 0, &status);
            EXPECT_EQ(status, 0);
        });
    }
};

TEST_F(ImageExport, PpmIsHeaderAndPixels) {
    ASSERT_TRUE(openRaster("PPM", false, 2, 1));
    EXPECT_EQ(state()->rgbaMode, 1); // PPM takes RGB pixels whatever the image colour mode
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    rasterWritePixel(ctx, 0, 0, 0x01030201);
    rasterWritePixel(ctx, 1, 0, 0x01FFFEFD);
    kalfin();
    const std::string file = dir.read("kalvot.ppm");
    EXPECT_EQ(file, std::string("P6\n2 1\n255\n\x01\x02\x03\xFD\xFE\xFF", 17));
    REQUIRE_TOOL(PNMFILE_PROGRAM, "netpbm");
    const ToolRun run = runTool(std::string(PNMFILE_PROGRAM) + " " + dir.file("kalvot.ppm"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("PPM raw, 2 by 1  maxval 255"), std::string::npos) << run.output;
}

// The export window picks a part of the page; the plot of a PPM device goes through the pen
// layer into the raster and netpbm reads the page back.
TEST_F(ImageExport, ExportWindowAndThePageOfAPlot) {
    ASSERT_TRUE(openRaster("PPM", false, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) rasterWritePixel(ctx, x, y, 0x01000000 | (10 * y + x));
    ImageFileOptions& f = ctx->output.imageFiles;
    f.exportWindowOn = 1;
    const int window[4] = {1, 1, 2, 2};
    std::copy(window, window + 4, f.exportWindow);
    kalfin();
    EXPECT_EQ(dir.read("kalvot.ppm"),
              std::string("P6\n2 2\n255\n\x0B\0\0\x0C\0\0\x15\0\0\x16\0\0", 23));

    ctx->session.windowGeometryMode = 0;
    ASSERT_TRUE(openPlot("PPM"));
    EXPECT_EQ(ctx->output.imageFiles.exportWindowOn, 0); // dorude's default
    drawTestPage(ctx);
    kalfin();
    REQUIRE_TOOL(PNMFILE_PROGRAM, "netpbm");
    const ToolRun run = runTool(std::string(PNMFILE_PROGRAM) + " " + dir.file("kalvot_1.ppm"));
    EXPECT_NE(run.output.find("PPM raw, 853 by 603  maxval 255"), std::string::npos) << run.output;

    // The same page as PNG: netpbm's reading of it is the PPM file, pixel for pixel.
    ASSERT_TRUE(openPlot("PNG"));
    drawTestPage(ctx);
    kalfin();
    REQUIRE_TOOL(PNGTOPNM_PROGRAM, "netpbm");
    const ToolRun png = runTool(std::string(PNGTOPNM_PROGRAM) + " " + dir.file("kalvot.png") +
                                " > " + dir.file("png.ppm"));
    ASSERT_EQ(png.status, 0) << png.output;
    EXPECT_TRUE(dir.read("png.ppm") == dir.read("kalvot_1.ppm"));
}

TEST_F(ImageExport, PostScriptRasterPlacesTheImageOnThePaper) {
    ASSERT_TRUE(openRaster("VIRT", true));
    const std::string landscape = psRaster(853, 603);
    const char* expected = "%!PS-Adobe-2.0\n"
                           "%%BoundingBox:  21 28 575 823\n"
                           "%%Creator: KALVOT  10.3\n"
                           "21.260 28.346 translate \n"
                           "/DeviceRGB setcolorspace\n"
                           "gsave\n"
                           "552.756 0.000 translate \n"
                           "90 rotate\n"
                           "781.925 552.756 scale \n"
                           "<<\n/ImageType 1\n/Width 853\n/Height 603\n/BitsPerComponent 8\n"
                           "/Decode [0 1 0 1 0 1]\n/ImageMatrix [853 0 0 -603 0 603] \n"
                           "/DataSource currentfile /ASCIIHexDecode filter\n>> image\n";
    EXPECT_EQ(landscape.substr(0, std::strlen(expected)), expected);
    // 853 x 603 pixels of 3 bytes in lines of 80 digits, and the end.
    const size_t data = 853 * 603 * 3 * 2;
    EXPECT_EQ(landscape.size(), std::strlen(expected) + data + data / 80 + 21);
    const std::string portrait = psRaster(603, 853);
    EXPECT_NE(portrait.find("0.000 0.000 translate \n552.756 781.925 scale \n"), std::string::npos);
    EXPECT_EQ(portrait.find("rotate"), std::string::npos);
}

// The page's numbers are written with a decimal point in a program whose locale writes a comma:
// the same file as in the C locale.
TEST_F(ImageExport, PostScriptRasterInADecimalCommaLocale) {
    ASSERT_TRUE(openRaster("VIRT", true, 8, 6));
    rasterWritePixel(ctx, 1, 1, 0x01ABCDEF);
    const std::string c = psRaster(8, 6);
    const DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << noDecimalCommaLocale;
    const std::string file = psRaster(8, 6);
    EXPECT_NE(file.find("\n%%Creator: KALVOT  10.3\n"), std::string::npos) << comma.name();
    EXPECT_EQ(file, c) << comma.name();
}

// Every 40 bytes of pixels make a line of 80 digits; a shorter last line is written as it is,
// so 120 bytes end with an empty line before the end.
TEST_F(ImageExport, PostScriptRasterHexLines) {
    ASSERT_TRUE(openRaster("VIRT", true, 40, 1));
    rasterWritePixel(ctx, 0, 0, 0x01ABCDEF);
    const std::string short13 = psRaster(13, 1);
    EXPECT_EQ(short13.substr(short13.find(">> image\n") + 9),
              "EFCDAB" + std::string(72, '0') + "\n> grestore showpage\n");
    const std::string full = psRaster(40, 1);
    const std::string lines = full.substr(full.find(">> image\n") + 9);
    EXPECT_EQ(lines, "EFCDAB" + std::string(74, '0') + "\n" + std::string(80, '0') + "\n" +
                         std::string(80, '0') + "\n\n> grestore showpage\n");
}

// Ghostscript shows the raster where it is: left half red, right half blue, upright.
TEST_F(ImageExport, GhostscriptRendersThePostScriptRaster) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openRaster("VIRT", true, 40, 60));
    rasterFillRect(ctx, 0, 0, 19, 59, 0x010000FF);
    rasterFillRect(ctx, 20, 0, 39, 59, 0x01FF0000);
    psRaster(40, 60);
    const std::string png = dir.file("page.png");
    const ToolRun run = runTool(std::string(GS_PROGRAM) +
                                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 "
                                "-r72 -sOutputFile=" +
                                png + " " + dir.file("raster.ps"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    win::Surface page;
    ASSERT_EQ(win::readPng(png, page), win::PngStatus::ok);
    EXPECT_EQ(page.row(400)[100], 0xFF0000u);
    EXPECT_EQ(page.row(400)[450], 0x0000FFu);
    EXPECT_EQ(page.row(10)[300], 0xFFFFFFu); // the margin above the image
}

TEST_F(ImageExport, EveryImageFormatIsWrittenAndNoOther) {
    for (int format : {TiffImage, DumpImage, VirtualImage, PngImage, PpmImage, BmpImage, GifImage,
                       PsRasterImage, PdfRasterImage})
        EXPECT_TRUE(imageFormatWritten(format)) << format;
    for (int format : {0, 10, -1}) EXPECT_FALSE(imageFormatWritten(format)) << format;
}

TEST_F(ImageExport, NoMemoryForThePixelsKeepsTheHeader) {
    ASSERT_TRUE(openRaster("PPM", false, 3, 2));
    rtl::failAllocation();
    const size_t before = captured().size();
    kalfin();
    rtl::clearAllocationFault();
    EXPECT_EQ(dir.read("kalvot.ppm"), "P6\n3 2\n255\n");
    EXPECT_NE(captured().find("Warning  53: Not enough memory in kalfin", before),
              std::string::npos);
}

TEST_F(ImageExport, DumpFileOfTheImagDevice) {
    ASSERT_TRUE(openRaster("IMAG", false, 5, 3));
    rasterWritePixel(ctx, 1, 2, 7);
    kalfin();
    const std::string file = dir.read("kalvot.img");
    ASSERT_EQ(file.size(), 80u + 15u);
    EXPECT_EQ(file.substr(0, 80),
              "!Bitmap KALVOT VIRT     5     3     8     5     8    32     0     1"
              "     0       ");
    EXPECT_EQ(file[80 + 2 * 5 + 1], 7);
    // Read back into a raster of another size: what lies beyond it is dropped.
    ASSERT_TRUE(openRaster("VIRT", false, 4, 4));
    int status = -1;
    rasterImageFile(ctx, nullptr, dir.file("kalvot.img").c_str(), 1, &status);
    EXPECT_EQ(status, DumpDone);
    EXPECT_EQ(indexAt(1, 2), 7);
}

// Dump files of other makers: RGB rows on an RGBA raster, the reduced palette indices of a
// screen (2 (b - offset) - 1, kept within the table), 32-bit layouts; and files whose header
// does not fit them.
TEST_F(ImageExport, DumpFilesAreReadByTheirHeader) {
    auto dump = [](const char* fields, const std::string& pixels) {
        std::string header = std::string("!Bitmap KALVOT WIN  ") + fields;
        header.resize(80, ' ');
        return header + pixels;
    };
    ASSERT_TRUE(openRaster("VIRT", false, 4, 2));
    dir.write("layout0.img", dump("    4     1     8     4     8    32     0     0     0",
                                  std::string("\x00\x01\x02\xC8", 4)));
    int status = -1;
    rasterImageFile(ctx, nullptr, dir.file("layout0.img").c_str(), 1, &status);
    EXPECT_EQ(status, DumpDone);
    EXPECT_EQ(std::vector<int>({indexAt(0, 0), indexAt(1, 0), indexAt(2, 0), indexAt(3, 0)}),
              std::vector<int>({0, 1, 3, 255}));
    kalfin();

    ASSERT_TRUE(openRaster("VIRT", true, 2, 1));
    dir.write("bgr32.img", dump("    2     1     8     8    32    32     0     4     0",
                                std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8)));
    rasterImageFile(ctx, nullptr, dir.file("bgr32.img").c_str(), 1, &status);
    EXPECT_EQ(status, DumpDone);
    EXPECT_EQ(rgbAt(0, 0), 0x030201u);
    EXPECT_EQ(rgbAt(1, 0), 0x060504u);

    struct Bad {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"magic.img", "!Bitmop" + std::string(100, ' '), DumpBadHeader},
        {"bits.img", dump("    2     1     8     4    16    32     0     5     0", "1234"),
         DumpBadHeader},
        {"short_rows.img", dump("    2     1     8     5    24    32     0     5     0", "12345"),
         DumpBadHeader},
        {"truncated.img", dump("    2     1     8     6    24    32     0     5     0", "123"),
         DumpBadHeader},
        {"sizes.img", dump("    0     1     8     6    24    32     0     5     0", "123456"),
         DumpBadHeader},
        {"header.img", "!Bitmap", DumpBadHeader},
    };
    for (const Bad& c : cases) {
        dir.write(c.name, c.bytes);
        rasterImageFile(ctx, nullptr, dir.file(c.name).c_str(), 1, &status);
        EXPECT_EQ(status, c.status) << c.name;
    }
    rasterImageFile(ctx, nullptr, dir.file("absent.img").c_str(), 1, &status);
    EXPECT_EQ(status, DumpCannotOpen);
}

TEST(ImageBytes, Crc32OfPngChunks) {
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(computeCrc32(iend, 4), 0xAE426082u);
    const char* check = "123456789";
    EXPECT_EQ(computeCrc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
    EXPECT_EQ(computeCrc32(iend, 0), 0u);
    EXPECT_EQ(computeCrc32(nullptr, -3), 0u);
}

TEST(ImageBytes, BoundedAppend) {
    uint8_t buffer[10] = {};
    const uint8_t bytes[3] = {7, 8, 9};
    EXPECT_EQ(appendToBuffer(buffer, 10, 8, bytes, 3), 0u);
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(appendToBuffer(buffer, 10, 7, bytes, 3), 10u);
    EXPECT_EQ(buffer[9], 9);
    EXPECT_EQ(appendToBuffer(nullptr, 0, 5, bytes, 3), 8u);
    EXPECT_EQ(appendToBuffer(buffer, 10, 4, bytes, 0), 4u);
}

TEST(ImageBytes, SwapsOfWords) {
    uint32_t words[2] = {0x11223344u, 0xA0B0C0D0u};
    swapBytes32(words, 2);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xD0C0B0A0u);
}

} // namespace
