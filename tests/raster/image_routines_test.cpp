// The image routines on the memory raster: image mode and its warnings, the pixel routines
// with rectangles cut at the page's edges, the loaded image's copy, crop, resampling and
// scaled drawing, and ldimg's layouts of a PNG file's pixels.
#include "common/png_files.h"
#include "devices/external_tools.h"
#include "kalvot.h"
#include "raster/loaded_image.h"
#include "raster_fixture.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace kalvot;

namespace {

class ImageRoutines : public RasterFixture {
protected:
    bool openVirt(int w, int h) {
        ctx->message.warningUnit = 6;
        return openRaster("VIRT", true, w, h);
    }
    bool warned(int number) { return captured().find(warningMark(number)) != std::string::npos; }
    static std::string warningMark(int number) {
        char mark[16];
        std::snprintf(mark, sizeof mark, "Warning %3d:", number);
        return mark;
    }
    // A PNG file of w x h RGB pixels: pixel (x, y) is (x, y, x + y) times step.
    std::string pngFile(const std::string& name, int w, int h, int step = 10) {
        png_files::Bytes rows;
        for (int y = 0; y < h; ++y) {
            rows.push_back(0);
            for (int x = 0; x < w; ++x)
                for (int v : {x, y, x + y}) rows.push_back(static_cast<uint8_t>(v * step));
        }
        const png_files::Bytes file = png_files::pngOf(
            {png_files::header(w, h), png_files::imageData(rows), png_files::iend});
        dir.write(name, std::string(file.begin(), file.end()));
        return dir.file(name);
    }
};

TEST_F(ImageRoutines, ImageModeWarnings) {
    ASSERT_TRUE(openVirt(8, 6));
    wpixel(1, 1, 1);
    EXPECT_TRUE(warned(55)) << captured(); // no imgini yet
    imgini();
    imgini();
    EXPECT_TRUE(warned(54)) << captured();
    imgfin();
    imgfin();
    EXPECT_EQ(ctx->image.imageModeActive, 0);
    kalfin();
    for (const char* keyword : {"GKSM", "HPGL", "SVG"}) {
        resetContext();
        ctx->message.warningUnit = 6;
        ASSERT_TRUE(openPlot(keyword));
        imgini();
        EXPECT_EQ(ctx->image.imageModeActive, 0) << keyword;
        kalfin();
    }
    EXPECT_NE(captured().find("Warning  40: File format and output device are incompatible in "
                              "imgini"),
              std::string::npos);
}

// A rectangle half outside the page writes its inside part; reading it warns 58 and reads
// nothing; rows and single pixels read back what was written, as indices or RGB values.
TEST_F(ImageRoutines, RectanglesAreCutAndReadsMustLieInside) {
    ASSERT_TRUE(openVirt(4, 3));
    imgini();
    ctx->image.pixelRgbMode = 1;
    std::vector<uint8_t> block(3 * 3 * 2);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(10 + i);
    wpixls(block.data(), 2, -1, 3, 2); // columns 2, 3 (4 is cut) of row 0 (row -1 skipped)
    EXPECT_EQ(rgbAt(2, 0), 0x131415u); // element (r 1, k 0): bytes 9 to 11 of the array
    EXPECT_EQ(rgbAt(3, 0), 0x161718u);
    EXPECT_EQ(rgbAt(1, 0), 0u);
    EXPECT_EQ(rgbAt(2, 1), 0u);
    std::vector<uint8_t> back(block.size(), 0xEE);
    rpixls(back.data(), 2, -1, 3, 2);
    EXPECT_TRUE(warned(58));
    EXPECT_EQ(back[0], 0xEE);
    uint8_t row[6] = {};
    rpxrow(row, 2, 0, 2);
    EXPECT_EQ(row[0], 19);
    EXPECT_EQ(row[5], 24);
    const uint8_t line[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    wpxrow(line, -1, 2, 3); // pixel -1 cut
    int value = 0;
    rpixel(0, 2, &value);
    EXPECT_EQ(value, 0x01060504);
    wpixel(3, 2, 0x01332211);
    rpixel(3, 2, &value);
    EXPECT_EQ(value, 0x01332211);
    rpixel(4, 0, &value);
    EXPECT_EQ(value, 0x01332211); // unchanged after warning 58
    imgfin();
}

TEST_F(ImageRoutines, CopyAndCropTheLoadedImage) {
    LoadedImage* image = newLoadedImage(ctx, 3, 2, true, 0, 0);
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 18; ++i) image->rgb[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 6; ++i) image->alpha[i] = static_cast<uint8_t>(100 + i);
    uint8_t buffer[9] = {};
    copyLoadedImage(ctx, buffer, 2, 0, 3); // (2, 0), then the next row's first two
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 9),
              (std::vector<uint8_t>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    copyLoadedImage(ctx, buffer, 2, 1, 3); // past the end reads black
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 9),
              (std::vector<uint8_t>{15, 16, 17, 0, 0, 0, 0, 0, 0}));
    int status = 0;
    for (const auto& w : std::vector<std::array<int, 4>>{
             {-1, 0, 1, 1}, {0, 0, 4, 1}, {2, 1, 2, 1}, {0, 2, 1, 1}, {1, 1, 0, 1}}) {
        cropLoadedImage(ctx, w[0], w[1], w[2], w[3], &status);
        EXPECT_EQ(status, -3);
    }
    EXPECT_EQ(ctx->loadedImage, image);
    cropLoadedImage(ctx, 1, 0, 2, 2, &status);
    ASSERT_EQ(status, 0);
    image = ctx->loadedImage;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->rgb[0], 3);
    EXPECT_EQ(image->rgb[6], 12);
    ASSERT_NE(image->alpha, nullptr);
    EXPECT_EQ(image->alpha[2], 104);
    copyLoadedImage(ctx, nullptr, 0, 0, -1);
    EXPECT_EQ(ctx->loadedImage, nullptr);
}

