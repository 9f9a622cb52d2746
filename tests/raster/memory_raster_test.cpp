// The memory raster's primitives pixel for pixel: sizes and backgrounds, the three kinds of
// line, polygons and their crossing rule, symbols, triangles, pixel and row input and output,
// content bounds and cropping, and a picture of them all against its reference.
//
// When the picture changes on purpose, write its reference again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/raster_tests --gtest_filter='MemoryRaster.Picture*'
// and look at it before committing it.
#include "devices/device_dispatch.h"
#include "devices/engine_hooks.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"
#include "raster/raster_device.h"
#include "raster_fixture.h"

#include <climits>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kalvot;

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr int white = 0x01FFFFFF;

class MemoryRaster : public RasterFixture {
protected:
    // The pixels of an index raster that are not the background 0.
    Pixels drawnPixels() const {
        Pixels drawn;
        for (int y = 0; y < state()->pageHeightPx; ++y)
            for (int x = 0; x < state()->pageWidthPx; ++x)
                if (indexAt(x, y) != 0) drawn.insert({x, y});
        return drawn;
    }
    void setClip(int x1, int y1, int x2, int y2) {
        ScreenDriverState* s = state();
        s->clipRect[0] = x1;
        s->clipRect[1] = y1;
        s->clipRect[2] = x2;
        s->clipRect[3] = y2;
        s->clipRectOn = 1;
    }
};

TEST_F(MemoryRaster, DefaultSizeFollowsThePageShape) {
    struct Case {
        int pageWidth, pageHeight, width, height;
    } cases[] = {{2969, 2099, 853, 603}, {2099, 2969, 603, 853}, {1000, 1000, 603, 853}};
    for (const Case& c : cases) {
        int w = 0, h = 0, status = -1;
        rasterOpen(ctx, c.pageWidth, c.pageHeight, &w, &h, 0, 0, RasterIndex, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(state()->rowBytes, c.width);
        const int clip[4] = {0, 0, c.width - 1, c.height - 1};
        EXPECT_TRUE(std::equal(clip, clip + 4, state()->clipRect));
    }
    rasterFree(ctx);
    EXPECT_EQ(state()->mainBuffer, nullptr);
}

TEST_F(MemoryRaster, SizesWithoutPixelsAreRefused) {
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {1 << 30, 1}}) {
        int status = 0;
        rasterOpen(ctx, 100, 100, &w, &h, 1, 0, RasterRgba, &status);
        EXPECT_EQ(status, 1) << w << " x " << h;
    }
    rtl::failAllocation();
    int w = 0, h = 0, status = 0;
    rasterOpen(ctx, 100, 100, &w, &h, 0, 0, RasterIndex, &status);
    rtl::clearAllocationFault();
    EXPECT_EQ(status, 1);
}

TEST_F(MemoryRaster, WhitePageIsTransparentAndHasNoContent) {
    int w = 6, h = 4, status = 0;
    rasterOpen(ctx, 100, 100, &w, &h, 1, 2, RasterRgba, &status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < w * h * 4; ++i) EXPECT_EQ(state()->mainBuffer[i], i % 4 == 3 ? 0 : 255);
    int box[4];
    rasterContentBounds(ctx, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{6, 4, -1, -1}));
    rasterPoint(ctx, 4, 1, 0x01000000);
    rasterPoint(ctx, 1, 2, 0x010000FF);
    rasterContentBounds(ctx, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{1, 1, 4, 2}));
    rasterErase(ctx);
    rasterContentBounds(ctx, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[2], -1);
}

// Plain lines keep their first end point (a line and its reverse may differ); clipped lines
// order their end points and set the pixels of the first direction both ways.
TEST_F(MemoryRaster, LinesSetTheirBresenhamPixels) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool clipped;
        Pixels pixels;
    };
    const Pixels forward = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}};
    const Case cases[] = {
        {"point", 2, 2, 2, 2, false, {{2, 2}}},
        {"forward", 0, 0, 4, 1, false, forward},
        {"backward", 4, 1, 0, 0, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"clipped backward", 4, 1, 0, 0, true, forward},
        {"steep", 0, 0, 1, 3, false, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"vertical", 5, 3, 5, 0, false, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openRaster("VIRT", false, 8, 4));
        setColourDispatch(ctx, 1);
        if (c.clipped) setClip(0, 0, 7, 3);
        rasterLine(ctx, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(drawnPixels(), c.pixels) << c.name;
        kalfin();
    }
}

