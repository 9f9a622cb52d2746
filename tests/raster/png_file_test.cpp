// PNG files: the writer's files judged by pngcheck and ImageMagick and read back by our reader,
// its memory mode; the reader on the committed fixtures (made with netpbm and ImageMagick:
// every colour type and bit depth, interlaced, transparent, with a background), which must
// decode to the pixels ImageMagick gives, and on damaged files.
#include "common/png_files.h"
#include "devices/external_tools.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "platform/png_reader.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"
#include "raster_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace kalvot;

namespace {

using Bytes = std::vector<uint8_t>;

class PngFile : public RasterFixture {
protected:
    // Reads the file into a new loaded image; the status.
    int load(const std::string& path) {
        int status = 1;
        readPng(ctx, path.c_str(), 0, 0, 0, 0, 0, 0, &status);
        return status;
    }
    int decode(const Bytes& file, int device = 0) {
        int status = 1;
        readPngBytes(ctx, file, device, 64, 64, 0, 0, &status);
        return status;
    }
    // The loaded image as red, green, blue, alpha bytes (alpha 255 without an alpha plane).
    Bytes loadedRgba() const {
        const LoadedImage* image = ctx->loadedImage;
        Bytes rgba;
        if (image == nullptr) return rgba;
        for (int i = 0; i < image->width * image->height; ++i) {
            rgba.insert(rgba.end(), image->rgb + 3 * i, image->rgb + 3 * i + 3);
            rgba.push_back(image->alpha != nullptr ? image->alpha[i] : 255);
        }
        return rgba;
    }
    std::string chunkNames(const std::string& file) {
        REQUIRE_TOOL_VALUE(PNGCHECK_PROGRAM);
        const ToolRun run = runTool(std::string(PNGCHECK_PROGRAM) + " -v " + file);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("No errors detected"), std::string::npos) << run.output;
        std::string names;
        for (size_t at = run.output.find("chunk "); at != std::string::npos;
             at = run.output.find("chunk ", at + 1))
            names += run.output.substr(at + 6, 4) + " ";
        return names;
    }
    // ImageMagick's red, green, blue, alpha bytes of an image file.
    Bytes imageMagickRgba(const std::string& file) {
        const std::string out = dir.file("magick.rgba");
        const ToolRun run =
            runTool(std::string(CONVERT_PROGRAM) + " " + file + " -depth 8 rgba:" + out);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string bytes = dir.read("magick.rgba");
        return Bytes(bytes.begin(), bytes.end());
    }
};

// A PNG file: IHDR, the chunks given, the rows (each with its filter byte) deflated into one
// IDAT chunk, IEND.
Bytes pngFile(uint32_t w, uint32_t h, uint8_t depth, uint8_t type,
              const std::vector<std::pair<const char*, Bytes>>& chunks, const Bytes& rows,
              uint8_t interlace = 0) {
    Bytes out = png_files::pngOf({png_files::header(w, h, depth, type, interlace)});
    for (const auto& [name, data] : chunks) {
        const Bytes c = png_files::chunk(name, data);
        out.insert(out.end(), c.begin(), c.end());
    }
    for (const Bytes& c : {png_files::imageData(rows), png_files::iend})
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

TEST_F(PngFile, PaletteAndRgbFilesAsPngcheckAndOurReaderSeeThem) {
    REQUIRE_TOOL(PNGCHECK_PROGRAM, "pngcheck");
    struct Case {
        bool rgb;
        int transparency;
        const char* chunks;
    } cases[] = {{false, 0, "IHDR PLTE IDAT IEND "},
                 {false, 1, "IHDR PLTE tRNS IDAT IEND "},
                 {true, 0, "IHDR IDAT IEND "},
                 {true, 1, "IHDR tRNS IDAT IEND "}};
    int version = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(openRaster("PNG", c.rgb, 32, 18));
        ctx->output.imageFiles.pngTransparency = c.transparency;
        drawSomething();
        const win::Surface page = picture();
        kalfin();
        const std::string file =
            dir.file(version == 0 ? "kalvot.png" : "kalvot_" + std::to_string(version) + ".png");
        ++version;
        EXPECT_EQ(chunkNames(file), c.chunks) << file;
        ASSERT_EQ(load(file), PngDone);
        const LoadedImage* image = ctx->loadedImage;
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, 32);
        ASSERT_EQ(image->height, 18);
        EXPECT_EQ(image->alpha != nullptr, c.transparency == 1);
        for (int i = 0; i < 32 * 18; ++i) {
            const uint32_t pixel = page.pixels[i];
            const uint8_t* rgb = image->rgb + 3 * i;
            EXPECT_EQ(static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]), pixel) << i;
            if (c.transparency != 1) continue;
            // Palette entry 0 (the black page) or white is what tRNS makes transparent.
            const bool transparent = c.rgb ? pixel == 0xFFFFFF : pixel == 0;
            EXPECT_EQ(image->alpha[i], transparent ? 0 : 255) << i;
        }
        freeLoadedImage(ctx);
    }
}

