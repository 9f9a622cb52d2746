// GIF files: the writer's files as giflib, netpbm and ImageMagick read them and as our reader reads
// them back, in both colour modes of the raster, GIF87a and GIF89a; the reader on the committed
// fixtures (made with netpbm, ImageMagick and giflib: interlaced, GIF89a with extensions, a full
// code table, a local colour table), which must decode to netpbm's pixels, and on damaged files.
#include "devices/external_tools.h"
#include "platform/allocation.h"
#include "raster/gif_file.h"
#include "raster/loaded_image.h"
#include "raster_fixture.h"

#include <fstream>
#include <iterator>
#include <vector>

using namespace kalvot;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of a P6 file of 8-bit samples; its size in w and h.
Bytes ppmPixels(const std::string& ppm, int* w, int* h) {
    int maxval = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", w, h, &maxval, &consumed) != 3 || maxval != 255)
        return {};
    return Bytes(ppm.begin() + consumed + 1, ppm.end());
}

// LZW codes of given widths packed least significant bit first into data sub-blocks of at most
// 255 bytes, then the terminator.
Bytes packedCodes(const std::vector<std::pair<int, int>>& codes) {
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        bits |= static_cast<uint32_t>(code) << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<uint8_t>(bits));
    }
    if (count > 0) data.push_back(static_cast<uint8_t>(bits));
    Bytes blocks;
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        blocks.push_back(static_cast<uint8_t>(n));
        blocks.insert(blocks.end(), data.begin() + at, data.begin() + at + n);
    }
    blocks.push_back(0);
    return blocks;
}

// A GIF file of a w x h image: a global table of 2^(tableBits) entries (entry i = i * 40, i * 20,
// 255 - i) or none for tableBits 0, minimum code size 2 unless given, the codes, the trailer.
Bytes gifFile(int w, int h, int tableBits, const std::vector<std::pair<int, int>>& codes,
              int codeSize = 2) {
    Bytes f = {'G',
               'I',
               'F',
               '8',
               '7',
               'a',
               uint8_t(w),
               uint8_t(w >> 8),
               uint8_t(h),
               uint8_t(h >> 8),
               uint8_t(tableBits > 0 ? 0x80 | (tableBits - 1) : 0),
               0,
               0};
    for (int i = 0; tableBits > 0 && i < 1 << tableBits; ++i)
        for (int c : {i * 40, i * 20, 255 - i}) f.push_back(static_cast<uint8_t>(c));
    for (int b : {0x2C, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, 0})
        f.push_back(static_cast<uint8_t>(b));
    if (codeSize >= 0) f.push_back(static_cast<uint8_t>(codeSize));
    const Bytes data = packedCodes(codes);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0x3B);
    return f;
}

class GifFile : public RasterFixture {
protected:
    int decode(const Bytes& file, int device = 0, int x = 0, int y = 0) {
        int status = 1;
        readGifBytes(ctx, file, device, 64, 48, x, y, &status);
        return status;
    }
    int load(const std::string& path) {
        int status = 1;
        readGif(ctx, path.c_str(), 0, 0, 64, 48, 0, 0, &status);
        return status;
    }
    // netpbm's pixels of a GIF file.
    Bytes netpbmPixels(const std::string& gif, int* w, int* h) {
        REQUIRE_TOOL_VALUE(GIFTOPNM_PROGRAM);
        const std::string out = dir.file("netpbm.ppm");
        const ToolRun run =
            runTool("(" + std::string(GIFTOPNM_PROGRAM) + " " + gif + " > " + out + ")");
        EXPECT_EQ(run.status, 0) << run.output;
        return ppmPixels(dir.read("netpbm.ppm"), w, h);
    }
    // The raster's pixels as red, green, blue bytes.
    Bytes rasterRgb() const {
        const win::Surface page = picture();
        Bytes rgb;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                for (int shift : {16, 8, 0})
                    rgb.push_back(static_cast<uint8_t>(page.row(y)[x] >> shift));
        return rgb;
    }
};

} // namespace

