// The drawing primitives of graphics windows in pixels: the polyline buffer, symbols, polygons
// with OpenGL, lines into the pixel copy, triangles, window fonts and the character mapping.
#include "screen/screen_fixture.h"
#include "screen/screen_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using namespace kalvot;

namespace {

using Pixels = std::set<std::pair<int, int>>;

class ScreenDrawing : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_TRUE(openScreen("XWIN"));
        screenColour(ctx, 0);
        screenErase(ctx);
        screenColour(ctx, 1); // white on the black page
    }
    // The pixels of the back buffer that are not black, within the rectangle.
    Pixels lit(int x1 = 0, int y1 = 0, int x2 = 60, int y2 = 60) {
        Pixels found;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if ((win::GetPixel(windows()->drawingDc, x, y) & 0xFFFFFF) != 0)
                    found.insert({x, y});
        return found;
    }
};

} // namespace

TEST_F(ScreenDrawing, AMoveAloneDrawsNothingAndADrawToItsPointOnePixel) {
    screenPolyline(ctx, 10, 10, 3);
    screenPolyline(ctx, 0, 0, 999);
    EXPECT_TRUE(lit().empty());
    screenPolyline(ctx, 20, 20, 3);
    screenPolyline(ctx, 20, 20, 2);
    EXPECT_TRUE(lit().empty()); // still buffered
    screenPolyline(ctx, 0, 0, 999);
    EXPECT_EQ(lit(), (Pixels{{20, 20}}));
}

TEST_F(ScreenDrawing, TheHundredthPointWritesTheBufferOutAndStartsTheNext) {
    screenPolyline(ctx, 0, 0, 3);
    for (int i = 1; i < 99; ++i) screenPolyline(ctx, i % 2 == 1 ? 50 : 0, i / 2, 2);
    EXPECT_EQ(windows()->polylineCount, 99);
    EXPECT_TRUE(lit().empty());
    screenPolyline(ctx, 25, 49, 2); // the 100th point
    EXPECT_EQ(windows()->polylineCount, 1);
    EXPECT_FALSE(lit().empty());
    EXPECT_EQ(windows()->polylinePoints[0].x, 25);
    EXPECT_EQ(windows()->polylinePoints[0].y, 49);
    // A repeated point is not buffered again.
    screenPolyline(ctx, 25, 49, 2);
    EXPECT_EQ(windows()->polylineCount, 1);
}

TEST_F(ScreenDrawing, SymbolsOfSizeZeroAndOneHaveHalfSizeOne) {
    for (int size : {0, 1}) {
        screenErase(ctx);
        screenColour(ctx, 1);
        screenSymbol(ctx, 0, 30, 30, size); // a square through (29, 29) and (31, 31)
        EXPECT_EQ(
            lit(),
            (Pixels{
                {29, 29}, {30, 29}, {31, 29}, {31, 30}, {31, 31}, {30, 31}, {29, 31}, {29, 30}}))
            << size;
    }
    screenErase(ctx);
    screenColour(ctx, 1);
    screenSymbol(ctx, 16, 30, 30, 4); // filled square, half size 2
    const Pixels square = lit();
    EXPECT_TRUE(square.count({30, 30}));
    EXPECT_TRUE(square.count({28, 28}));
    EXPECT_FALSE(square.count({33, 30}));
}

TEST_F(ScreenDrawing, TrianglesOfOneRowOrColumnAreLines) {
    const int xs[3] = {5, 9, 7}, ys[3] = {12, 12, 12};
    screenTriangle(ctx, xs, ys, 1);
    EXPECT_EQ(lit(), (Pixels{{5, 12}, {6, 12}, {7, 12}, {8, 12}, {9, 12}}));
    screenErase(ctx);
    const int vx[3] = {4, 4, 4}, vy[3] = {3, 1, 2};
    screenTriangle(ctx, vx, vy, 1);
    EXPECT_EQ(lit(), (Pixels{{4, 1}, {4, 2}, {4, 3}}));
    screenErase(ctx);
    const int fx[3] = {INT_MAX, 58, INT_MAX - 1}, fy[3] = {40, 40, 40};
    screenTriangle(ctx, fx, fy, 1);
    const int gx[3] = {50, 50, 50}, gy[3] = {INT_MAX, 59, 7};
    screenTriangle(ctx, gx, gy, 1);
    Pixels far{{58, 40}, {59, 40}, {60, 40}};
    for (int y = 7; y <= 60; ++y) far.insert({50, y});
    EXPECT_EQ(lit(), far);
}

// In image mode lines go into the pixel copy: Bresenham's pixels, the end included.
TEST_F(ScreenDrawing, LinesIntoThePixelCopy) {
    int status = 0;
    screenImageMode(ctx, 0, &status);
    ASSERT_EQ(status, 0);
    const int xs[3] = {2, 8, 8}, ys[3] = {3, 6, 9};
    dibLine(state(), xs, ys, 3, true);
    screenImageMode(ctx, 1, &status);
    EXPECT_EQ(
        lit(0, 0, 20, 20),
        (Pixels{{2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 6}, {8, 7}, {8, 8}, {8, 9}}));
}