// ImageMagick sees the pixels of our PNG file that our PPM file of the same page holds, and its
// own PNG of them reads back in our reader unchanged.
TEST_F(PngFile, RoundTripThroughImageMagick) {
    REQUIRE_TOOL(COMPARE_PROGRAM, "imagemagick");
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    ASSERT_TRUE(openRaster("PNG", false, 40, 25));
    drawSomething();
    const win::Surface page = picture();
    kalfin();
    ASSERT_TRUE(openRaster("PPM", false, 40, 25));
    drawSomething();
    kalfin();
    const ToolRun same = runTool(std::string(COMPARE_PROGRAM) + " -metric AE " +
                                 dir.file("kalvot.png") + " " + dir.file("kalvot.ppm") + " null:");
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_EQ(same.output, "0");
    const std::string again = dir.file("magick.png");
    const ToolRun convert = runTool(std::string(CONVERT_PROGRAM) + " " + dir.file("kalvot.png") +
                                    " -define png:color-type=2 -interlace PNG " + again);
    ASSERT_EQ(convert.status, 0) << convert.output;
    ASSERT_EQ(load(again), PngDone);
    for (int i = 0; i < 40 * 25; ++i) {
        const uint8_t* rgb = ctx->loadedImage->rgb + 3 * i;
        ASSERT_EQ(static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]), page.pixels[i]) << i;
    }
}

// Memory mode counts the file's bytes with capacity 0, stores the file when it fits, and
// stops (status 0) when a piece does not.
TEST_F(PngFile, MemoryModeHoldsTheFile) {
    ASSERT_TRUE(openRaster("PNG", false, 20, 10));
    drawSomething();
    long long counted = -1;
    const uint32_t* table = ctx->colour.colourTable;
    writePng(ctx, nullptr, nullptr, 604, 1, 0, 0, 20, 10, 0, table, 256, 0, 8, 0, 1, 0, &counted);
    kalfin();
    const std::string file = dir.read("kalvot.png");
    EXPECT_EQ(counted, static_cast<long long>(file.size()));
    ASSERT_TRUE(openRaster("VIRT", false, 20, 10));
    drawSomething();
    Bytes memory(file.size());
    long long stored = -1;
    writePng(ctx, nullptr, memory.data(), 604, 1, 0, 0, 20, 10, 0, table, 256, 0, 8, 0, 1,
             static_cast<long long>(memory.size()), &stored);
    EXPECT_EQ(stored, counted);
    EXPECT_EQ(std::string(memory.begin(), memory.end()), file);
    writePng(ctx, nullptr, memory.data(), 604, 1, 0, 0, 20, 10, 0, table, 256, 0, 8, 0, 1,
             static_cast<long long>(memory.size()) - 1, &stored);
    EXPECT_EQ(stored, 0);
}

TEST_F(PngFile, NoMemoryForTheImageIsReported) {
    ASSERT_TRUE(openRaster("PNG", false, 20, 10));
    rtl::failAllocation();
    const size_t before = captured().size();
    kalfin();
    rtl::clearAllocationFault();
    EXPECT_NE(captured().find("Warning  53: Not enough memory in kalfin", before),
              std::string::npos);
}

