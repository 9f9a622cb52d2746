// BMP and icon files: the writer's files judged by netpbm and read back by our reader; the
// reader on the committed fixtures (netpbm, ImageMagick) and a hand-made RLE4 file, which must
// decode to ImageMagick's pixels, on unusual and on damaged headers; the icon reader on icotool's
// icons, which must decode to icotool's pixels flattened on white.
#include "platform/allocation.h"
#include "raster/bmp_file.h"
#include "raster/loaded_image.h"
#include "raster_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

using namespace kalvot;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
Bytes fixture(const std::string& name) {
    std::ifstream in(fixturePath("bmp/" + name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}
uint32_t get32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t get16(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

// A 9 x 4 RLE4 file: runs, an absolute run of 5 pixels (3 bytes and a padding byte), one of 3
// (2 bytes, none), a delta of 2 columns and 1 row, and the end-of-bitmap mark; palette entry 0
// black.
Bytes rle4File() {
    const Bytes data = {4, 0x12, 0,    5,    0x34, 0x56, 0x70, 0, 0, 0,          // row 0
                        0, 3,    0x89, 0xA0, 0,    2,    2,    1, 2, 0xBC, 0, 0, // rows 1 and 2
                        9, 0xDE, 0,    1};                                       // row 3, end
    Bytes file(54);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 10, 54 + 64);
    put32(file, 14, 40);
    put32(file, 18, 9);
    put32(file, 22, 4);
    file[26] = 1;
    file[28] = 4;
    put32(file, 30, 2);
    put32(file, 34, static_cast<uint32_t>(data.size()));
    put32(file, 46, 16);
    for (int i = 0; i < 16; ++i) {
        const uint8_t entry[4] = {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i * 16),
                                  static_cast<uint8_t>(i * 16), 0};
        file.insert(file.end(), entry, entry + 4);
    }
    file[54 + 1] = file[54 + 2] = 0; // entry 0 black
    file.insert(file.end(), data.begin(), data.end());
    put32(file, 2, static_cast<uint32_t>(file.size()));
    return file;
}

// The decoded rows of an image as 0xRRGGBB.
std::vector<uint32_t> pixelsOf(const uint8_t* rgb, size_t n) {
    std::vector<uint32_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    return out;
}

class BmpFile : public RasterFixture {
protected:
    std::string saved(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return dir.file(name);
    }
    // Loads the file into a new loaded image; the status.
    int load(const std::string& path) {
        int status = 1;
        readBmp(ctx, path.c_str(), 0, 0, 640, 480, 0, 0, &status);
        return status;
    }
    int loadBytes(const Bytes& bytes) { return load(saved("file.bmp", bytes)); }
    std::vector<uint32_t> loaded() const {
        const LoadedImage* image = ctx->loadedImage;
        if (image == nullptr) return {};
        return pixelsOf(image->rgb, static_cast<size_t>(image->width) * image->height);
    }
    // ImageMagick's RGB pixels of the image files, one run for all (slow to start).
    std::vector<std::vector<uint32_t>> magickPixels(const std::vector<std::string>& paths,
                                                    const std::string& options = "") {
        std::string command = CONVERT_PROGRAM;
        for (const std::string& path : paths) command += " " + path;
        const ToolRun run =
            runTool(command + options + " -depth 8 +adjoin rgb:" + dir.file("magick-%d.rgb"));
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::vector<uint32_t>> images;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string rgb = dir.read("magick-" + std::to_string(i) + ".rgb");
            images.push_back(
                pixelsOf(reinterpret_cast<const uint8_t*>(rgb.data()), rgb.size() / 3));
        }
        return images;
    }
    // netpbm's reading of a BMP file: the P6 header's size and the pixels.
    std::vector<uint32_t> netpbmPixels(const std::string& path, int w, int h) {
        const ToolRun run = runTool(std::string(BMPTOPNM_PROGRAM) + " -quiet " + path + " > " +
                                    dir.file("netpbm.ppm"));
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string ppm = dir.read("netpbm.ppm");
        const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        EXPECT_EQ(ppm.substr(0, header.size()), header);
        if (ppm.size() != header.size() + 3 * static_cast<size_t>(w) * h) return {};
        return pixelsOf(reinterpret_cast<const uint8_t*>(ppm.data() + header.size()),
                        static_cast<size_t>(w) * h);
    }
    // The raster's pixels in the rectangle.
    std::vector<uint32_t> rasterPixels(int x, int y, int w, int h) const {
        std::vector<uint32_t> out;
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) out.push_back(rgbAt(c, r));
        return out;
    }
    void drawSomething() {
        setColourDispatch(ctx, 200);
        rasterLine(ctx, 0, 0, 12, 6);
        rasterFillRect(ctx, 2, 1, 5, 4, 0x010000FF);
        rasterFillRect(ctx, 8, 4, 12, 6, 0x0180FF20);
        setColourDispatch(ctx, 70);
        rasterSymbol(ctx, 1, 9, 2, 3);
    }
};

