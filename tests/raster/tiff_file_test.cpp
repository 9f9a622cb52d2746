// TIFF files: the writer's files in every colour mode judged by tiffinfo and tifftopnm and read
// back by our readers; the reader on the committed fixtures (made with ImageMagick, tiffcp and
// netpbm), which must decode to ImageMagick's pixels, and on files built here; the LZW and
// PackBits decoders; the five-sample reader; the device's files opened for drawing them again.
#include "common/tiff_files.h"
#include "kalvot.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "raster/loaded_image.h"
#include "raster/tiff_file.h"
#include "raster_fixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

using namespace kalvot;

namespace {

using tiff_files::Bytes;
using tiff_files::Field;
using tiff_files::tiffOf;

// The fields of a w x h image of one strip: bits, photometric and samples given.
std::vector<Field> imageFields(uint32_t w, uint32_t h, uint32_t bits, uint32_t photometric,
                               uint32_t samples = 1) {
    return {{256, 3, {w}},
            {257, 3, {h}},
            {258, 3, {bits}},
            {262, 3, {photometric}},
            {277, 3, {samples}}};
}

// A colour map of n entries per colour: entry i is (i, 2i, 3i) in the high bytes.
Field colourMap(uint32_t n) {
    Field f{320, 3, {}};
    for (uint32_t k = 1; k <= 3; ++k)
        for (uint32_t i = 0; i < n; ++i) f.values.push_back((k * i & 0xFF) << 8 | 0x7F);
    return f;
}

class TiffFile : public RasterFixture {
protected:
    int load(const std::string& path) {
        int status = 1;
        readTiff(ctx, path.c_str(), 0, 0, 0, 0, 0, 0, &status);
        return status;
    }
    int decode(const Bytes& file, int device = 0) {
        int status = 1;
        readTiffBytes(ctx, file, device, 64, 64, 0, 0, &status);
        return status;
    }
    // Opens the TIFF device on a w x h raster in the image colour mode (0 palette, 1 RGB, 2
    // bilevel); the default raster for w 0.
    bool openTiff(int mode, int w, int h) {
        if (w > 0) {
            ctx->session.windowGeometryMode = 2;
            ctx->session.userWindowGeometry[2] = w;
            ctx->session.userWindowGeometry[3] = h;
        }
        ctx->image.imageColourMode = mode;
        return openPlot("TIFF");
    }
    // The page's pixels as RGB bytes, row by row.
    Bytes pageRgb() const {
        Bytes rgb;
        const win::Surface page = picture();
        for (uint32_t p : page.pixels)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p)});
        return rgb;
    }
    std::string tiffinfo(const std::string& file) {
        const ToolRun run = runTool(std::string(TIFFINFO_PROGRAM) + " " + file);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("Warning"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
        return run.output;
    }
    // netpbm's pixels of a TIFF file as RGB bytes (PBM, PGM and PPM of 8 bits).
    Bytes tifftopnm(const std::string& file) {
        const std::string out = dir.file("netpbm.ppm");
        // netpbm's own PPM of the file, whatever kind of PNM tifftopnm makes of it.
        const ToolRun run = runTool(std::string(TIFFTOPNM_PROGRAM) + " " + file +
                                    " 2>/dev/null | ppmtoppm > " + out);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string ppm = dir.read("netpbm.ppm");
        // "P6\n<w> <h>\n255\n" and the pixels.
        size_t at = 0;
        for (int fields = 0; fields < 4; ++fields) at = ppm.find_first_of(" \n", at) + 1;
        return Bytes(ppm.begin() + static_cast<long>(at), ppm.end());
    }
};

// Every committed fixture decodes to ImageMagick's pixels (the high byte of its 16-bit
// samples, which is what the reader keeps of deeper samples).
TEST_F(TiffFile, FixturesDecodeToImageMagicksPixels) {
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath("tiff")))
        if (entry.path().extension() == ".tif") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 12u);
    std::string command = CONVERT_PROGRAM;
    for (const std::string& name : names) command += " " + fixturePath("tiff/" + name);
    const ToolRun run =
        runTool(command + " -depth 16 -endian MSB +adjoin rgb:" + dir.file("magick-%d.rgb"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(load(fixturePath("tiff/" + names[i])), TiffDone) << names[i];
        const std::string deep = dir.read("magick-" + std::to_string(i) + ".rgb");
        Bytes expected;
        for (size_t k = 0; k < deep.size(); k += 2)
            expected.push_back(static_cast<uint8_t>(deep[k]));
        EXPECT_EQ(loadedRgb(), expected) << names[i];
        EXPECT_EQ(ctx->loadedImage->width, 23);
        freeLoadedImage(ctx);
    }
}