// Bilinear resampling: the corners keep their values and the middle takes the mean; one
// source row or column is repeated, one target row or column takes the first of the source.
TEST_F(ImageRoutines, ResampleIncludingSingleRowsAndColumns) {
    struct Case {
        int sw, sh, dw, dh;
        std::vector<uint8_t> red; // of the destination, from a source whose red is 100 x + 10 y
    };
    const Case cases[] = {
        {2, 2, 3, 3, {0, 50, 100, 5, 55, 105, 10, 60, 110}},
        {1, 1, 2, 2, {0, 0, 0, 0}},
        {3, 1, 5, 2, {0, 50, 100, 150, 200, 0, 50, 100, 150, 200}},
        {1, 3, 2, 3, {0, 0, 10, 10, 20, 20}},
        {3, 3, 1, 1, {0}},
        {3, 3, 3, 1, {0, 100, 200}},
    };
    for (const Case& c : cases) {
        LoadedImage* source = newLoadedImage(ctx, c.sw, c.sh, false, 0, 0);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
                source->rgb[3 * (y * c.sw + x)] = static_cast<uint8_t>(100 * x + 10 * y);
        std::vector<uint8_t> rgb(3 * c.red.size());
        LoadedImage destination{rgb.data(), nullptr, c.dw, c.dh, 0, 0, 0};
        resampleBilinear(*source, destination);
        std::vector<uint8_t> red;
        for (size_t i = 0; i < c.red.size(); ++i) red.push_back(rgb[3 * i]);
        EXPECT_EQ(red, c.red) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
    }
}

// The scaled image is drawn at its place, cut to the target size, and freed.
TEST_F(ImageRoutines, DrawTheLoadedImageScaled) {
    ASSERT_TRUE(openVirt(6, 6));
    LoadedImage* image = newLoadedImage(ctx, 2, 1, false, 5, 6);
    const uint8_t pixels[6] = {200, 0, 0, 0, 0, 200};
    std::copy(pixels, pixels + 6, image->rgb);
    int status = -1;
    drawLoadedImageScaled(ctx, 603, 4, 2, 2, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ctx->loadedImage, nullptr);
    EXPECT_EQ(rgbAt(1, 1), 0u);
    EXPECT_EQ(rgbAt(2, 1), 0xC80000u);
    EXPECT_EQ(rgbAt(3, 2), 0x850042u); // a third of the way from red to blue
    EXPECT_EQ(rgbAt(4, 1), 0x420085u);
    EXPECT_EQ(rgbAt(5, 1), 0u); // cut at the target width of 5
}