TEST_F(BmpFile, ToolFilesDecodeToImageMagicksPixels) {
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"bmp1.bmp", 33, 5},  {"bmp4.bmp", 9, 5}, {"bmp8.bmp", 13, 7},
                 {"bmp24.bmp", 13, 7}, {"v5.bmp", 13, 7},  {"rle8.bmp", 21, 6},
                 {"rle4.bmp", 9, 4}};
    saved("rle4.bmp", rle4File());
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(std::strcmp(c.name, "rle4.bmp") == 0 ? dir.file(c.name)
                                                             : fixturePath("bmp/") + c.name);
    const std::vector<std::vector<uint32_t>> tool = magickPixels(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(load(paths[i]), BmpDone) << c.name;
        const LoadedImage* image = ctx->loadedImage;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->alpha, nullptr);
        EXPECT_EQ(image->targetWidth, 640);
        EXPECT_EQ(loaded(), tool[i]) << c.name;
    }
}

// Drawn onto the device, the rows land below the corner, bottom-up files and top-down ones
// alike, cut to the target size; the pixels an RLE delta skips keep the device's colour, and
// runs that pass the image's width end at its edge.
TEST_F(BmpFile, DrawsOntoTheDeviceAtTheCorner) {
    ASSERT_TRUE(openRaster("VIRT", true, 30, 12));
    rasterFillRect(ctx, 0, 0, 19, 11, 0x01FFFFFF);
    ASSERT_EQ(load(fixturePath("bmp/bmp24.bmp")), BmpDone);
    const std::vector<uint32_t> image = loaded();
    freeLoadedImage(ctx);
    int status = 1;
    readBmp(ctx, fixturePath("bmp/bmp24.bmp").c_str(), 603, 0, 20, 12, 2, 3, &status);
    EXPECT_EQ(status, BmpDone);
    EXPECT_EQ(ctx->loadedImage, nullptr);
    EXPECT_EQ(rasterPixels(2, 3, 13, 7), image);
    EXPECT_EQ(rgbAt(1, 3), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(2, 10), 0xFFFFFFu);

    // Top-down: negative height, rows in reading order; the target cuts its last row.
    Bytes file = fixture("bmp24.bmp");
    Bytes topDown(file.begin(), file.begin() + 54);
    put32(topDown, 22, static_cast<uint32_t>(-7));
    for (int r = 6; r >= 0; --r)
        topDown.insert(topDown.end(), file.begin() + 54 + 40 * r, file.begin() + 54 + 40 * r + 40);
    readBmp(ctx, saved("top.bmp", topDown).c_str(), 603, 0, 20, 12, 7, 6, &status);
    EXPECT_EQ(status, BmpDone);
    EXPECT_EQ(rasterPixels(7, 6, 13, 6), std::vector<uint32_t>(image.begin(), image.end() - 13));

    rasterFillRect(ctx, 0, 0, 19, 11, 0x01FFFFFF);
    readBmp(ctx, saved("rle4.bmp", rle4File()).c_str(), 603, 0, 20, 12, 1, 1, &status);
    EXPECT_EQ(status, BmpDone);
    ASSERT_EQ(load(dir.file("rle4.bmp")), BmpDone);
    const std::vector<uint32_t> rle = loaded();
    const std::vector<uint32_t> onDevice = rasterPixels(1, 1, 9, 4);
    for (int i = 0; i < 9 * 4; ++i) {
        const int row = i / 9, column = i % 9;
        // Skipped: row 2 (from the top) after column 2, row 1 before column 5.
        const bool skipped = (row == 2 && column >= 3) || (row == 1 && (column < 5 || column > 6));
        EXPECT_EQ(onDevice[i], skipped ? 0xFFFFFFu : rle[i]) << i;
    }

    // ImageMagick's runs fill 24 pixels a row of the 21-pixel image.
    rasterFillRect(ctx, 0, 0, 29, 11, 0x01FFFFFF);
    readBmp(ctx, fixturePath("bmp/rle8.bmp").c_str(), 603, 0, 30, 12, 0, 0, &status);
    EXPECT_EQ(status, BmpDone);
    EXPECT_EQ(rasterPixels(21, 0, 9, 12), std::vector<uint32_t>(9 * 12, 0xFFFFFFu));
    EXPECT_NE(rgbAt(20, 0), 0xFFFFFFu);
}