// Drawn at once onto a raster, the rows land where the loaded image has them, cut at the
// raster's edges.
TEST_F(TiffFile, RowsDrawnOntoTheRaster) {
    ASSERT_TRUE(openRaster("VIRT", true, 30, 12));
    const std::string path = fixturePath("tiff/rgb_packbits_strips.tif");
    ASSERT_EQ(load(path), TiffDone);
    const Bytes loaded = loadedRgb();
    freeLoadedImage(ctx);
    int status = 1;
    readTiff(ctx, path.c_str(), 603, 0, 30, 12, 4, 3, &status);
    EXPECT_EQ(status, TiffDone);
    EXPECT_EQ(ctx->loadedImage, nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 23; ++x) {
            const uint8_t* p = loaded.data() + 3 * (y * 23 + x);
            ASSERT_EQ(rgbAt(4 + x, 3 + y), static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]))
                << x << ", " << y;
        }
    EXPECT_EQ(rgbAt(3, 3), 0u);
}

// Files built here: what each decodes to, or the status that refuses it, with no loaded image
// left after a failure.
TEST_F(TiffFile, BuiltFilesAndTheirStatuses) {
    auto fields = [](uint32_t w, uint32_t h, uint32_t bits, uint32_t photometric, uint32_t samples,
                     std::vector<Field> more) {
        std::vector<Field> f = imageFields(w, h, bits, photometric, samples);
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    const Bytes greyRow = {10, 20, 30};
    struct Case {
        const char* name;
        Bytes file;
        int status;
        Bytes rgb; // of a 3 x 1 image, when decoded
    } cases[] = {
        {"8-bit grey",
         tiffOf(fields(3, 1, 8, 1, 1, {}), {greyRow}),
         TiffDone,
         {10, 10, 10, 20, 20, 20, 30, 30, 30}},
        {"white is zero",
         tiffOf(fields(3, 1, 8, 0, 1, {}), {greyRow}),
         TiffDone,
         {245, 245, 245, 235, 235, 235, 225, 225, 225}},
        {"2-bit grey, big-endian",
         tiffOf(fields(3, 1, 2, 1, 1, {}), {{0b00011011}}, false),
         TiffDone,
         {0, 0, 0, 85, 85, 85, 170, 170, 170}},
        {"one uncompressed strip without byte count",
         tiffOf(fields(3, 1, 8, 1, 1, {}), {greyRow}, true, false),
         TiffDone,
         {10, 10, 10, 20, 20, 20, 30, 30, 30}},
        {"4-bit palette",
         tiffOf(fields(3, 1, 4, 3, 1, {colourMap(16)}), {{0x12, 0x30}}),
         TiffDone,
         {1, 2, 3, 2, 4, 6, 3, 6, 9}},
        {"PackBits run and literal",
         tiffOf(fields(3, 1, 8, 1, 1, {{259, 3, {32773}}}), {{0xFF, 7, 0x00, 9}}),
         TiffDone,
         {7, 7, 7, 7, 7, 7, 9, 9, 9}},
        {"two strips without byte counts",
         tiffOf(fields(3, 2, 8, 1, 1, {{278, 3, {1}}}), {greyRow, greyRow}, true, false),
         TiffBadFile,
         {}},
        {"no strips", Bytes(tiffOf(fields(3, 1, 8, 1, 1, {}), {}, true, false)), TiffBadFile, {}},
        {"directory beyond the file", Bytes{'I', 'I', 42, 0, 0xFF, 0, 0, 0}, TiffBadFile, {}},
        {"no size", tiffOf(fields(0, 1, 8, 1, 1, {}), {greyRow}), TiffBadFile, {}},
        {"palette without colour map",
         tiffOf(fields(3, 1, 8, 3, 1, {}), {greyRow}),
         TiffPaletteIndex,
         {}},
        {"index beyond the colour map",
         tiffOf(fields(3, 1, 8, 3, 1, {colourMap(4)}), {{0, 1, 9}}),
         TiffPaletteIndex,
         {}},
        {"1-bit RGB", tiffOf(fields(3, 1, 1, 2, 3, {}), {{0xFF, 0xFF}}), TiffNotSupported, {}},
        {"1-bit palette",
         tiffOf(fields(3, 1, 1, 3, 1, {colourMap(2)}), {{0xFF}}),
         TiffNotSupported,
         {}},
        {"16-bit palette",
         tiffOf(fields(3, 1, 16, 3, 1, {colourMap(4)}), {Bytes(6)}),
         TiffNotSupported,
         {}},
        {"photometric 5", tiffOf(fields(3, 1, 8, 5, 1, {}), {greyRow}), TiffNotSupported, {}},
        {"2-sample grey", tiffOf(fields(3, 1, 8, 1, 2, {}), {Bytes(6)}), TiffNotSupported, {}},
        {"4-sample RGB", tiffOf(fields(3, 1, 8, 2, 4, {}), {Bytes(12)}), TiffNotSupported, {}},
        {"planar",
         tiffOf(fields(3, 1, 8, 2, 3, {{284, 3, {2}}}), {Bytes(9)}),
         TiffNotSupported,
         {}},
        {"deflate",
         tiffOf(fields(3, 1, 8, 1, 1, {{259, 3, {8}}}), {greyRow}),
         TiffNotSupported,
         {}},
        {"predictor on 16 bits",
         tiffOf(fields(3, 1, 16, 1, 1, {{317, 3, {2}}}), {Bytes(6)}),
         TiffNotSupported,
         {}},
        {"PackBits past its rows",
         tiffOf(fields(3, 1, 8, 1, 1, {{259, 3, {32773}}}), {{3, 1, 2, 3, 4}}),
         TiffOverrun,
         {}},
        {"PackBits ending early",
         tiffOf(fields(3, 1, 8, 1, 1, {{259, 3, {32773}}}), {{1, 1, 2}}),
         TiffOverrun,
         {}},
        {"too large to hold",
         tiffOf({{256, 4, {100000}}, {257, 4, {100000}}, {258, 3, {8}}, {262, 3, {1}}}, {greyRow}),
         TiffNoMemory,
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.file), c.status) << c.name;
        EXPECT_EQ(ctx->loadedImage != nullptr, c.status == TiffDone) << c.name;
        if (c.status == TiffDone) {
            EXPECT_EQ(loadedRgb(), c.rgb) << c.name;
        }
        freeLoadedImage(ctx);
    }
    EXPECT_EQ(load(dir.file("absent.tif")), TiffCannotOpen);
}