namespace {

// Lines and rectangles whose corners lie anywhere in the range of int, at every display depth:
// exactly the pixels of the surface they cover change, found in the back buffer's bits.
class ScreenFarDrawing : public ScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        win::setDisplayDepth(GetParam());
        ASSERT_TRUE(openScreen("XWIN"));
        win::GetObjectA(windows()->currentBitmap, sizeof info, &info);
        blank();
        page = bits();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        win::setDisplayDepth(32);
    }
    void blank() {
        screenColour(ctx, 0);
        screenErase(ctx);
        screenColour(ctx, 1);
    }
    std::vector<uint8_t> bits() const {
        std::vector<uint8_t> b(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
        win::GetBitmapBits(windows()->currentBitmap, static_cast<win::LONG>(b.size()), b.data());
        return b;
    }
    // The pixels of the surface that differ from the blank page where `on` says they should
    // not, or do not where it says they should (the first few of them).
    Pixels wrong(bool (*on)(int x, int y)) const {
        const std::vector<uint8_t> now = bits();
        const size_t bytes = info.bmBitsPixel / 8;
        Pixels found;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth && found.size() < 10; ++x) {
                const size_t at = static_cast<size_t>(y) * info.bmWidthBytes + x * bytes;
                if (std::memcmp(&now[at], &page[at], bytes) != 0 ? !on(x, y) : on(x, y))
                    found.insert({x, y});
            }
        return found;
    }
    void imageMode(int off) {
        int status = -1;
        screenImageMode(ctx, off, &status);
        ASSERT_EQ(status, 0);
    }

    win::BITMAP info{};
    std::vector<uint8_t> page;
};

constexpr int lowest = INT_MIN, highest = INT_MAX, m = 1 << 29;

struct FarShape {
    const char* what;
    int x1, y1, x2, y2; // a line's end points, or a rectangle's corner and size
    bool (*on)(int x, int y);
};

// Lines from the first end point, error from -d / 2: a line and its reverse may differ.
const FarShape farLines[] = {
    {"a row across the range of int", lowest, 5, highest, 5, [](int, int y) { return y == 5; }},
    {"a column upwards", 7, highest, 7, lowest, [](int x, int) { return x == 7; }},
    {"the diagonal", lowest, lowest, highest, highest, [](int x, int y) { return x == y; }},
    {"a diagonal crossing the corner", lowest + 100, highest, highest, lowest + 100,
     [](int x, int y) { return x + y == 99; }},
    {"slope one half", -2 * m, -m, 2 * m, m, [](int x, int y) { return y == x / 2; }},
    {"slope one half reversed", 2 * m, m, -2 * m, -m,
     [](int x, int y) { return y == (x + 1) / 2; }},
    {"slope two", -m, -2 * m, m, 2 * m, [](int x, int y) { return x == y / 2; }},
    {"a row above the page", lowest, -1, highest, -1, [](int, int) { return false; }},
};

const FarShape farRectangles[] = {
    {"reaching past the range of int", 10, 20, highest, highest,
     [](int x, int y) { return x >= 10 && y >= 20; }},
    {"left of and above the page", lowest, lowest, highest, highest,
     [](int, int) { return false; }},
    {"right of the page", highest - 1, 0, highest, highest, [](int, int) { return false; }},
};

} // namespace

TEST_P(ScreenFarDrawing, LinesIntoThePixelCopySetOnlyTheirPixelsOnThePage) {
    for (const FarShape& l : farLines) {
        blank();
        imageMode(0);
        const int xs[2] = {l.x1, l.x2}, ys[2] = {l.y1, l.y2};
        dibLine(state(), xs, ys, 2, true);
        imageMode(1);
        EXPECT_EQ(wrong(l.on), Pixels{}) << l.what;
    }
}