// Headers that other writers make: the palette capped at 2^bits, indices past the palette
// read as entry 0, the data offset honoured, an offset of 0 meaning behind the palette.
TEST_F(BmpFile, UnusualHeadersReadSoundly) {
    const Bytes plain = fixture("bmp8.bmp");
    ASSERT_EQ(loadBytes(plain), BmpDone);
    const std::vector<uint32_t> image = loaded();

    Bytes capped = plain; // 1000 colours used: 256 read, the data at the offset
    put32(capped, 46, 1000);
    ASSERT_EQ(loadBytes(capped), BmpDone);
    EXPECT_EQ(loaded(), image);

    Bytes noOffset = plain;
    put32(noOffset, 10, 0);
    ASSERT_EQ(loadBytes(noOffset), BmpDone);
    EXPECT_EQ(loaded(), image);

    Bytes twoColours = plain; // two entries read; the data still at the offset
    put32(twoColours, 46, 2);
    ASSERT_EQ(loadBytes(twoColours), BmpDone);
    const std::vector<uint32_t> two = loaded();
    const uint32_t entry0 = plain[56] << 16 | plain[55] << 8 | plain[54];
    const uint32_t entry1 = plain[60] << 16 | plain[59] << 8 | plain[58];
    for (size_t i = 0; i < image.size(); ++i) {
        const uint8_t index = plain[1078 + (6 - i / 13) * 16 + i % 13];
        EXPECT_EQ(two[i], index == 1 ? entry1 : entry0) << i;
    }
}

TEST_F(BmpFile, DamagedFilesGiveAStatusAndNoImage) {
    const Bytes rle = fixture("rle8.bmp");
    const Bytes plain = fixture("bmp24.bmp");
    const auto with = [](Bytes b, size_t at, uint32_t v, int size = 4) {
        if (size == 2) {
            b[at] = static_cast<uint8_t>(v);
            b[at + 1] = static_cast<uint8_t>(v >> 8);
        } else {
            put32(b, at, v);
        }
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        int status;
    } cases[] = {
        {"no end-of-bitmap mark", Bytes(rle.begin(), rle.end() - 2), BmpBadFile},
        {"RLE8 at 4 bits", with(rle, 28, 4, 2), BmpBadFile},
        {"RLE4 at 8 bits", with(rle, 30, 2), BmpBadFile},
        {"16 bits", with(plain, 28, 16, 2), BmpBadFile},
        {"32 bits", with(plain, 28, 32, 2), BmpBadFile},
        {"bit fields", with(plain, 30, 3), BmpBadFile},
        {"12-byte header", with(plain, 14, 12), BmpBadFile},
        {"width 0", with(plain, 18, 0), BmpBadFile},
        {"height 0", with(plain, 22, 0), BmpBadFile},
        {"rows missing", Bytes(plain.begin(), plain.end() - 1), BmpBadFile},
        {"short header", Bytes(plain.begin(), plain.begin() + 40), BmpBadFile},
        {"palette missing", Bytes(rle.begin(), rle.begin() + 300), BmpBadFile},
        {"top-down RLE", with(rle, 22, static_cast<uint32_t>(-6)), BmpBadFile},
        {"too many pixels", with(with(rle, 18, 1 << 20), 22, 1 << 20), BmpNoMemory},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadBytes(c.file), c.status) << c.what;
        EXPECT_EQ(ctx->loadedImage, nullptr) << c.what;
    }
    int status = 0;
    readBmp(ctx, dir.file("missing.bmp").c_str(), 0, 0, 1, 1, 0, 0, &status);
    EXPECT_EQ(status, BmpCannotOpen);
    readBmp(ctx, dir.path().c_str(), 0, 0, 1, 1, 0, 0, &status);
    EXPECT_EQ(status, BmpCannotOpen);
    rtl::failAllocation();
    EXPECT_EQ(load(fixturePath("bmp/bmp8.bmp")), BmpNoMemory);
    rtl::clearAllocationFault();
}