// ldimg's layouts: three planes of w x h for mode 0, one component for 1 to 3, the bytes for
// -1; the counts asked with n = 0; the warnings of its failures.
// ldimg reads GIF, BMP and TIFF files through their readers: the packed bytes are
// ImageMagick's pixels of the same files (one run for all three).
TEST_F(ImageRoutines, LoadsEveryImageFormat) {
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    const std::string fixtures = std::string(KALVOT_FIXTURES) + "/raster/";
    const std::vector<std::string> files = {fixtures + "gif/interlaced.gif",
                                            fixtures + "bmp/bmp8.bmp",
                                            fixtures + "tiff/rgb_lzw_strips.tif"};
    std::string command = CONVERT_PROGRAM;
    for (const std::string& file : files) command += " " + file;
    const ToolRun run = runTool(command + " -depth 8 +adjoin rgb:" + dir.file("magick-%d.rgb"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const std::string theirs = dir.read("magick-" + std::to_string(i) + ".rgb");
        const int n = ldimg(files[i].c_str(), nullptr, 0, -1);
        ASSERT_EQ(static_cast<size_t>(n), (theirs.size() + 1) / 2);
        std::vector<short> packed(n);
        ASSERT_EQ(ldimg(files[i].c_str(), packed.data(), n, -1), n);
        const auto* bytes = reinterpret_cast<const char*>(packed.data());
        EXPECT_TRUE(std::string(bytes, theirs.size()) == theirs);
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

TEST_F(ImageRoutines, LoadImageIntoArrays) {
    ctx->message.warningUnit = 6;
    const std::string png = pngFile("three.png", 3, 2);
    EXPECT_EQ(ldimg(png.c_str(), nullptr, 0, 0), 18);
    EXPECT_EQ(ldimg(png.c_str(), nullptr, 0, -1), 9);
    EXPECT_EQ(ldimg(png.c_str(), nullptr, 0, 2), 6);
    std::vector<short> planes(18, -1);
    ASSERT_EQ(ldimg(png.c_str(), planes.data(), 18, 0), 18);
    EXPECT_EQ(planes, (std::vector<short>{0, 10, 20, 0, 10, 20,     // red
                                          0, 0, 0, 10, 10, 10,      // green
                                          0, 10, 20, 10, 20, 30})); // blue
    std::vector<short> green(6);
    ASSERT_EQ(ldimg(png.c_str(), green.data(), 6, 2), 6);
    EXPECT_EQ(green, (std::vector<short>{0, 0, 0, 10, 10, 10}));
    std::vector<short> packed(9);
    ASSERT_EQ(ldimg(png.c_str(), packed.data(), 9, -1), 9);
    const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
    EXPECT_EQ(std::vector<uint8_t>(bytes + 3, bytes + 6), (std::vector<uint8_t>{10, 0, 10}));
    EXPECT_EQ(ctx->loadedImage, nullptr);

    // A count without an array is refused as a wrong argument, before the file is read (only
    // the size query, a count of 0, goes without one).
    struct Failure {
        std::string file;
        int n, mode, warning;
        bool noArray = false;
    };
    dir.write("text.met", "not an image\n");
    const Failure failures[] = {
        {png, 17, 0, 123},
        {png, 6, 4, 2},
        {png, -1, 0, 2},
        {dir.file("absent.png"), 6, 1, 36},
        {dir.file("text.met"), 6, 1, 56},
        {png, 100, 0, 2, true},
        {png, 1, -1, 2, true},
        {dir.file("absent.png"), 6, 1, 2, true},
    };
    for (const Failure& f : failures) {
        const std::string before = captured();
        EXPECT_EQ(ldimg(f.file.c_str(), f.noArray ? nullptr : green.data(), f.n, f.mode), 0);
        const std::string after = captured().substr(before.size());
        EXPECT_NE(after.find(warningMark(f.warning)), std::string::npos)
            << f.file << " " << f.mode << ": " << after;
    }
}

TEST_F(ImageRoutines, BitmapDumpNotOnPostScript) {
    ctx->message.warningUnit = 6;
    ASSERT_TRUE(openPlot("POST"));
    rimage(dir.file("page.dump").c_str());
    EXPECT_TRUE(warned(40));
    EXPECT_FALSE(std::filesystem::exists(dir.file("page.dump")));
}

// The dump written by rimage is read back by wimage into a new raster.
TEST_F(ImageRoutines, BitmapDumpRoundTrip) {
    ASSERT_TRUE(openVirt(3, 2));
    rasterWritePixel(ctx, 2, 1, 0x01123456);
    rimage(dir.file("page.dump").c_str());
    kalfin();
    resetContext();
    ASSERT_TRUE(openVirt(3, 2));
    wimage(dir.file("page.dump").c_str());
    EXPECT_EQ(rgbAt(2, 1), 0x563412u);
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

} // namespace