TEST_P(ScreenFarDrawing, RectanglesFillOnlyTheirPixelsOnThePage) {
    for (const bool copy : {true, false})
        for (const FarShape& r : farRectangles) {
            blank();
            if (copy) imageMode(0);
            screenFillRect(ctx, r.x1, r.y1, r.x2, r.y2, 1);
            if (copy) imageMode(1);
            EXPECT_EQ(wrong(r.on), Pixels{}) << r.what << (copy ? " (pixel copy)" : "");
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenFarDrawing, ::testing::Values(32, 24, 16, 8));

TEST_F(ScreenDrawing, SpecialCharactersMapOntoTheWindowFontsCodes) {
    struct Case {
        int code, unicode, mode, expected;
    };
    const Case cases[] = {{65, 0, 1, 65},   {127, 0, 1, 196}, {190, 0, 1, 254}, {200, 0, 1, 32},
                          {200, 0, 2, 379}, {195, 0, 2, 352}, {264, 0, 1, 169}, {264, 0, 2, 169},
                          {191, 0, 2, 260}, {200, 1, 1, 200}, {300, 0, 1, 32},  {300, 0, 2, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(mapSpecialChar(c.code, c.unicode, c.mode), c.expected)
            << c.code << " " << c.unicode << " " << c.mode;
}

TEST_F(ScreenDrawing, AWindowFontGivesItsWidthsAndDrawsBelowItsPoint) {
    int16_t widths[233] = {};
    int status = -1;
    createWindowFont(ctx, "Courier New Bold", 0, 30, 0, widths, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(windows()->fontMade, 1);
    // A fixed-pitch face: every code the same width, ten times its pixels.
    EXPECT_GT(widths['M' - 32], 0);
    EXPECT_EQ(widths['i' - 32], widths['M' - 32]);
    EXPECT_EQ(widths[200 - 32], widths[' ' - 32]); // a blank for the codes it cannot show
    EXPECT_EQ(screenTextExtent(ctx, 'M', 0), widths['M' - 32]);
    screenText(ctx, 'H', 20, 10, 0);
    const Pixels drawn = lit(0, 0, 80, 60);
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn) {
        EXPECT_GE(x, 20);
        EXPECT_LT(x, 20 + widths['H' - 32] / 10);
        EXPECT_GE(y, 10 - windows()->fontLeading);
        EXPECT_LT(y, 10 + 30);
    }
    createWindowFont(ctx, "Arial", 7, 30, 0, widths, 0, &status); // reserved: nothing
    EXPECT_EQ(status, 0);
}

class ScreenDrawingOpenGl : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_TRUE(openScreen("GL"));
        ASSERT_EQ(state()->openGl, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        screenColour(ctx, 1);
    }
    bool litAt(int x, int y) {
        const int colour = screenReadPixel(ctx, x, y, 1);
        return (colour & 0xFFFFFF) != 0;
    }
};

// A row whose first span lies left of the clip window still fills its visible span.
TEST_F(ScreenDrawingOpenGl, ARowGoesOnPastASpanLeftOfTheClipWindow) {
    state()->clipRect[0] = 20;
    // A U shape: rows 12 to 18 cross it four times, (2, 6) and (25, 30).
    const float xs[8] = {2, 30, 30, 25, 25, 6, 6, 2};
    const float ys[8] = {10, 10, 20, 20, 12, 12, 20, 20};
    int status = -1;
    screenFillPolygon(ctx, xs, ys, 8, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(litAt(27, 15));
    EXPECT_FALSE(litAt(4, 15));
    EXPECT_FALSE(litAt(15, 15));
    EXPECT_TRUE(litAt(22, 11)); // the top bar, cut at the clip window
    EXPECT_FALSE(litAt(10, 11));
}

// A polygon reaching far beyond the range of int fills the rows it covers on the page, as the
// memory raster's fill does.
TEST_F(ScreenDrawingOpenGl, APolygonReachingFarOffThePageFillsItsRows) {
    const float xs[5] = {10, 30, 30, 20, 10};
    const float ys[5] = {10, 10, 1e12f, 1e12f, 1e12f};
    int status = -1;
    screenFillPolygon(ctx, xs, ys, 5, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(litAt(20, 40));
    EXPECT_FALSE(litAt(40, 40));
}

// A rectangle whose size takes it past the range of int fills to the page's edges.
TEST_F(ScreenDrawingOpenGl, ARectanglePastTheRangeOfIntFillsToThePageEdges) {
    screenFillRect(ctx, 10, 20, INT_MAX, INT_MAX, 1);
    const int w = state()->pageWidthPx, h = state()->pageHeightPx;
    EXPECT_TRUE(litAt(20, 30));
    EXPECT_TRUE(litAt(w - 1, h - 1));
    EXPECT_FALSE(litAt(5, 30));
    EXPECT_FALSE(litAt(20, 10));
}

TEST_F(ScreenDrawingOpenGl, SegmentsShorterThanHalfAPixelArePoints) {
    glSegment(ctx, 10.0f, 10.0f, 10.2f, 10.3f);
    EXPECT_TRUE(litAt(10, 10));
    // A line along a row boundary of OpenGL lies on one of the rows beside it.
    glSegment(ctx, 20.0f, 5.0f, 30.0f, 5.0f);
    EXPECT_TRUE(litAt(25, 5) || litAt(25, 6));
    EXPECT_FALSE(litAt(35, 5) || litAt(35, 6));
}

TEST_F(ScreenDrawingOpenGl, WindowFontsDrawFromTheirOutlines) {
    int16_t widths[233] = {};
    int status = -1;
    createWindowFont(ctx, "Arial", 0, 40, 0, widths, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(windows()->glListBase, 0u);
    screenText(ctx, 'I', 30, 60, 0); // base line at row 60
    int lit = 0;
    for (int y = 20; y <= 60; ++y)
        for (int x = 28; x < 40; ++x) lit += litAt(x, y) ? 1 : 0;
    EXPECT_GT(lit, 40);
    EXPECT_FALSE(litAt(34, 70));
}