TEST_F(BmpFile, RleReadByteHandsOutTheFilesBytes) {
    Bytes bytes(170);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    std::FILE* file = std::fopen(saved("bytes", bytes).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    int refill = 1, position = 0, filled = 0;
    uint8_t buffer[80];
    for (uint8_t b : bytes) ASSERT_EQ(rleReadByte(file, &refill, &position, &filled, buffer), b);
    EXPECT_EQ(rleReadByte(file, &refill, &position, &filled, buffer), -1);
    std::fclose(file);
}

// Pages of every colour mode: the headers' fields, netpbm's pixels and our reader's are the
// page's: RGB, colour indices, and the quantised pixels of a device deeper than 8 bits.
TEST_F(BmpFile, WrittenPagesAsNetpbmAndOurReaderSeeThem) {
    REQUIRE_TOOL(BMPTOPNM_PROGRAM, "netpbm");
    struct Case {
        bool rgb;
        int depth;
        uint32_t bits, offset, colours;
    } cases[] = {{true, 24, 24, 54, 0}, {false, 8, 8, 1078, 256}, {false, 24, 8, 1078, 256}};
    int version = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(openRaster("BMP", c.rgb, 13, 7));
        ctx->output.imageFiles.bmpPixelsPerMetre = 3780;
        ctx->session.colourDepthBits = c.depth;
        drawSomething();
        const win::Surface page = picture();
        const std::vector<uint32_t> pixels(page.pixels.begin(), page.pixels.end());
        kalfin();
        const std::string name =
            version == 0 ? "kalvot.bmp" : "kalvot_" + std::to_string(version) + ".bmp";
        ++version;
        const Bytes file = bytesOf(dir.read(name));
        ASSERT_GE(file.size(), 54u);
        const uint32_t rowBytes = (c.bits / 8 * 13 + 3) / 4 * 4;
        EXPECT_EQ(file.size(), c.offset + rowBytes * 7);
        EXPECT_EQ(get32(file, 2), file.size());
        EXPECT_EQ(get32(file, 10), c.offset);
        EXPECT_EQ(get32(file, 14), 40u);
        EXPECT_EQ(get32(file, 18), 13u);
        EXPECT_EQ(get32(file, 22), 7u);
        EXPECT_EQ(get16(file, 28), c.bits);
        EXPECT_EQ(get32(file, 34), rowBytes * 7);
        EXPECT_EQ(get32(file, 38), 3780u);
        EXPECT_EQ(get32(file, 46), c.colours);
        if (!c.rgb && c.depth > 8) {
            // The quantiser's palette: one entry a colour of the page, the rest 0.
            const size_t colours = std::set<uint32_t>(pixels.begin(), pixels.end()).size();
            for (size_t i = 54 + 4 * colours; i < 1078; ++i) ASSERT_EQ(file[i], 0) << i;
        }
        EXPECT_EQ(netpbmPixels(dir.file(name), 13, 7), pixels) << name;
        ASSERT_EQ(load(dir.file(name)), BmpDone);
        EXPECT_EQ(loaded(), pixels) << name;
    }
}

TEST_F(BmpFile, NoMemoryForThePixelsIsReported) {
    ASSERT_TRUE(openRaster("BMP", true, 20, 10));
    rtl::failAllocation();
    const size_t before = captured().size();
    kalfin();
    rtl::clearAllocationFault();
    EXPECT_NE(captured().find("Warning  53: Not enough memory in kalfin", before),
              std::string::npos);
}

class IconFile : public BmpFile {
protected:
    int read(const std::string& path, int number) {
        rgb.assign(3 * 256 * 256, 0);
        width = height = 0;
        return readIconFile(path.c_str(), rgb.data(), 0, number, &width, &height);
    }
    std::vector<uint32_t> decoded() const {
        return pixelsOf(rgb.data(), static_cast<size_t>(width) * height);
    }
    Bytes rgb;
    int width = 0, height = 0;
};

// A one-image icon of w (0 meaning 256) x h pixels at the bit depth, header and rows as given.
Bytes iconFile(uint8_t w, uint8_t h, int32_t headerWidth, int32_t headerHeight, uint16_t bits,
               const Bytes& afterHeader) {
    Bytes file = {0, 0, 1, 0, 1, 0, w, h, 0, 0, 1, 0, static_cast<uint8_t>(bits), 0};
    file.resize(6 + 16 + 40);
    put32(file, 14, static_cast<uint32_t>(afterHeader.size() + 40));
    put32(file, 18, 22);
    put32(file, 22, 40);
    put32(file, 26, static_cast<uint32_t>(headerWidth));
    put32(file, 30, static_cast<uint32_t>(headerHeight));
    file[34] = 1;
    file[36] = static_cast<uint8_t>(bits);
    file.insert(file.end(), afterHeader.begin(), afterHeader.end());
    return file;
}