// A ColorMap of any integer type is taken, as libtiff takes it, while its values are 16-bit
// colours; a value past them (a LONG over 65535, a negative SSHORT) makes no colour: the file is
// refused, where libtiff ignores the map with a warning.
TEST_F(TiffFile, AColorMapOfAnyIntegerTypeIsTakenWhileItsValuesAreColours) {
    REQUIRE_TOOL(TIFFINFO_PROGRAM, "libtiff-tools");
    struct Case {
        uint16_t type;
        uint32_t second; // the value of the map's second red entry
        bool taken;
    } cases[] = {{3, 0x017F, true},   {4, 0x017F, true},  {9, 0x017F, true},     {8, 0x017F, true},
                 {4, 0x1017F, false}, {8, 0xFFFF, false}, {9, 0xFFFFFFFF, false}};
    int n = 0;
    for (const Case& c : cases) {
        Field map = colourMap(16);
        map.type = c.type;
        map.values[1] = c.second;
        std::vector<Field> fields = imageFields(3, 1, 4, 3);
        fields.push_back(map);
        const Bytes file = tiffOf(fields, {{0x12, 0x30}});
        const std::string what = std::to_string(c.type) + " " + std::to_string(c.second);
        EXPECT_EQ(decode(file), c.taken ? TiffDone : TiffBadFile) << what;
        if (c.taken) {
            EXPECT_EQ(loadedRgb(), (Bytes{1, 2, 3, 2, 4, 6, 3, 6, 9})) << what;
        }
        freeLoadedImage(ctx);
        const std::string name = "map" + std::to_string(n++) + ".tif";
        dir.write(name, std::string(file.begin(), file.end()));
        const ToolRun run = runTool(std::string(TIFFINFO_PROGRAM) + " " + dir.file(name));
        EXPECT_EQ(run.output.find("Color Map: (present)") != std::string::npos, c.taken)
            << what << run.output;
        EXPECT_EQ(run.output.find("Warning") == std::string::npos, c.taken) << what << run.output;
    }
}

// Drawn onto a device, an index beyond the colour map takes entry 0 and the status says so.
TEST_F(TiffFile, IndexBeyondTheMapDrawsEntryZero) {
    ASSERT_TRUE(openRaster("VIRT", true, 4, 4));
    const Bytes file = tiffOf(imageFields(3, 1, 8, 3), {{2, 1, 9}});
    std::vector<Field> withMap = imageFields(3, 1, 8, 3);
    withMap.push_back(colourMap(4));
    EXPECT_EQ(decode(tiffOf(withMap, {{2, 1, 9}}), 603), TiffPaletteIndex);
    EXPECT_EQ(rgbAt(0, 0), 0x020406u);
    EXPECT_EQ(rgbAt(1, 0), 0x010203u);
    EXPECT_EQ(rgbAt(2, 0), 0u);
    EXPECT_EQ(decode(file, 603), TiffPaletteIndex);
}