// A palette image of a device deeper than 8 bits is quantised: a page of few colours keeps them
// exactly, in a palette of its own; without memory for the quantised image the status is -2.
TEST_F(PngFile, PalettePagesOfDeepDevicesAreQuantised) {
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    ASSERT_TRUE(openRaster("VIRT", true, 32, 18));
    drawSomething();
    rasterFillRect(ctx, 0, 14, 31, 17, 0x01123456);
    const win::Surface page = picture();
    const std::string path = dir.file("deep.png");
    uint32_t grey[256];
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101;
    for (const bool memory : {false, true}) {
        PlotStream* file = openPlotStream(ctx, path.c_str());
        ASSERT_NE(file, nullptr);
        long long status = 1;
        if (memory) rtl::failAllocation(1);
        writePng(ctx, file, nullptr, 603, 1, 0, 0, 32, 18, 0, grey, 256, 0, 24, 0, 0, 0, &status);
        rtl::clearAllocationFault();
        EXPECT_EQ(closePlotStream(file), 0);
        EXPECT_EQ(status, memory ? PngNoMemory : PngDone);
        if (memory) break;
        EXPECT_EQ(chunkNames(path), "IHDR PLTE IDAT IEND ");
        const Bytes rgba = imageMagickRgba(path);
        ASSERT_EQ(rgba.size(), 4u * 32 * 18);
        for (int i = 0; i < 32 * 18; ++i)
            EXPECT_EQ(
                static_cast<uint32_t>(rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2]),
                page.row(i / 32)[i % 32])
                << i;
    }
}

// Every committed fixture decodes to ImageMagick's pixels; with a bKGD chunk the pixels are
// composited over the background and come without opacity. The toolkit's strict reading of the
// same file (the one reader) gives ImageMagick's pixels as they are.
TEST_F(PngFile, FixturesDecodeToImageMagicksPixels) {
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath("png"))) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        ++files;
        ASSERT_EQ(load(path), PngDone) << name;
        Bytes expected = imageMagickRgba(path);
        std::ifstream in(path, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        win::Surface strict;
        Bytes opacity;
        ASSERT_EQ(win::decodePng(file, strict, &opacity), win::PngStatus::ok) << name;
        Bytes strictRgba;
        for (size_t i = 0; i < strict.pixels.size(); ++i)
            strictRgba.insert(strictRgba.end(),
                              {static_cast<uint8_t>(strict.pixels[i] >> 16),
                               static_cast<uint8_t>(strict.pixels[i] >> 8),
                               static_cast<uint8_t>(strict.pixels[i]), opacity[i]});
        EXPECT_EQ(strictRgba, expected) << name;
        if (name == "rgba8_background.png") {
            const uint8_t background[3] = {0x20, 0x40, 0x80};
            for (size_t i = 0; i < expected.size(); i += 4) {
                const double a = expected[i + 3] / 255.0;
                for (int k = 0; k < 3; ++k)
                    expected[i + k] =
                        static_cast<uint8_t>(expected[i + k] * a + background[k] * (1.0 - a) + 0.5);
                expected[i + 3] = 255;
            }
        }
        EXPECT_EQ(loadedRgba(), expected) << name;
        freeLoadedImage(ctx);
    }
    EXPECT_EQ(files, 24);
}