// The pieces as giftext lists them and their bytes: GIF87a without and GIF89a with the graphic
// control extension of the background index; netpbm and our reader read the page back.
TEST_F(GifFile, PalettePagesAsGiflibNetpbmAndOurReaderSeeThem) {
    REQUIRE_TOOL(GIFTEXT_PROGRAM, "giflib-tools");
    for (const int gif89a : {0, 1}) {
        ASSERT_TRUE(openRaster("GIF", false, 32, 18));
        ctx->output.imageFiles.gif89a = gif89a;
        ctx->colour.backgroundIndex = 0x105;
        drawSomething();
        const Bytes page = rasterRgb();
        const uint32_t entry5 = ctx->colour.colourTable[5];
        kalfin();
        const std::string file = dir.file(gif89a ? "kalvot_1.gif" : "kalvot.gif");
        const Bytes bytes = readBytes(file);
        ASSERT_GT(bytes.size(), 13u + 768u + 8u + 10u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), gif89a ? "GIF89a" : "GIF87a");
        EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 13), (Bytes{32, 0, 18, 0, 0xF7, 5, 0}));
        EXPECT_EQ(Bytes(bytes.begin() + 13 + 15, bytes.begin() + 13 + 18),
                  (Bytes{uint8_t(entry5 >> 16), uint8_t(entry5 >> 8), uint8_t(entry5)}));
        const size_t image = 13 + 768 + (gif89a ? 8 : 0);
        if (gif89a) {
            EXPECT_EQ(Bytes(bytes.begin() + 781, bytes.begin() + 789),
                      (Bytes{0x21, 0xF9, 4, 1, 0, 0, 5, 0}));
        }
        EXPECT_EQ(Bytes(bytes.begin() + image, bytes.begin() + image + 11),
                  (Bytes{0x2C, 0, 0, 0, 0, 32, 0, 18, 0, 0, 8}));
        EXPECT_EQ(bytes.back(), 0x3B);

        const ToolRun run = runTool(std::string(GIFTEXT_PROGRAM) + " " + file);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Width = 32, Height = 18"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("GIF file terminated normally"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Transparent Index: 5") != std::string::npos, gif89a == 1)
            << run.output;
        int w = 0, h = 0;
        EXPECT_EQ(netpbmPixels(file, &w, &h), page);
        EXPECT_EQ(load(file), GifDone);
        EXPECT_EQ(loadedRgb(), page);
    }
}

// The image data of pages of one colour: the clear code, strings growing by one pixel, the rest,
// the end code, in 9-bit codes; 72 bits end on a byte boundary and leave one empty byte begun.
// A page of many colours fills the code table again and again (12-bit codes, clear codes), as
// netpbm and our reader read it.
TEST_F(GifFile, LzwStreams) {
    struct Case {
        int w;
        Bytes data;
    } cases[] = {
        {4, {8, 6, 0x00, 0x0B, 0x08, 0x2C, 0x10, 0x10, 0, 0x3B}},
        {16, {8, 10, 0x00, 0x0B, 0x08, 0x1C, 0x48, 0xB0, 0x60, 0x81, 0x80, 0x00, 0, 0x3B}}};
    int version = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(openRaster("GIF", false, c.w, 1));
        for (int x = 0; x < c.w; ++x) rasterWritePixel(ctx, x, 0, 5);
        kalfin();
        const Bytes file = readBytes(dir.file(version++ == 0 ? "kalvot.gif" : "kalvot_1.gif"));
        ASSERT_EQ(file.size(), 13 + 768 + 10 + c.data.size());
        EXPECT_EQ(Bytes(file.end() - static_cast<long>(c.data.size()), file.end()), c.data) << c.w;
    }
    ASSERT_TRUE(openRaster("GIF", false, 128, 96));
    uint32_t seed = 7;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            seed = seed * 1103515245u + 12345u;
            rasterWritePixel(ctx, x, y, static_cast<int>(seed >> 16 & 255));
        }
    const Bytes page = rasterRgb();
    kalfin();
    const std::string path = dir.file("kalvot_2.gif");
    int w = 0, h = 0;
    EXPECT_EQ(netpbmPixels(path, &w, &h), page);
    EXPECT_EQ(load(path), GifDone);
    EXPECT_EQ(loadedRgb(), page);
}