TEST_F(MemoryRaster, ClippedLinesKeepToTheClipRectangle) {
    ASSERT_TRUE(openRaster("VIRT", false, 8, 4));
    setColourDispatch(ctx, 1);
    setClip(1, 0, 3, 2);
    rasterLine(ctx, 0, 0, 4, 1);
    rasterLine(ctx, -5, 2, 20, 2);
    rasterLine(ctx, 6, -3, 6, 3); // wholly outside
    EXPECT_EQ(drawnPixels(), (Pixels{{1, 0}, {2, 0}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
}

// A line that leaves the raster (which the pen layer never sends) is cut to it.
TEST_F(MemoryRaster, PlainLinesNeverWriteOutsideTheRaster) {
    ASSERT_TRUE(openRaster("VIRT", false, 4, 3));
    setColourDispatch(ctx, 1);
    rasterLine(ctx, -2, 1, 9, 1);
    rasterLine(ctx, 1, -4, 1, 8);
    rasterFillRect(ctx, 3, 2, 40, 40, 1);
    EXPECT_EQ(drawnPixels(), (Pixels{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}, {1, 2}, {3, 2}}));
}

// End points anywhere in the range of int: only the steps across the raster are walked (once
// each line walked up to four thousand million pixels and stepped past INT_MAX), and the pixels
// there are the line's own. A line of slope 1 / 4e9 steps to its second row halfway, at x = 1.
TEST_F(MemoryRaster, LinesFromFarBeyondTheRasterWalkOnlyItsPixels) {
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    Pixels halfway, row3, diagonal, column;
    for (int i = 0; i < 8; ++i) {
        halfway.insert({i, i < 1 ? 1 : 2});
        row3.insert({i, 3});
    }
    for (int i = 0; i < 6; ++i) {
        column.insert({i < 1 ? 1 : 2, i});
        diagonal.insert({i, i});
    }
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        Pixels pixels;
    } cases[] = {
        {"shallow, a row down halfway", -2'000'000'000, 1, 2'000'000'000, 2, halfway},
        {"steep, a column right halfway", 1, -2'000'000'000, 2, 2'000'000'000, column},
        {"the whole range of int", least, 3, most, 3, row3},
        {"across the raster to INT_MAX", -8, 3, most, 4, row3},
        {"diagonal from corner to corner of int", -most, -most, most, most, diagonal},
        {"far off the raster", least, least, most, least, {}},
    };
    for (const bool clipped : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (clipped ? ", clipped" : ""));
            ASSERT_TRUE(openRaster("VIRT", false, 8, 6));
            setColourDispatch(ctx, 1);
            if (clipped) setClip(0, 0, 7, 5);
            rasterLine(ctx, c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(drawnPixels(), c.pixels);
            kalfin();
        }
    }
    // Anti-aliased: the line lies a thousand-millionth below row 2 on every column.
    ASSERT_TRUE(openRaster("VIRT", true, 10, 4));
    state()->antiAliasOn = 1;
    setColourDispatch(ctx, white);
    rasterLine(ctx, -2'000'000'000, 0, 2'000'000'000, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rgbAt(x, y), y == 2 ? 0xFFFFFFu : 0u) << x << ", " << y;
}

TEST_F(MemoryRaster, AntiAliasedLineBlendsTwoPixelsPerColumn) {
    ASSERT_TRUE(openRaster("VIRT", true, 10, 4));
    state()->antiAliasOn = 1;
    setColourDispatch(ctx, white);
    rasterLine(ctx, 0, 0, 8, 2);
    EXPECT_EQ(rgbAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(8, 2), 0xFFFFFFu);
    // Column 1 lies a quarter of the way to row 1.
    EXPECT_EQ(rgbAt(1, 0), 0xBFBFBFu);
    EXPECT_EQ(rgbAt(1, 1), 0x404040u);
    for (int x = 1; x <= 7; ++x) {
        int written = 0;
        for (int y = 0; y < 4; ++y) written += alphaAt(x, y) == 255 ? 1 : 0;
        EXPECT_EQ(written, 2) << "column " << x;
    }
    // Horizontal, vertical and diagonal lines are never blended.
    rasterErase(ctx);
    rasterLine(ctx, 0, 0, 3, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rgbAt(x, y), x == y ? 0xFFFFFFu : 0u) << x << ", " << y;
}

