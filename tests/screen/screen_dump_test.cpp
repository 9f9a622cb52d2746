// Bitmap dump files of graphics windows read back into the page: a page written and read again
// is the page; a file whose header does not describe what it holds is refused before a pixel
// changes; the reduced palette indices of an 8-bit file stay within the colour table.
#include "output/plot_stream.h"
#include "raster/bitmap_dump.h"
#include "raster/bitmap_dump_format.h"
#include "screen/screen_fixture.h"
#include "screen/screen_primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

using Rgb = std::array<uint8_t, 3>;

class ScreenDump : public ScreenFixture {
protected:
    // Opens the device with its page in image mode where the window system draws.
    void open(const char* keyword) {
        ASSERT_TRUE(openScreen(keyword));
        int status = -1;
        screenImageMode(ctx, 0, &status);
        ASSERT_EQ(status, 0);
    }
    // Ends image mode (as imgfin would) and the plot.
    void close() {
        int status = -1;
        if (state() != nullptr && state()->pixelCopyMode) screenImageMode(ctx, 1, &status);
        if (ctx->session.plotLevel != 0) kalfin();
    }
    void TearDown() override {
        close();
        ScreenFixture::TearDown();
    }
    int read(const std::string& name) {
        int status = -1;
        screenImageFile(ctx, nullptr, dir.file(name).c_str(), 1, &status);
        return status;
    }
    Rgb pixel(int x, int y) {
        Rgb rgb{};
        screenReadPixels(ctx, rgb.data(), x, y, 1, 1, 1);
        return rgb;
    }
    Rgb colour(int index) const {
        const ScreenDriverState* s = ctx->screenDriver;
        return {static_cast<uint8_t>(s->redTable[index]),
                static_cast<uint8_t>(s->greenTable[index]),
                static_cast<uint8_t>(s->blueTable[index])};
    }
};

// A file of the library's header with these fields and then the bytes.
std::string dumpFile(const dump::Header& fields, const std::string& bytes,
                     const char* magic = "!Bitmap KALVOT WIN  ") {
    char header[dump::headerBytes + 1];
    EXPECT_TRUE(dump::formatHeader(header, magic, fields));
    return std::string(header, dump::headerBytes) + bytes;
}

} // namespace

TEST_F(ScreenDump, APageWrittenAndReadAgainIsThePage) {
    open("XWIN");
    screenFillRect(ctx, 5, 5, 20, 10, 3);
    PlotStream* out = openPlotStream(ctx, dir.file("page.img").c_str());
    ASSERT_NE(out, nullptr);
    int status = -1;
    screenImageFile(ctx, out, nullptr, 0, &status);
    EXPECT_EQ(status, DumpDone);
    EXPECT_EQ(closePlotStream(out), 0);
    screenErase(ctx);
    EXPECT_EQ(pixel(10, 10), colour(0));
    EXPECT_EQ(read("page.img"), DumpDone);
    EXPECT_EQ(pixel(10, 10), colour(3));
    EXPECT_EQ(pixel(30, 10), colour(0));
}

// On a palette display the dump holds palette entries of the display's offset, read back as
// they were.
TEST_F(ScreenDump, APalettePageWrittenAndReadAgainIsThePage) {
    win::setDisplayDepth(8);
    open("XWIN");
    EXPECT_EQ(state()->depthBits, 8);
    screenFillRect(ctx, 5, 5, 20, 10, 3);
    PlotStream* out = openPlotStream(ctx, dir.file("page.img").c_str());
    ASSERT_NE(out, nullptr);
    int status = -1;
    screenImageFile(ctx, out, nullptr, 0, &status);
    EXPECT_EQ(status, DumpDone);
    EXPECT_EQ(closePlotStream(out), 0);
    EXPECT_NE(dir.read("page.img").find("    8  "), std::string::npos); // 8 bits per pixel
    screenErase(ctx);
    EXPECT_EQ(pixel(10, 10), colour(0));
    EXPECT_EQ(read("page.img"), DumpDone);
    EXPECT_EQ(pixel(10, 10), colour(3));
    EXPECT_EQ(pixel(30, 10), colour(0));
    close();
    win::setDisplayDepth(32);
}