// An RGB raster of at most 256 colours keeps them exactly; one of thousands of colours is
// quantised, and giflib, netpbm, ImageMagick and our reader agree on every pixel of it.
TEST_F(GifFile, RgbPagesAreQuantised) {
    ASSERT_TRUE(openRaster("GIF", true, 32, 18));
    drawSomething();
    Bytes page = rasterRgb();
    kalfin();
    int w = 0, h = 0;
    EXPECT_EQ(netpbmPixels(dir.file("kalvot.gif"), &w, &h), page);

    ASSERT_TRUE(openRaster("GIF", true, 80, 70));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x)
            rasterWritePixel(ctx, x, y,
                             0x01000000 | (x * 3) | (y * 3) << 8 | ((x * y) & 255) << 16);
    page = rasterRgb();
    kalfin();
    const std::string file = dir.file("kalvot_1.gif");
    EXPECT_EQ(load(file), GifDone);
    const Bytes ours = loadedRgb();
    ASSERT_EQ(ours.size(), page.size());
    int worst = 0;
    for (size_t i = 0; i < page.size(); ++i) worst = std::max(worst, std::abs(ours[i] - page[i]));
    EXPECT_LE(worst, 48);
    EXPECT_EQ(netpbmPixels(file, &w, &h), ours);
    REQUIRE_TOOL(GIF2RGB_PROGRAM, "giflib-tools");
    ToolRun run =
        runTool(std::string(GIF2RGB_PROGRAM) + " -1 -o " + dir.file("giflib.rgb") + " " + file);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(dir.read("giflib.rgb") == std::string(ours.begin(), ours.end()));
    REQUIRE_TOOL(COMPARE_PROGRAM, "imagemagick");
    const std::string ppm = dir.file("ours.ppm");
    std::ofstream(ppm, std::ios::binary) << "P6\n80 70\n255\n"
                                         << std::string(ours.begin(), ours.end());
    run = runTool(std::string(COMPARE_PROGRAM) + " -metric AE " + file + " " + ppm + " null:");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0") << run.output;
}

// Each fixture decodes to netpbm's pixels; the small image of a larger screen with a local colour
// table lies at the top-left corner of the loaded image, which stays black elsewhere.
TEST_F(GifFile, FixturesDecodeToNetpbmsPixels) {
    for (const char* name : {"interlaced.gif", "gif89a.gif", "noise.gif", "local_map.gif"}) {
        const std::string path = fixturePath(std::string("gif/") + name);
        int w = 0, h = 0;
        const Bytes expected = netpbmPixels(path, &w, &h);
        ASSERT_EQ(load(path), GifDone) << name;
        const LoadedImage* image = ctx->loadedImage;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->targetWidth, 64);
        EXPECT_EQ(image->targetHeight, 48);
        Bytes corner, outside;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const uint8_t* p = image->rgb + 3 * (y * image->width + x);
                (x < w && y < h ? corner : outside)
                    .insert((x < w && y < h ? corner : outside).end(), p, p + 3);
            }
        EXPECT_EQ(corner, expected) << name;
        EXPECT_EQ(outside, Bytes(outside.size(), 0)) << name;
    }
    EXPECT_EQ(ctx->loadedImage->width, 9);
    EXPECT_EQ(ctx->loadedImage->height, 7);
}

// Drawn at once onto the raster at a corner, cut at the raster's edges; no loaded image is made.
TEST_F(GifFile, DrawnOntoTheDevice) {
    ASSERT_TRUE(openRaster("VIRT", true, 8, 6));
    // 3 x 2 pixels: entries 1 2 3 / 3 2 1; the codes grow to 4 bits when code 7 is stored.
    const Bytes file =
        gifFile(3, 2, 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 4}, {2, 4}, {1, 4}, {5, 4}});
    int status = 1;
    readGifBytes(ctx, file, 603, 8, 6, 6, 5, &status);
    EXPECT_EQ(status, GifDone);
    EXPECT_EQ(ctx->loadedImage, nullptr);
    EXPECT_EQ(rgbAt(6, 5), 0x2814FEu);
    EXPECT_EQ(rgbAt(7, 5), 0x5028FDu);
    EXPECT_EQ(rgbAt(5, 5), 0u);
}

// An image larger than its logical screen is clipped to it, loaded or drawn: of the 3 x 2
// pixels 1 2 3 / 3 2 1 a screen of 2 x 1 shows 1 2, and the rows below it are passed over.
TEST_F(GifFile, ImageClippedToTheScreen) {
    Bytes file = gifFile(3, 2, 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 4}, {2, 4}, {1, 4}, {5, 4}});
    file[6] = 2; // the logical screen's width and height
    file[8] = 1;
    EXPECT_EQ(decode(file), GifDone);
    EXPECT_EQ(loadedRgb(), (Bytes{40, 20, 254, 80, 40, 253}));
    freeLoadedImage(ctx);
    ASSERT_TRUE(openRaster("VIRT", true, 8, 6));
    int status = 1;
    readGifBytes(ctx, file, 603, 8, 6, 1, 1, &status);
    EXPECT_EQ(status, GifDone);
    EXPECT_EQ(rgbAt(1, 1), 0x2814FEu);
    EXPECT_EQ(rgbAt(2, 1), 0x5028FDu);
    EXPECT_EQ(rgbAt(3, 1), 0u); // the third column and the second row are off the screen
    EXPECT_EQ(rgbAt(1, 2), 0u);
}