// A row through a vertex counts each edge whose larger y the vertex is: once where y passes
// through, twice at a local maximum, not at all at a local minimum.
TEST_F(MemoryRaster, PolygonRowsThroughVertices) {
    ASSERT_TRUE(openRaster("VIRT", false, 12, 12));
    setColourDispatch(ctx, 1);
    int status = -1;
    const float minX[] = {5, 10, 0}, minY[] = {0, 10, 10};
    rasterFillPolygon(ctx, minX, minY, 3, &status);
    EXPECT_EQ(status, 0);
    Pixels drawn = drawnPixels();
    for (int x = 0; x < 12; ++x) EXPECT_EQ(drawn.count({x, 0}), 0u) << x;
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(drawn.count({x, 10}), 1u) << x;
    rasterErase(ctx);
    const float maxX[] = {0, 10, 5}, maxY[] = {0, 0, 10};
    rasterFillPolygon(ctx, maxX, maxY, 3, &status);
    drawn = drawnPixels();
    for (int x = 0; x < 12; ++x) EXPECT_EQ(drawn.count({x, 10}), x == 5 ? 1u : 0u) << x;
    rasterErase(ctx);
    const float passX[] = {0, 10, 0}, passY[] = {0, 5, 10};
    rasterFillPolygon(ctx, passX, passY, 3, &status);
    drawn = drawnPixels();
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(drawn.count({x, 5}), 1u) << x;
}

// A comb of 60 teeth crosses its middle row 120 times: the first 99 crossings are filled in
// pairs and the fill layer reports the rest.
TEST_F(MemoryRaster, TooManyCrossingsFillTheFirstOnes) {
    ASSERT_TRUE(openRaster("VIRT", false, 400, 20));
    setColourDispatch(ctx, 1);
    std::vector<float> x, y;
    for (int t = 0; t < 60; ++t) {
        x.insert(x.end(), {6.0f * t, 6.0f * t + 3});
        y.insert(y.end(), {0.0f, 10.0f});
    }
    x.insert(x.end(), {360.0f, 0.0f});
    y.insert(y.end(), {19.0f, 19.0f});
    int status = 0;
    rasterFillPolygon(ctx, x.data(), y.data(), static_cast<int>(x.size()), &status);
    EXPECT_EQ(status, 1);
    int spans = 0;
    for (int px = 0, inside = 0; px < 400; ++px) {
        const bool set = indexAt(px, 5) != 0;
        if (set && !inside) ++spans;
        inside = set;
    }
    EXPECT_EQ(spans, 49);
    // Through the fill layer the status is warning 26.
    ctx->session.deviceScale = 1.0f;
    const size_t before = captured().size();
    fillPolygonRaster(ctx, x.data(), y.data(), static_cast<int>(x.size()));
    EXPECT_NE(captured().find("Warning  26: Too many intersections", before), std::string::npos);
}

TEST_F(MemoryRaster, SymbolsOfNothingAndOfOnePixel) {
    ASSERT_TRUE(openRaster("VIRT", false, 20, 20));
    setColourDispatch(ctx, 1);
    rasterSymbol(ctx, 15, 10, 10, 9);
    rasterSymbol(ctx, 21, 10, 10, 9);
    EXPECT_TRUE(drawnPixels().empty());
    for (int n = 0; n <= 20; ++n) {
        if (n == 15) continue;
        rasterErase(ctx);
        rasterSymbol(ctx, n, 4, 6, 1);
        EXPECT_EQ(drawnPixels(), (Pixels{{4, 6}})) << "symbol " << n;
    }
    // Symbol 3 (plus) of size 9 has arms of 4 pixels.
    rasterErase(ctx);
    rasterSymbol(ctx, 3, 10, 10, 9);
    EXPECT_EQ(drawnPixels().size(), 17u);
}