TEST_F(IconFile, IcotoolIconsDecodeToItsPixelsOnWhite) {
    REQUIRE_TOOL(ICOTOOL_PROGRAM, "icoutils");
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    struct Case {
        const char* name;
        int number, width, height;
        const char* png; // icotool's name of the image
    } cases[] = {{"one.ico", 1, 16, 16, "one_1_16x16x1.png"},
                 {"four.ico", 1, 16, 16, "four_1_16x16x4.png"},
                 {"multi.ico", 1, 24, 24, "multi_1_24x24x32.png"},
                 {"multi.ico", 2, 20, 12, "multi_2_20x12x24.png"},
                 {"multi.ico", 3, 16, 16, "multi_3_16x16x8.png"}};
    // icotool's images as PNG files, flattened on white by ImageMagick.
    const std::string extract = std::string(ICOTOOL_PROGRAM) + " -x -o " + dir.path().string() +
                                " " + fixturePath("bmp/one.ico") + " " +
                                fixturePath("bmp/four.ico") + " " + fixturePath("bmp/multi.ico");
    const ToolRun run = runTool(extract);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> pngs;
    for (const Case& c : cases) pngs.push_back(dir.file(std::string(c.png)));
    const std::vector<std::vector<uint32_t>> tool =
        magickPixels(pngs, " -background white -alpha remove");
    for (size_t k = 0; k < pngs.size(); ++k) {
        const Case& c = cases[k];
        ASSERT_EQ(read(fixturePath("bmp/") + c.name, c.number), IconDone) << c.name;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        const std::vector<uint32_t> ours = decoded();
        ASSERT_EQ(ours.size(), tool[k].size()) << c.png;
        // Blending over white may round the other way by one.
        for (size_t i = 0; i < ours.size(); ++i)
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(ours[i] >> shift & 255, tool[k][i] >> shift & 255, 1)
                    << c.png << " pixel " << i;
    }
}

TEST_F(IconFile, WidestIconAndTransparentIcon) {
    // Directory width 0: 256 pixels a row, 1 bit, black and white, the AND mask clear.
    Bytes body = {0, 0, 0, 0, 255, 255, 255, 0};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 32; ++i) body.push_back(r == 0 ? 0xF0 : 0x0F);
    body.insert(body.end(), 2 * 32, 0);
    ASSERT_EQ(read(saved("wide.ico", iconFile(0, 2, 256, 4, 1, body)), 1), IconDone);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 2);
    const std::vector<uint32_t> wide = decoded();
    EXPECT_EQ(wide[0], 0x000000u);       // top row: the file's second row, 0x0F
    EXPECT_EQ(wide[4], 0xFFFFFFu);       //
    EXPECT_EQ(wide[256 + 0], 0xFFFFFFu); // bottom row, 0xF0
    EXPECT_EQ(wide[256 + 255], 0x000000u);

    // 32 bits with alpha 0 everywhere: all white.
    const Bytes clear = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    ASSERT_EQ(read(saved("clear.ico", iconFile(2, 2, 2, 4, 32, clear)), 1), IconDone);
    EXPECT_EQ(decoded(), std::vector<uint32_t>(4, 0xFFFFFFu));
}

TEST_F(IconFile, FilesThatAreNoIcons) {
    const Bytes good = fixture("four.ico");
    ASSERT_EQ(read(saved("good.ico", good), 1), IconDone);
    const auto with = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    const Bytes valid32(16, 0);
    Bytes png = good; // an image in PNG form where the header belongs
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature, signature + 8, png.begin() + 22);
    struct Case {
        const char* what;
        Bytes file;
        int number, result;
    } cases[] = {
        {"image 2 of 1", good, 2, IconNoSuchImage},
        {"image 0", good, 0, IconNoSuchImage},
        {"a cursor", with(good, 2, 2), 1, IconBadFile},
        {"short header", Bytes(good.begin(), good.begin() + 5), 1, IconBadFile},
        {"short directory", Bytes(good.begin(), good.begin() + 20), 1, IconBadFile},
        {"header width not the directory's", with(good, 6, 17), 1, IconBadFile},
        {"header height neither", iconFile(2, 2, 2, 3, 32, valid32), 1, IconBadFile},
        {"PNG image", png, 1, IconBadFile},
        {"16 bits", iconFile(2, 2, 2, 2, 16, valid32), 1, IconBadFile},
        {"rows missing", Bytes(good.begin(), good.end() - 80), 1, IconBadFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(saved("bad.ico", c.file), c.number), c.result) << c.what;
    EXPECT_EQ(read(dir.file("missing.ico"), 1), IconCannotOpen);
}

} // namespace