// Drawn at once onto a raster, rows of plain and interlaced files land where the loaded image
// has them.
TEST_F(PngFile, RowsDrawnOntoTheRaster) {
    ASSERT_TRUE(openRaster("VIRT", true, 40, 30));
    for (const char* name : {"rgb8.png", "palette4_interlaced.png", "grey1_interlaced.png"}) {
        ASSERT_EQ(load(fixturePath("png/") + name), PngDone);
        const Bytes loaded = loadedRgba();
        freeLoadedImage(ctx);
        rasterErase(ctx);
        int status = 1;
        readPng(ctx, (fixturePath("png/") + name).c_str(), 603, 0, 40, 30, 5, 7, &status);
        EXPECT_EQ(status, PngDone);
        EXPECT_EQ(ctx->loadedImage, nullptr) << name;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 23; ++x) {
                const uint8_t* p = loaded.data() + 4 * (y * 23 + x);
                ASSERT_EQ(rgbAt(5 + x, 7 + y), static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]))
                    << name << " " << x << ", " << y;
            }
        EXPECT_EQ(rgbAt(4, 7), 0u);
    }
    // With opacities the rows are blended over the page (black here).
    ASSERT_EQ(load(fixturePath("png/rgba8.png")), PngDone);
    const Bytes loaded = loadedRgba();
    freeLoadedImage(ctx);
    rasterErase(ctx);
    int status = 1;
    readPng(ctx, fixturePath("png/rgba8.png").c_str(), 603, 0, 40, 30, 0, 0, &status);
    ASSERT_EQ(status, PngDone);
    for (int i = 0; i < 23 * 19; ++i) {
        const uint8_t* p = loaded.data() + 4 * i;
        uint32_t expected = 0;
        for (int k = 0; k < 3; ++k)
            expected = expected << 8 | static_cast<uint32_t>(p[k] * (p[3] / 255.0) + 0.5);
        ASSERT_EQ(rgbAt(i % 23, i / 23), expected) << i;
    }
}

// Damaged or impossible files: each refused with its status, no loaded image left.
TEST_F(PngFile, DamagedFilesAreRefused) {
    const Bytes greyRow = {0, 10, 20};
    const Bytes palette = {1, 2, 3};
    Bytes large = pngFile(8000, 8000, 8, 0, {}, greyRow);
    Bytes huge = pngFile(100000, 100000, 8, 0, {}, greyRow);
    Bytes truncatedHeader = pngFile(2, 1, 8, 0, {}, greyRow);
    truncatedHeader.resize(30);
    Bytes notHeader = pngFile(2, 1, 8, 0, {}, greyRow);
    notHeader[12] = 'X';
    Bytes garbage = pngFile(2, 1, 8, 0, {}, greyRow);
    garbage[8 + 25 + 8] ^= 0xFF; // the zlib stream's header
    struct Case {
        const char* name;
        Bytes file;
        int status;
    } cases[] = {
        {"palette without PLTE", pngFile(2, 1, 8, 3, {}, {0, 0, 0}), PngBadFile},
        {"grey tRNS of one byte", pngFile(2, 1, 8, 0, {{"tRNS", {7}}}, greyRow), PngBadFile},
        {"RGB tRNS of four bytes", pngFile(1, 1, 8, 2, {{"tRNS", {0, 1, 0, 2}}}, {0, 1, 2, 3}),
         PngBadFile},
        {"bKGD index beyond PLTE", pngFile(1, 1, 8, 3, {{"PLTE", palette}, {"bKGD", {4}}}, {0, 0}),
         PngBadFile},
        {"PLTE not of whole entries", pngFile(1, 1, 8, 3, {{"PLTE", {1, 2}}}, {0, 0}), PngBadFile},
        {"RGB of 4 bits", pngFile(2, 1, 4, 2, {}, {0, 1, 2, 3}), PngBadFile},
        {"width 0", pngFile(0, 1, 8, 0, {}, {0}), PngBadFile},
        {"larger than its data", large, PngBadFile},
        // Beyond the image readers' bound: refused as ldimg refuses it, found in the header.
        {"larger than the readers hold", huge, PngNoMemory},
        {"cut header", truncatedHeader, PngBadFile},
        {"IHDR not first", notHeader, PngBadFile},
        {"damaged stream", garbage, PngZlibData},
        {"no data", {}, PngBadFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.file), c.status) << c.name;
        EXPECT_EQ(ctx->loadedImage, nullptr) << c.name;
    }
    EXPECT_EQ(load(dir.file("absent.png")), PngCannotOpen);
    // A directory opens for reading, but has no bytes of a file to read.
    std::filesystem::create_directory(dir.path() / "folder.png");
    EXPECT_EQ(load(dir.file("folder.png")), PngCannotOpen);
}