// LZW: the literal after Clear, strings of the table, a code about to be made (the previous
// string and its first byte), a stream without Clear first, the growth of the code width, and
// corrupt codes.
TEST(TiffLzw, DecodesCodesOfEveryWidth) {
    // Codes packed most significant bit first.
    const auto pack = [](const std::vector<std::pair<uint32_t, int>>& codes) {
        Bytes out;
        uint64_t acc = 0;
        int bits = 0;
        for (auto [code, width] : codes) {
            acc = acc << width | code;
            bits += width;
            while (bits >= 8) {
                out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
                bits -= 8;
            }
        }
        if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
        return out;
    };
    Bytes out(16);
    // a, b, 258 ("ab"), then 260, the code about to be made ("ab" and its first byte), End.
    Bytes codes = pack({{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}});
    ASSERT_EQ(tiffLzwDecode(codes, out), 7);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 7), "ababab"
                                                         "a");
    // Without Clear first, and the data ending without End of Information.
    codes = pack({{'x', 9}, {'y', 9}, {258, 9}});
    ASSERT_EQ(tiffLzwDecode(codes, out), 4);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "xyxy");
    // 253 new codes make 511 the next free code: from then on codes are 10 bits wide.
    std::vector<std::pair<uint32_t, int>> many = {{256, 9}};
    for (int i = 0; i < 254; ++i) many.push_back({static_cast<uint32_t>(i % 2), 9});
    many.push_back({300, 10});
    many.push_back({257, 10});
    Bytes wide(600);
    const int n = tiffLzwDecode(pack(many), wide);
    ASSERT_EQ(n, 256);
    EXPECT_EQ(wide[254], 0); // code 300: entry 42, the string "0, 1"
    EXPECT_EQ(wide[255], 1);
    struct Bad {
        const char* name;
        Bytes codes;
        size_t room;
    } bad[] = {
        {"literal after Clear above 255", pack({{256, 9}, {300, 9}}), 16},
        {"code beyond the next free one", pack({{'a', 9}, {290, 9}}), 16},
        {"code beyond the next free one before the rows are full",
         pack({{'a', 9}, {'b', 9}, {290, 9}}), 3},
    };
    for (const Bad& b : bad) {
        Bytes room(b.room);
        EXPECT_EQ(tiffLzwDecode(b.codes, room), TiffOverrun) << b.name;
    }
    // Codes past the strip's rows (a padded last strip) are not read, a corrupt one neither; of
    // a string that passes them, the bytes that fill them.
    struct Padded {
        const char* name;
        Bytes codes;
        std::string rows;
    } const padded[] = {
        {"more codes than the rows take", pack({{'a', 9}, {'b', 9}, {'c', 9}}), "ab"},
        {"a corrupt code after the rows", pack({{'a', 9}, {'b', 9}, {290, 9}}), "ab"},
        {"a string across the rows' end",
         pack({{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}}), "ababa"},
    };
    for (const Padded& p : padded) {
        Bytes room(p.rows.size());
        ASSERT_EQ(tiffLzwDecode(p.codes, room), static_cast<int>(p.rows.size())) << p.name;
        EXPECT_EQ(std::string(room.begin(), room.end()), p.rows) << p.name;
    }
}

TEST(TiffPackBits, RunsLiteralsAndOverruns) {
    struct Case {
        Bytes in;
        size_t room;
        int result;
        Bytes out;
    } cases[] = {
        {{2, 1, 2, 3, 0xFE, 9}, 6, 6, {1, 2, 3, 9, 9, 9}},
        {{0x80, 0, 5, 0xFF, 6, 7}, 3, 3, {5, 6, 6}}, // -128 is skipped; full output ends it
        {{0, 5, 7}, 1, 1, {5}},
        {{3, 1, 2}, 4, TiffOverrun, {}}, // literal past the input
        {{0xFD, 1}, 2, TiffOverrun, {}}, // run past the output
        {{0, 1}, 2, TiffOverrun, {}},    // input ends first
    };
    for (const Case& c : cases) {
        Bytes out(c.room);
        EXPECT_EQ(unpackBits(c.in, out), c.result);
        if (c.result > 0) {
            EXPECT_EQ(out, c.out);
        }
    }
}

// A file of three pixels of five 16-bit samples (sample k of pixel p is 0x1000 k + p), in both
// byte orders.
TEST(TiffFiveSamples, SelectorsAndCounts) {
    Bytes strip;
    for (bool little : {true, false}) {
        strip.clear();
        for (uint32_t p = 0; p < 3; ++p)
            for (uint32_t k = 1; k <= 5; ++k) {
                const uint32_t v = 0x1000 * k + p;
                strip.push_back(static_cast<uint8_t>(little ? v : v >> 8));
                strip.push_back(static_cast<uint8_t>(little ? v >> 8 : v));
            }
        const Bytes file = tiffOf(imageFields(3, 1, 16, 1, 5), {strip}, little);
        int status = 0;
        std::vector<uint16_t> array(20, 0xEEEE);
        for (auto [selector, count] : {std::pair{-1, 5}, {0, 15}, {1, 3}, {5, 3}}) {
            readTiffFiveSamplesBytes(file, nullptr, 0, selector, &status);
            EXPECT_EQ(status, count) << selector;
        }
        readTiffFiveSamplesBytes(file, array.data(), 20, 0, &status);
        ASSERT_EQ(status, 15);
        for (uint32_t k = 0; k < 5; ++k)
            for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(array[3 * k + p], 0x1000 * (k + 1) + p);
        readTiffFiveSamplesBytes(file, array.data(), 20, 4, &status);
        EXPECT_EQ(std::vector<uint16_t>(array.begin(), array.begin() + 3),
                  (std::vector<uint16_t>{0x4000, 0x4001, 0x4002}));
        readTiffFiveSamplesBytes(file, array.data(), 20, -1, &status);
        const auto* bytes = reinterpret_cast<const uint8_t*>(array.data());
        EXPECT_EQ(Bytes(bytes, bytes + 9),
                  (Bytes{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0x30, 0x20, 0x10}));
        readTiffFiveSamplesBytes(file, array.data(), 2, 1, &status);
        EXPECT_EQ(status, TiffOverrun);
        // FillOrder 2: the strip's bytes with their bits reversed hold the same samples.
        std::vector<Field> fillOrder2 = imageFields(3, 1, 16, 1, 5);
        fillOrder2.push_back({266, 3, {2}});
        std::vector<uint16_t> planes(15, 0xEEEE);
        readTiffFiveSamplesBytes(tiffOf(fillOrder2, {tiff_files::bitsReversed(strip)}, little),
                                 planes.data(), 15, 0, &status);
        ASSERT_EQ(status, 15);
        for (uint32_t k = 0; k < 5; ++k)
            for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(planes[3 * k + p], 0x1000 * (k + 1) + p);
    }
    int status = 0;
    readTiffFiveSamplesBytes(tiffOf(imageFields(3, 1, 16, 1, 3), {strip}), nullptr, 0, 0, &status);
    EXPECT_EQ(status, TiffNotSupported);
    Bytes noMark = tiffOf(imageFields(3, 1, 16, 1, 5), {strip});
    noMark[0] = 'X';
    readTiffFiveSamplesBytes(noMark, nullptr, 0, 0, &status);
    EXPECT_EQ(status, TiffBadFile);
    // The strips hold pixels, but the size the query counts from has none, or too many: the
    // header and the reader refuse the file alike.
    for (auto [w, h, refused] :
         {std::tuple{0u, 1u, TiffBadFile}, {3u, 0u, TiffBadFile}, {60000u, 60000u, TiffNoMemory}}) {
        readTiffFiveSamplesBytes(tiffOf(imageFields(w, h, 16, 1, 5), {strip}), nullptr, 0, 0,
                                 &status);
        EXPECT_EQ(status, refused) << w << " x " << h;
    }
}