TEST_F(MemoryRaster, OrderOfThreeValues) {
    struct Case {
        int a, b, c, lo, mid, hi;
    } cases[] = {
        {1, 2, 3, 0, 1, 2}, {3, 2, 1, 2, 1, 0}, {2, 1, 3, 1, 0, 2}, {3, 1, 2, 1, 2, 0},
        {1, 3, 2, 0, 2, 1}, {2, 3, 1, 2, 0, 1}, {1, 1, 1, 2, 1, 0}, {1, 1, 2, 1, 0, 2},
        {2, 2, 1, 2, 1, 0}, {1, 2, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        int lo, mid, hi;
        orderThreeInts(c.a, c.b, c.c, &lo, &mid, &hi);
        EXPECT_EQ(std::vector<int>({lo, mid, hi}), std::vector<int>({c.lo, c.mid, c.hi}))
            << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(MemoryRaster, TriangleRowsAndColour) {
    ASSERT_TRUE(openRaster("VIRT", false, 8, 8));
    const int x[3] = {0, 4, 0}, y[3] = {0, 0, 4};
    rasterFillTriangle(ctx, x, y, 7);
    EXPECT_EQ(state()->currentIndex, 7);
    for (int row = 0; row < 8; ++row) {
        int n = 0;
        for (int col = 0; col < 8; ++col) n += indexAt(col, row) == 7 ? 1 : 0;
        EXPECT_EQ(n, row <= 4 ? 5 - row : 0) << "row " << row;
    }
    // A flat triangle is one span; the clip rectangle cuts it.
    rasterErase(ctx);
    setClip(2, 0, 5, 7);
    const int fx[3] = {7, 0, 3}, fy[3] = {3, 3, 3};
    rasterFillTriangle(ctx, fx, fy, 1);
    EXPECT_EQ(drawnPixels(), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
}

// Corners anywhere in the range of int: only the raster's rows are walked (once all four
// thousand million of them were), and the edges there are where they would have been.
TEST_F(MemoryRaster, TriangleReachingFarBeyondTheRasterFillsOnlyItsRows) {
    ASSERT_TRUE(openRaster("VIRT", false, 8, 8));
    const int x[3] = {1, 1, 6}, y[3] = {-2'000'000'000, 2'000'000'000, 3};
    rasterFillTriangle(ctx, x, y, 7);
    for (int row = 0; row < 8; ++row) {
        int first = -1, n = 0;
        for (int col = 0; col < 8; ++col) {
            if (indexAt(col, row) != 7) continue;
            if (first < 0) first = col;
            ++n;
        }
        EXPECT_EQ(first, 1) << "row " << row;
        EXPECT_EQ(n, 6) << "row " << row;
    }
}

TEST_F(MemoryRaster, RowsSkipTheTransparentColour) {
    ASSERT_TRUE(openRaster("VIRT", false, 6, 2));
    windowOption(ctx, 32, 3);
    const uint8_t row[6] = {1, 2, 3, 3, 4, 5};
    rasterWriteRow(ctx, row, 0, 0, 6, 0);
    std::vector<int> got;
    for (int x = 0; x < 6; ++x) got.push_back(indexAt(x, 0));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 0, 4, 5}));
    rasterWritePixel(ctx, 0, 1, 3);
    rasterWritePixel(ctx, 1, 1, 2);
    rasterWritePixel(ctx, 9, 1, 2); // outside: ignored
    EXPECT_EQ(indexAt(0, 1), 0);
    EXPECT_EQ(indexAt(1, 1), 2);
    // A row reaching beyond the raster is cut; a pixel outside reads 0.
    rasterWriteRow(ctx, row, 4, 1, 6, 0);
    EXPECT_EQ(indexAt(4, 1), 1);
    EXPECT_EQ(indexAt(5, 1), 2);
    EXPECT_EQ(indexAt(-1, 0), 0);
    rasterWriteRow(ctx, row, INT_MAX - 1, 0, 6, 0); // past the range of int: nothing
    EXPECT_EQ(indexAt(5, 0), 5);
    // RGB triples go to the nearest table entry of an index raster; the transparent colour's
    // triple is skipped.
    windowOption(ctx, 32, -1);
    const uint32_t red = ctx->colour.colourTable[200];
    const uint8_t triples[3] = {static_cast<uint8_t>(red >> 16), static_cast<uint8_t>(red >> 8),
                                static_cast<uint8_t>(red)};
    rasterWriteRow(ctx, triples, 2, 1, 1, 1);
    EXPECT_EQ(rgbAt(2, 1), red & 0xFFFFFF);
}

TEST_F(MemoryRaster, RgbaPixelsTakeTheAlphaOption) {
    ASSERT_TRUE(openRaster("VIRT", true, 4, 2));
    windowOption(ctx, 19, 128);
    rasterWritePixel(ctx, 1, 0, 0x01332211);
    EXPECT_EQ(rgbAt(1, 0), 0x112233u);
    EXPECT_EQ(alphaAt(1, 0), 128);
    int value = 0;
    rasterReadPixel(ctx, 1, 0, &value, 1);
    EXPECT_EQ(value, 0x01332211);
    uint8_t rect[3 * 2];
    rasterReadRect(ctx, rect, 0, 0, 2, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(rect, rect + 6),
              (std::vector<uint8_t>{0, 0, 0, 0x11, 0x22, 0x33}));
}

TEST_F(MemoryRaster, CropKeepsARectangleInside) {
    ASSERT_TRUE(openRaster("VIRT", false, 10, 8));
    rasterPoint(ctx, 4, 5, 9);
    int status = 0;
    for (const auto& r :
         {std::vector<int>{-1, 0, 2, 2}, {0, 0, 11, 1}, {9, 7, 2, 1}, {0, 0, 0, 3}}) {
        cropRaster(ctx, r[0], r[1], r[2], r[3], &status);
        EXPECT_EQ(status, -3);
    }
    EXPECT_EQ(state()->pageWidthPx, 10);
    rtl::failAllocation();
    cropRaster(ctx, 2, 2, 4, 4, &status);
    rtl::clearAllocationFault();
    EXPECT_EQ(status, -2);
    cropRaster(ctx, 2, 3, 4, 5, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state()->pageWidthPx, 4);
    EXPECT_EQ(state()->pageHeightPx, 5);
    EXPECT_EQ(state()->rowBytes, 4);
    EXPECT_EQ(state()->clipRect[2], 3);
    EXPECT_EQ(state()->clipRect[3], 4);
    EXPECT_EQ(drawnPixels(), (Pixels{{2, 2}}));
}

// Every primitive on one RGBA page: plain, clipped and anti-aliased lines, rectangles, polygons,
// the symbols, triangles, frames.
TEST_F(MemoryRaster, PictureOfThePrimitives) {
    ASSERT_TRUE(openRaster("VIRT", true, 200, 150));
    const int red = 0x010000FF, green = 0x0100C000, blue = 0x01FF4000, yellow = 0x0100FFFF;
    setColourDispatch(ctx, white);
    for (int k = 0; k < 8; ++k) rasterLine(ctx, 5, 5 + 5 * k, 60, 5 + 9 * k);
    state()->antiAliasOn = 1;
    setColourDispatch(ctx, yellow);
    for (int k = 0; k < 8; ++k) rasterLine(ctx, 70, 5 + 5 * k, 125, 5 + 9 * k);
    rasterLine(ctx, 70, 80, 90, 5);
    state()->antiAliasOn = 0;
    setColourDispatch(ctx, green);
    setClip(135, 10, 190, 60);
    for (int k = 0; k < 10; ++k) rasterLine(ctx, 130 + 8 * k, 0, 200 - 7 * k, 75);
    setClip(0, 0, 199, 149); // polygons, triangles and symbols are always clipped
    state()->clipRectOn = 0;
    rasterFillRect(ctx, 10, 90, 40, 110, red);
    rasterFillRect(ctx, 30, 100, 55, 120, 0x01808080);
    setColourDispatch(ctx, blue);
    const float starX[] = {90, 97, 115, 101, 107, 90, 73, 79, 65, 83};
    const float starY[] = {85, 100, 100, 110, 128, 117, 128, 110, 100, 100};
    int status = 0;
    rasterFillPolygon(ctx, starX, starY, 10, &status);
    const int tx[3] = {125, 190, 140}, ty[3] = {85, 95, 120};
    rasterFillTriangle(ctx, tx, ty, 0x0100A0FF);
    setColourDispatch(ctx, white);
    for (int n = 0; n <= 20; ++n) rasterSymbol(ctx, n, 8 + 9 * n, 138, 7);
    setColourDispatch(ctx, red);
    rasterSymbol(ctx, 10, 170, 110, 21);
    expectSameAsReference(picture(), "primitives.png");
}

} // namespace