// Headers that lie about their rows, sizes beyond any page and files shorter than their rows:
// refused with the reader's status, the page as it was.
TEST_F(ScreenDump, AFileItsHeaderBeliesIsRefusedBeforeAPixelChanges) {
    open("XWIN");
    screenFillRect(ctx, 0, 0, 8, 8, 2);
    const std::string rows(4 * 12, '\x7f');
    struct Case {
        const char* what;
        std::string file;
        int status;
    };
    const Case cases[] = {
        {"rows shorter than their pixels", dumpFile({4, 4, 8, 8, 24, 32, 0, 5, 0}, rows),
         DumpBadHeader},
        {"no columns", dumpFile({0, 4, 8, 12, 24, 32, 0, 5, 0}, rows), DumpBadHeader},
        {"negative rows", dumpFile({4, -4, 8, 12, 24, 32, 0, 5, 0}, rows), DumpBadHeader},
        {"a picture beyond 2^31 bytes", dumpFile({30000, 30000, 8, 90000, 24, 32, 0, 5, 0}, rows),
         DumpBadHeader},
        {"a depth of 12 bits", dumpFile({4, 4, 8, 8, 12, 32, 0, 5, 0}, rows), DumpBadHeader},
        {"fewer rows than the header", dumpFile({4, 8, 8, 12, 24, 32, 0, 5, 0}, rows),
         DumpBadHeader},
        {"another magic", dumpFile({4, 4, 8, 12, 24, 32, 0, 5, 0}, rows, "!Bitmop KALVOT WIN  "),
         DumpBadHeader},
        {"a field that is no number",
         std::string("!Bitmap KALVOT WIN      4    x    8   12   24   32    0    5    0") +
             std::string(14, ' ') + rows,
         DumpBadHeader},
        {"only a header's start", "!Bitmap KALVOT", DumpBadHeader},
        {"16 bits on a 32-bit display", dumpFile({4, 4, 8, 8, 16, 32, 0, 0, 0}, rows),
         4 /* the depth differs */},
    };
    const ScreenWindowBlock* b = windows();
    const std::vector<uint8_t> before(b->pixelCopy, b->pixelCopy + b->pixelCopySize);
    for (const Case& c : cases) {
        dir.write("bad.img", c.file);
        EXPECT_EQ(read("bad.img"), c.status) << c.what;
        EXPECT_EQ(std::memcmp(b->pixelCopy, before.data(), before.size()), 0) << c.what;
    }
    EXPECT_EQ(read("missing.img"), DumpCannotOpen);
}

// The OpenGL page reads any bitmap dump; the window system's page only the library's own.
TEST_F(ScreenDump, OnlyTheOpenGlPageReadsAnotherMakersDump) {
    const std::string rows(4 * 12, '\x7f');
    dir.write("other.img", dumpFile({4, 4, 8, 12, 24, 32, 0, 5, 0}, rows, "!Bitmap ELSEWHERE   "));
    for (const auto& [keyword, status] : {std::pair{"XWIN", DumpBadHeader}, {"GL", DumpDone}}) {
        SCOPED_TRACE(keyword);
        open(keyword);
        EXPECT_EQ(read("other.img"), status);
        close();
    }
}

// Layout 0 holds palette index b for colour 2 (b - offset) - 1: bytes below the offset and far
// above it give the first and the last colour, never an index outside the table.
TEST_F(ScreenDump, ReducedIndicesStayWithinTheColourTable) {
    for (const char* keyword : {"XWIN", "GL"}) {
        SCOPED_TRACE(keyword);
        open(keyword);
        dir.write("reduced.img", dumpFile({5, 1, 8, 5, 8, 32, 0, dump::ReducedIndex, 10},
                                          std::string("\x0a\x0b\x0c\x00\xfa", 5)));
        EXPECT_EQ(read("reduced.img"), DumpDone);
        const Rgb expected[5] = {colour(0), colour(1), colour(3), colour(0), colour(255)};
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(x, 0), expected[x]) << x;
        close();
    }
}