// Damaged and unusual streams: every code is checked against the table, colour tables hold 256
// entries (black past those the file gives), and a stream that ends early or holds no image
// fails with nothing loaded.
TEST_F(GifFile, DamagedAndUnusualStreams) {
    struct Case {
        const char* what;
        Bytes file;
        int status;
        Bytes pixels;
    };
    const Bytes black = {0, 0, 0};
    const Bytes e1 = {40, 20, 254}, e2 = {80, 40, 253};
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    Bytes noSeparator = gifFile(2, 1, 2, {{4, 3}, {1, 3}, {1, 3}, {5, 3}});
    noSeparator.resize(13 + 12);
    Bytes truncated = gifFile(4, 1, 2, {{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {5, 3}});
    truncated.resize(truncated.size() - 4);
    Bytes noTerminator = gifFile(1, 1, 2, {{4, 3}, {1, 3}, {5, 3}});
    noTerminator[noTerminator.size() - 2] = 0x3B;
    Bytes extensionAfter = gifFile(1, 1, 2, {{4, 3}, {1, 3}, {5, 3}});
    const Bytes comment = {0x21, 0xFE, 2, 'h', 'i', 0};
    extensionAfter.insert(extensionAfter.end() - 2, comment.begin(), comment.end());
    const Case cases[] = {
        {"a plain image", gifFile(2, 1, 2, {{4, 3}, {1, 3}, {2, 3}, {5, 3}}), GifDone,
         cat({e1, e2})},
        {"no clear code first", gifFile(2, 1, 2, {{1, 3}, {2, 3}, {5, 3}}), GifDone, cat({e1, e2})},
        {"a code that is being made", gifFile(3, 1, 2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}), GifDone,
         cat({e1, e1, e1})},
        {"past a short table", gifFile(2, 1, 1, {{4, 3}, {3, 3}, {1, 3}, {5, 3}}), GifDone,
         cat({black, e1})},
        {"an index of 9 bits", gifFile(1, 1, 2, {{512, 10}, {300, 10}, {513, 10}}, 9), GifDone,
         black},
        {"without any table", gifFile(1, 1, 0, {{4, 3}, {1, 3}, {5, 3}}), GifDone, black},
        {"an extension after the data", extensionAfter, GifDone, e1},
        {"more pixels than the image", gifFile(1, 1, 2, {{4, 3}, {1, 3}, {2, 3}, {5, 3}}), GifDone,
         e1},
        {"minimum code size 12", gifFile(1, 1, 2, {}, 12), GifBadData, {}},
        {"minimum code size 1", gifFile(1, 1, 2, {}, 1), GifBadData, {}},
        {"no image separator", noSeparator, GifBadData, {}},
        {"width 0", gifFile(0, 1, 2, {{4, 3}, {5, 3}}), GifBadData, {}},
        {"a string code first", gifFile(2, 1, 2, {{4, 3}, {6, 3}, {5, 3}}), GifBadData, {}},
        {"a code past the table",
         gifFile(3, 1, 2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}),
         GifBadData,
         {}},
        {"the end code too early", gifFile(2, 1, 2, {{4, 3}, {1, 3}, {5, 3}}), GifBadData, {}},
        {"data cut short", truncated, GifBadData, {}},
        {"no block terminator", noTerminator, GifBadData, {}},
        {"an empty file", {}, GifBadData, {}},
        {"a screen too large to hold", gifFile(9000, 8000, 2, {{4, 3}, {5, 3}}), GifNoMemory, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.file), c.status) << c.what;
        EXPECT_EQ(loadedRgb(), c.pixels) << c.what;
        EXPECT_EQ(ctx->loadedImage != nullptr, c.status == GifDone) << c.what;
        freeLoadedImage(ctx);
    }
}

TEST_F(GifFile, MissingFileAndNoMemory) {
    EXPECT_EQ(load(dir.file("none.gif")), GifCannotOpen);
    const std::string path = fixturePath("gif/interlaced.gif");
    int failures = 0;
    for (int skip = 0;; ++skip) {
        rtl::failAllocation(skip);
        const int status = load(path);
        const bool failed = rtl::allocationFaultHappened();
        rtl::clearAllocationFault();
        if (!failed) {
            EXPECT_EQ(status, GifDone);
            break;
        }
        ++failures;
        EXPECT_EQ(status, GifNoMemory) << skip;
        EXPECT_EQ(ctx->loadedImage, nullptr) << skip;
    }
    EXPECT_GE(failures, 4);
    // The writer: -2 becomes warning 53, the file keeps what was written before.
    ASSERT_TRUE(openRaster("GIF", true, 4, 3));
    rtl::failAllocation(0, true);
    const size_t before = captured().size();
    kalfin();
    rtl::clearAllocationFault();
    EXPECT_NE(captured().find("Warning  53: Not enough memory", before), std::string::npos);
}