// The directory of an 853 x 603 palette page: 14 entries, the strip offsets at 182, the
// resolutions at 3800, the ColorMap at 3816 and the pixels at 5352.
TEST_F(TiffFile, PalettePageLayout) {
    ASSERT_TRUE(openTiff(0, 0, 0));
    kalfin();
    const std::string file = dir.read("kalvot.tif");
    const auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(file[at]) |
                                     static_cast<uint8_t>(file[at + 1]) << 8);
    };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(file.substr(0, 4), std::string("II*\0", 4));
    EXPECT_EQ(u32(4), 8u);
    ASSERT_EQ(u16(8), 14u);
    std::vector<std::array<uint32_t, 4>> entries;
    for (size_t i = 0; i < 14; ++i) {
        const size_t e = 10 + 12 * i;
        entries.push_back({u16(e), u16(e + 2), u32(e + 4), u32(e + 8)});
    }
    const std::vector<std::array<uint32_t, 4>> expected = {
        {254, 4, 1, 0}, {256, 3, 1, 853},    {257, 3, 1, 603},   {258, 3, 1, 8},
        {259, 3, 1, 1}, {262, 3, 1, 3},      {273, 4, 603, 182}, {277, 3, 1, 1},
        {278, 3, 1, 1}, {279, 3, 603, 2594}, {282, 5, 1, 3800},  {283, 5, 1, 3808},
        {296, 3, 1, 2}, {320, 3, 768, 3816}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(u32(178), 0u);
    EXPECT_EQ(u32(182), 5352u);
    EXPECT_EQ(u32(186), 5352u + 853);
    EXPECT_EQ(u16(2594), 853u);
    EXPECT_EQ(u32(3800), 100u);
    EXPECT_EQ(u32(3804), 1u);
    EXPECT_EQ(file.size(), 5352u + 853 * 603);
}

// Every colour mode: tiffinfo reads the file without a complaint, netpbm sees the page's
// pixels (black and white for bilevel: 0 where the page is black), and so does our reader.
TEST_F(TiffFile, EveryColourModeAsTiffinfoNetpbmAndOurReaderSeeIt) {
    REQUIRE_TOOL(TIFFINFO_PROGRAM, "libtiff-tools");
    REQUIRE_TOOL(TIFFTOPNM_PROGRAM, "netpbm");
    struct Case {
        int mode;
        const char* photometric;
    } cases[] = {{0, "palette color"}, {1, "RGB color"}, {2, "min-is-black"}};
    int version = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(openTiff(c.mode, 31, 19));
        drawSomething();
        Bytes page = pageRgb();
        kalfin();
        const std::string file =
            dir.file(version == 0 ? "kalvot.tif" : "kalvot_" + std::to_string(version) + ".tif");
        ++version;
        EXPECT_NE(tiffinfo(file).find(c.photometric), std::string::npos) << c.mode;
        if (c.mode == 2)
            for (size_t i = 0; i < page.size(); i += 3) {
                const bool black = page[i] == 0 && page[i + 1] == 0 && page[i + 2] == 0;
                std::fill_n(page.begin() + static_cast<long>(i), 3, black ? 0 : 255);
            }
        EXPECT_EQ(tifftopnm(file), page) << c.mode;
        ASSERT_EQ(load(file), TiffDone);
        EXPECT_EQ(loadedRgb(), page) << c.mode;
        freeLoadedImage(ctx);
    }
}