// An index beyond the palette decodes with entry 0 and reports -5 (dropping the loaded image);
// tRNS of an alpha image is skipped; several IDAT chunks are one stream; a file cut inside its
// data decodes the rows that are there.
TEST_F(PngFile, ReaderEdgeCases) {
    ASSERT_TRUE(openRaster("VIRT", true, 4, 4));
    const Bytes twoEntries = {9, 8, 7, 1, 2, 3};
    EXPECT_EQ(decode(pngFile(2, 1, 8, 3, {{"PLTE", twoEntries}}, {0, 1, 5}), 603), PngPaletteIndex);
    EXPECT_EQ(rgbAt(0, 0), 0x010203u);
    EXPECT_EQ(rgbAt(1, 0), 0x090807u);
    EXPECT_EQ(decode(pngFile(2, 1, 8, 3, {{"PLTE", twoEntries}}, {0, 1, 5})), PngPaletteIndex);
    EXPECT_EQ(ctx->loadedImage, nullptr);

    const Bytes rgbaRow = {0, 1, 2, 3, 200, 4, 5, 6, 100};
    ASSERT_EQ(
        decode(pngFile(2, 1, 8, 6, {{"tRNS", {1, 2}}, {"gAMA", {0, 0, 0xB1, 0x8F}}}, rgbaRow)),
        PngDone);
    EXPECT_EQ(loadedRgba(), (Bytes{1, 2, 3, 200, 4, 5, 6, 100}));

    // A 1-bit grey row with tRNS: eight opacities a byte, the padding bits ignored.
    ASSERT_EQ(decode(pngFile(10, 1, 1, 0, {{"tRNS", {0, 1}}}, {0, 0b10110000, 0b01111111})),
              PngDone);
    Bytes alpha;
    for (size_t i = 3; i < 40; i += 4) alpha.push_back(loadedRgba()[i]);
    EXPECT_EQ(alpha, (Bytes{0, 255, 0, 0, 255, 255, 255, 255, 255, 0}));

    // The rows of a 1 x 3 grey image in two IDAT chunks, then the file cut after the first.
    const Bytes idat = png_files::imageData({0, 10, 0, 20, 0, 30});
    const Bytes packed(idat.begin() + 8, idat.end() - 4); // the zlib stream of the rows
    const size_t half = packed.size() / 2;
    Bytes file =
        png_files::pngOf({png_files::header(1, 3, 8, 0),
                          png_files::chunk("IDAT", Bytes(packed.begin(), packed.begin() + half))});
    const size_t cut = file.size();
    for (const Bytes& c :
         {png_files::chunk("IDAT", Bytes(packed.begin() + half, packed.end())), png_files::iend})
        file.insert(file.end(), c.begin(), c.end());
    ASSERT_EQ(decode(file), PngDone);
    EXPECT_EQ(loadedRgba(), (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}));
    file.resize(cut);
    EXPECT_EQ(decode(file), PngDone);
    EXPECT_EQ(ctx->loadedImage->height, 3);
}

// A stream that holds more rows than the header's height: drawn directly, only the image's
// own rows reach the device, whatever room the target leaves below them.
TEST_F(PngFile, DataBeyondTheLastRowIsNoRow) {
    ASSERT_TRUE(openRaster("VIRT", true, 4, 4));
    const Bytes threeRows = {0, 200, 0, 201, 0, 202};
    for (const uint8_t interlace : {0, 1}) {
        rasterErase(ctx);
        int status = 1;
        readPngBytes(ctx, pngFile(1, 1, 8, 0, {}, threeRows, interlace), 603, 4, 4, 0, 0, &status);
        EXPECT_EQ(status, PngDone);
        EXPECT_EQ(rgbAt(0, 0), 0xC8C8C8u);
        EXPECT_EQ(rgbAt(0, 1), 0u) << "interlace " << int(interlace);
        EXPECT_EQ(rgbAt(0, 2), 0u) << "interlace " << int(interlace);
    }
}

} // namespace