// A palette file of a device deeper than 8 bits: the page's colours (fewer than 256) quantised
// into a ColorMap of their own, exactly, as netpbm and our reader see them.
TEST_F(TiffFile, DeepPalettePageIsQuantised) {
    REQUIRE_TOOL(TIFFTOPNM_PROGRAM, "netpbm");
    ASSERT_TRUE(openRaster("VIRT", true, 31, 19));
    drawSomething();
    rasterFillRect(ctx, 1, 14, 9, 17, 0x01336699);
    const Bytes page = pageRgb();
    const std::string file = dir.file("deep.tif");
    PlotStream* stream = openPlotStream(ctx, file.c_str());
    ASSERT_NE(stream, nullptr);
    int status = -1;
    writeTiff(ctx, stream, "deep.tif", 603, 1, 0, 0, 31, 19, 0, ctx->colour.colourTable, 256, 0, 24,
              100, 2, 0, &status);
    EXPECT_EQ(status, TiffDone);
    ASSERT_EQ(closePlotStream(stream), 0);
    EXPECT_EQ(tifftopnm(file), page);
    ASSERT_EQ(load(file), TiffDone);
    EXPECT_EQ(loadedRgb(), page);
}

// Bilevel rows: a 10-pixel row is 2 bytes whose last 6 bits are 0; a white page is all 1
// bits, whether white or black is the reference.
TEST_F(TiffFile, BilevelBits) {
    for (int colourMode : {0, 2}) {
        ctx->session.requestedColourMode = colourMode;
        ASSERT_TRUE(openTiff(2, 10, 2));
        ASSERT_EQ(ctx->session.colourMode, colourMode);
        rasterFillRect(ctx, 0, 0, 9, 1, 0x01FFFFFF);
        kalfin();
        const std::string file = dir.read("kalvot.tif");
        EXPECT_EQ(file.substr(file.size() - 4), std::string("\xFF\xC0\xFF\xC0", 4));
        std::filesystem::remove(dir.path() / "kalvot.tif");
        resetContext();
    }
}

// Pages past the 16-bit limits: 70000 rows (offsets beyond 65535, the height as LONG) and
// 70000 RGB columns (the width as LONG and longer rows than a SHORT byte count holds), read
// back by tiffinfo and our reader.
TEST_F(TiffFile, PagesPastSixteenBits) {
    REQUIRE_TOOL(TIFFINFO_PROGRAM, "libtiff-tools");
    for (auto [mode, w, h] : {std::tuple{0, 2, 70000}, {1, 70000, 2}}) {
        ASSERT_TRUE(openTiff(mode, w, h));
        ASSERT_EQ(ctx->session.windowWidth, w);
        ASSERT_EQ(ctx->session.windowHeight, h);
        rasterFillRect(ctx, 0, h - 1, w - 1, h - 1, 0x01FF8040);
        rasterFillRect(ctx, w - 1, 0, w - 1, h - 1, 0x010000FF);
        const Bytes page = pageRgb();
        kalfin();
        const std::string info = tiffinfo(dir.file("kalvot.tif"));
        EXPECT_NE(
            info.find("Image Width: " + std::to_string(w) + " Image Length: " + std::to_string(h)),
            std::string::npos)
            << info;
        ASSERT_EQ(load(dir.file("kalvot.tif")), TiffDone);
        EXPECT_TRUE(loadedRgb() == page) << mode;
        freeLoadedImage(ctx);
        std::filesystem::remove(dir.path() / "kalvot.tif");
    }
}

TEST_F(TiffFile, NoMemoryForTheRowsKeepsTheDirectory) {
    ASSERT_TRUE(openTiff(1, 4, 3));
    rtl::failAllocation();
    const size_t before = captured().size();
    kalfin();
    rtl::clearAllocationFault();
    EXPECT_EQ(dir.read("kalvot.tif").size(), 8u + 2 + 13 * 12 + 4);
    EXPECT_NE(captured().find("Warning  53: Not enough memory in kalfin", before),
              std::string::npos);
}

// The device's files opened again: palette files set the colour table from their ColorMap and
// give indices, RGB files triples, bilevel files black and white; the wtiff window and
// position choose the rows.
TEST_F(TiffFile, DeviceFilesOpenedForDrawingThemAgain) {
    for (int mode : {0, 1, 2}) {
        ASSERT_TRUE(openTiff(mode, 31, 19));
        drawSomething();
        const Bytes page = pageRgb();
        Bytes indices(31 * 19);
        rasterReadRect(ctx, indices.data(), 0, 0, 31, 19, 0);
        const std::vector<uint32_t> table(ctx->colour.colourTable, ctx->colour.colourTable + 256);
        kalfin();
        const std::string file = dir.file("kalvot.tif");
        ASSERT_TRUE(openRaster("VIRT", true, 40, 40));
        std::fill_n(ctx->colour.colourTable, 256, 0x123456u);
        WtiffImage image;
        ASSERT_TRUE(wtiffOpen(ctx, file.c_str(), image)) << mode;
        EXPECT_EQ(image.rgbRows(), mode != 0);
        if (mode == 0) {
            EXPECT_EQ(std::vector<uint32_t>(ctx->colour.colourTable, ctx->colour.colourTable + 256),
                      table);
        }
        ImageFileOptions& f = ctx->output.imageFiles;
        f.wtiffWindowOn = 1;
        f.wtiffWindow[0] = 3;
        f.wtiffWindow[1] = 2;
        f.wtiffWindow[2] = 100; // cut to the 28 columns from 3 on
        f.wtiffWindow[3] = 5;
        f.wtiffPosition[0] = 7;
        f.wtiffPosition[1] = 9;
        int rows = 0;
        ASSERT_TRUE(wtiffRows(ctx, image, [&](const uint8_t* pixels, int x, int y, int n) {
            EXPECT_EQ(x, 7);
            EXPECT_EQ(y, 9 + rows);
            ASSERT_EQ(n, 28);
            const int fileRow = 2 + rows++;
            for (int i = 0; i < n; ++i) {
                const size_t at = static_cast<size_t>(fileRow * 31 + 3 + i);
                if (mode == 0) {
                    ASSERT_EQ(pixels[i], indices[at]) << i;
                    continue;
                }
                Bytes expected(page.begin() + static_cast<long>(3 * at),
                               page.begin() + static_cast<long>(3 * at + 3));
                if (mode == 2) {
                    const bool black = expected == Bytes{0, 0, 0};
                    expected.assign(3, black ? 0 : 255);
                }
                ASSERT_EQ(Bytes(pixels + 3 * i, pixels + 3 * i + 3), expected) << mode << " " << i;
            }
        }));
        EXPECT_EQ(rows, 5);
        kalfin();
        std::filesystem::remove(file);
        resetContext();
    }
}

// A page of more than about 11,000 rows puts the strips' tables before RGB's bits per sample
// and the ColorMap, past 65535 bytes: their offsets take the whole value field of their SHORT
// entries.
TEST_F(TiffFile, TallDeviceFilesOpenedAgainFindTheirArraysPastSixteenBits) {
    for (int mode : {0, 1}) {
        ASSERT_TRUE(openTiff(mode, 2, 12000));
        rasterFillRect(ctx, 0, 0, 1, 0, 0x01FF8040);
        const std::vector<uint32_t> table(ctx->colour.colourTable, ctx->colour.colourTable + 256);
        kalfin();
        const std::string file = dir.file("kalvot.tif");
        ASSERT_TRUE(openRaster("VIRT", true, 8, 8));
        std::fill_n(ctx->colour.colourTable, 256, 0x123456u);
        WtiffImage image;
        ASSERT_TRUE(wtiffOpen(ctx, file.c_str(), image)) << mode;
        if (mode == 0) {
            EXPECT_EQ(std::vector<uint32_t>(ctx->colour.colourTable, ctx->colour.colourTable + 256),
                      table);
        }
        kalfin();
        std::filesystem::remove(file);
        resetContext();
    }
}

TEST_F(TiffFile, FilesWtiffRefuses) {
    ASSERT_TRUE(openRaster("VIRT", true, 8, 8));
    WtiffImage image;
    dir.write("short.tif", "II*");
    struct Case {
        std::string file;
        int device;
        const char* warning;
    } cases[] = {
        {fixturePath("tiff/rgb_plain.tif"), 603, "Warning  56: Incorrect file format"},
        {fixturePath("tiff/rgb_bigendian.tif"), 603, "Warning  56: Incorrect file format"},
        {dir.file("absent.tif"), 603, "Warning  36: File error"},
        {dir.file("short.tif"), 603, "Warning  56: Incorrect file format"},
        {fixturePath("tiff/rgb_plain.tif"), 301, "Warning  40: File format and output device"},
        {fixturePath("tiff/rgb_plain.tif"), 701, "Warning  40: File format and output device"},
    };
    for (const Case& c : cases) {
        ctx->session.deviceCode = c.device;
        const size_t before = captured().size();
        EXPECT_FALSE(wtiffOpen(ctx, c.file.c_str(), image)) << c.file;
        EXPECT_NE(captured().find(c.warning, before), std::string::npos) << captured();
    }
    ctx->session.deviceCode = 603;
}

// A file laid out as the device's (ten entries, one LONG-offset strip a row, little-endian)
// whose samples are not the device's unsigned bytes, or whose bits come in reverse order, is
// refused: drawn as bytes it would be a different picture. Its entries are taken as the image
// readers take them, as libtiff does: a tag given twice from its first entry, values of any
// integer type, a FillOrder that is not one value ignored, a SampleFormat without values refused.
// A page taken gives its rows, which are ImageMagick's pixels of the file.
TEST_F(TiffFile, WtiffRefusesSamplesTheDeviceDoesNotWrite) {
    ASSERT_TRUE(openRaster("VIRT", true, 8, 8));
    const Bytes row = {10, 20, 30, 40, 50, 60};
    const auto rgbFile = [&](const std::vector<Field>& extra, std::vector<uint32_t> bits,
                             const std::string& name) {
        std::vector<Field> fields = {{256, 3, {2}}, {257, 3, {2}}, {258, 3, std::move(bits)},
                                     {259, 3, {1}}, {262, 3, {2}}, {277, 3, {3}},
                                     {278, 3, {1}}};
        // The extra entries take the place of those of their tags; ten entries in all, with a
        // NewSubfileType or without the RowsPerStrip.
        std::erase_if(fields, [&](const Field& f) {
            return std::any_of(extra.begin(), extra.end(),
                               [&](const Field& e) { return e.tag == f.tag; });
        });
        fields.insert(fields.end(), extra.begin(), extra.end());
        if (fields.size() < 8) fields.push_back({254, 4, {0}});
        if (fields.size() > 8) std::erase_if(fields, [](const Field& f) { return f.tag == 278; });
        EXPECT_EQ(fields.size(), 8u) << name;
        const Bytes file = tiffOf(fields, {row, row});
        dir.write(name, std::string(file.begin(), file.end()));
        return dir.file(name);
    };
    const Field fillOrder1 = {266, 3, {1}}, fillOrder2 = {266, 3, {2}};
    const Field unsigned1 = {339, 3, {1}}, signed2 = {339, 3, {2}};
    struct Case {
        const char* what;
        std::vector<Field> extra;
        std::vector<uint32_t> bits;
        bool taken;
    } cases[] = {
        {"as the device writes it", {}, {8, 8, 8}, true},
        {"SampleFormat 1 given", {unsigned1}, {8, 8, 8}, true},
        {"SampleFormat 1 for each sample", {{339, 3, {1, 1, 1}}}, {8, 8, 8}, true},
        {"signed samples", {signed2}, {8, 8, 8}, false},
        {"a floating third sample", {{339, 3, {1, 1, 3}}}, {8, 8, 8}, false},
        {"FillOrder 2", {fillOrder2}, {8, 8, 8}, false},
        {"samples of 8, 8 and 16 bits", {}, {8, 8, 16}, false},
        {"four samples said", {{277, 3, {4}}}, {8, 8, 8}, false},
        {"SampleFormat 1 of a LONG", {{339, 4, {1}}}, {8, 8, 8}, true},
        {"SampleFormat 1 of a BYTE", {{339, 1, {1}}}, {8, 8, 8}, true},
        {"SampleFormat 1, 1, 1 of LONGs", {{339, 4, {1, 1, 1}}}, {8, 8, 8}, true},
        {"SampleFormat of a count of 0", {{339, 3, {1}, 0}}, {8, 8, 8}, false},
        {"SampleFormat 1 then 2", {unsigned1, signed2}, {8, 8, 8}, true},
        {"SampleFormat 2 then 1", {signed2, unsigned1}, {8, 8, 8}, false},
        {"FillOrder 1 then 2", {fillOrder1, fillOrder2}, {8, 8, 8}, true},
        {"FillOrder 2 then 1", {fillOrder2, fillOrder1}, {8, 8, 8}, false},
        {"FillOrder 2, 2: a count of 2", {{266, 3, {2, 2}}}, {8, 8, 8}, true},
        {"FillOrder 2 of a count of 0", {{266, 3, {2}, 0}}, {8, 8, 8}, true},
        {"Photometric 2 then 3", {{262, 3, {2}}, {262, 3, {3}}}, {8, 8, 8}, true},
        {"Photometric 3 then 2, no ColorMap", {{262, 3, {3}}, {262, 3, {2}}}, {8, 8, 8}, false},
        {"bits 8, 8, 8 of BYTEs", {{258, 1, {8, 8, 8}}}, {}, true},
        {"bits 8 of a LONG for every sample", {{258, 4, {8}}}, {}, true},
    };
    std::vector<std::string> taken;
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = rgbFile(c.extra, c.bits, "wtiff" + std::to_string(n++) + ".tif");
        const size_t before = captured().size();
        WtiffImage image;
        const bool opened = wtiffOpen(ctx, file.c_str(), image);
        EXPECT_EQ(opened, c.taken) << c.what;
        if (!c.taken) {
            EXPECT_NE(captured().find("Warning  56: Incorrect file format", before),
                      std::string::npos)
                << c.what;
        }
        if (!opened) continue;
        EXPECT_EQ(image.kind, WtiffImage::Rgb) << c.what;
        Bytes rows;
        ctx->output.imageFiles.wtiffWindowOn = 0;
        EXPECT_TRUE(wtiffRows(ctx, image, [&](const uint8_t* pixels, int, int, int count) {
            rows.insert(rows.end(), pixels, pixels + 3 * count);
        }));
        EXPECT_EQ(rows, Bytes({10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60})) << c.what;
        taken.push_back(file);
    }

    // libtiff's pixels of the pages taken are the rows drawn.
    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    std::string command = CONVERT_PROGRAM;
    for (const std::string& file : taken) command += " " + file;
    const ToolRun run = runTool(command + " -depth 8 +adjoin rgb:" + dir.file("magick-%d.rgb"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(dir.read("magick-" + std::to_string(i) + ".rgb"),
                  std::string("\x0A\x14\x1E\x28\x32\x3C\x0A\x14\x1E\x28\x32\x3C"))
            << taken[i];
    }
}

} // namespace
