#include "draw/area_fill.h"
#include "draw/hatching.h"
#include "draw/pen_fixture.h"
#include "draw/segments.h"
#include "draw/shielding.h"
#include "kalvot.h"
#include "platform/allocation.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace kalvot;

namespace {

using AreaFill = PenFixture;

struct Polygon {
    std::vector<float> x, y;
};

Polygon square(float x1, float y1, float x2, float y2) {
    return {{x1, x2, x2, x1}, {y1, y1, y2, y2}};
}

// A comb of teeth hanging from a bar: a line across the teeth crosses two edges per tooth.
Polygon comb(int teeth) {
    Polygon p;
    auto add = [&](float x, float y) {
        p.x.push_back(x);
        p.y.push_back(y);
    };
    add(0, 0);
    add(20.0f * teeth - 10, 0);
    for (int i = teeth - 1; i >= 0; --i) {
        add(20.0f * i + 10, 100);
        add(20.0f * i, 100);
        if (i > 0) {
            add(20.0f * i, 10);
            add(20.0f * i - 10, 10);
        }
    }
    return p;
}

// Fills a copy (the fill works on its arrays).
void fill(PlotContext* ctx, Polygon p) {
    fillPolygon(ctx, p.x.data(), p.y.data(), static_cast<int>(p.x.size()));
}

// The pattern table: numbers 0 to 17 and codes decompose into angle, type, density and cross,
// and set the spacing of the lines.
TEST_F(AreaFill, PatternsAndCodesSetAngleTypeDensityCrossAndSpacing) {
    struct Case {
        int pattern, angle, type, density, cross;
        float spacing;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0.99999f},        {1, 45, 1, 5, 0, 26.9999f}, {2, 150, 4, 5, 0, 1.0f},
        {3, 135, 1, 5, 0, 26.9999f},      {4, 45, 4, 5, 0, 1.0f},     {5, 45, 1, 5, 1, 26.9999f},
        {6, 135, 2, 1, 0, 20.0f},         {7, 45, 4, 5, 1, 1.0f},     {8, 30, 1, 4, 0, 21.9999f},
        {9, 45, 2, 1, 1, 20.0f},          {10, 0, 1, 5, 1, 26.9999f}, {11, 45, 3, 1, 0, 15.0f},
        {12, 70, 4, 7, 0, 1.0f},          {13, 45, 3, 1, 1, 15.0f},   {14, 0, 4, 5, 1, 1.0f},
        {15, 45, 2, 1, 0, 20.0f},         {16, 0, 1, 0, 0, 0.99999f}, {17, 0, 5, 5, 0, 26.9999f},
        {120131, 120, 1, 3, 1, 16.9999f}, {90, 0, 0, 9, 0, 46.9999f},
    };
    for (const Case& c : cases) {
        setShadingPattern(ctx, c.pattern);
        const CurveState& s = ctx->curve;
        EXPECT_EQ(s.shadingPattern, c.pattern);
        EXPECT_EQ(s.hatchAngle, c.angle) << c.pattern;
        EXPECT_EQ(s.shadingType, c.type) << c.pattern;
        EXPECT_EQ(s.shadingDensity, c.density) << c.pattern;
        EXPECT_EQ(s.crossHatch, c.cross) << c.pattern;
        EXPECT_FLOAT_EQ(s.hatchSpacing, c.spacing) << c.pattern;
    }
    // The band types set their band lengths; the other types leave them.
    setShadingPattern(ctx, 11);
    EXPECT_EQ(ctx->pen.hatchBandOnLimit, 3);
    EXPECT_EQ(ctx->pen.hatchBandOffLimit, 1);
    setShadingPattern(ctx, 12);
    EXPECT_EQ(ctx->pen.hatchBandOnLimit, 8);
    EXPECT_EQ(ctx->pen.hatchBandOffLimit, 39);
    setShadingPattern(ctx, 1);
    EXPECT_EQ(ctx->pen.hatchBandOffLimit, 39);
    // Spacings are plot units: a page scale of 0.5 doubles them.
    ctx->session.plotScale = 0.5f;
    setShadingPattern(ctx, 10);
    EXPECT_FLOAT_EQ(ctx->curve.hatchSpacing, 2 * 26.9999f);
}

TEST_F(AreaFill, SolidHatchingOnWmfIsDenser) {
    ctx->session.deviceCode = 221;
    setShadingPattern(ctx, 16);
    EXPECT_FLOAT_EQ(ctx->curve.hatchSpacing, 0.39999f);
}

// The scan lines lie on the multiples of the spacing: a square from 100 to 300 hatched 10
// apart gets the 20 lines 100, 110, ..., 290; the line through its upper edge runs along it,
// the line through its lower edge draws nothing. Each line runs from right to left.
TEST_F(AreaFill, ScanLinesLieOnMultiplesOfTheSpacing) {
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    fill(ctx, square(100, 100, 300, 300));
    const std::vector<DrawnSegment> lines = segmentsOf(drawn());
    ASSERT_EQ(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].y1, 100.0f + 10.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(lines[i].y2, lines[i].y1);
        EXPECT_FLOAT_EQ(lines[i].x1, 300.0f);
        EXPECT_FLOAT_EQ(lines[i].x2, 100.0f);
    }
}

// Two areas side by side with one pattern continue each other's lines.
TEST_F(AreaFill, NeighbouringAreasShareTheirLines) {
    setShadingPattern(ctx, 1);
    fill(ctx, square(100, 100, 200, 260));
    const std::vector<RecordedStep> left = drawn();
    sink->steps.clear();
    fill(ctx, square(200, 130, 300, 230));
    // The 45-degree lines x + y = c: every line of the right area that passes the left area
    // (c up to 460) is one of its lines.
    std::set<long> offsets;
    for (const DrawnSegment& s : segmentsOf(left)) offsets.insert(std::lround(s.x1 + s.y1));
    int shared = 0;
    for (const DrawnSegment& s : segmentsOf(drawn())) {
        EXPECT_NEAR(s.direction(), 45.0f, 0.01f);
        if (s.x1 + s.y1 > 460.0f) continue;
        EXPECT_EQ(offsets.count(std::lround(s.x1 + s.y1)), 1u) << s.x1 + s.y1;
        ++shared;
    }
    EXPECT_EQ(shared, 4); // c = 343.6, 381.8, 420.0, 458.2: 38.18 (26.9999 x sqrt 2) apart
}

// Cross hatching: pattern 10 draws horizontal lines 26.9999 apart, then vertical ones; a code
// with angle 120 crosses its lines with lines at 60 degrees (180 - 120).
TEST_F(AreaFill, CrossHatchingDrawsASecondPass) {
    setShadingPattern(ctx, 10);
    fill(ctx, square(100, 100, 400, 400));
    std::vector<DrawnSegment> lines = segmentsOf(drawn());
    std::vector<float> horizontal, vertical;
    for (const DrawnSegment& s : lines) {
        if (std::fabs(s.y1 - s.y2) < 1e-3f) horizontal.push_back(s.y1);
        if (std::fabs(s.x1 - s.x2) < 1e-3f) vertical.push_back(s.x1);
    }
    ASSERT_EQ(horizontal.size() + vertical.size(), lines.size());
    ASSERT_EQ(horizontal.size(), 11u);
    ASSERT_EQ(vertical.size(), 11u);
    EXPECT_GT(lines.front().x1 - lines.front().x2, 0.0f); // the horizontal pass first
    for (size_t i = 1; i < horizontal.size(); ++i)
        EXPECT_NEAR(horizontal[i] - horizontal[i - 1], 26.9999f, 1e-3f);

    sink->steps.clear();
    setShadingPattern(ctx, 120151);
    fill(ctx, square(100, 100, 400, 400));
    std::set<long> directions;
    for (const DrawnSegment& s : segmentsOf(drawn())) directions.insert(std::lround(s.direction()));
    EXPECT_EQ(directions, (std::set<long>{60, 120}));
}

// Bands: type 2 with density 1 draws scan line 1, skips line 2, draws 3 and 4, skips 5, ...
// (counted from the first scan line below the area).
TEST_F(AreaFill, BandTypesSkipLinesBetweenBands) {
    setShadingPattern(ctx, 210);
    const float s = ctx->curve.hatchSpacing;
    ASSERT_FLOAT_EQ(s, 20.0f);
    fill(ctx, square(100, 105, 300, 505));
    const float firstLine = 80.0f; // 20 x trunc(105 / 20 - 0.5)
    std::vector<int> drawnLines;
    for (const DrawnSegment& l : segmentsOf(drawn()))
        drawnLines.push_back(static_cast<int>(std::lround((l.y1 - firstLine) / s)) + 1);
    EXPECT_EQ(drawnLines, (std::vector<int>{3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22}));
}

// Hatch lines of types 5, 6 and 7 are dotted, dashed and dash-dotted whatever the line style;
// the others solid. The caller's style and dashes come back.
TEST_F(AreaFill, HatchLineStylesAndTheCallersStyleComesBack) {
    lintyp(2);
    setShadingPattern(ctx, 150); // type 1: solid lines
    fill(ctx, square(100, 100, 300, 300));
    for (const DrawnSegment& l : segmentsOf(drawn())) EXPECT_FLOAT_EQ(l.length(), 200.0f);
    EXPECT_EQ(ctx->pen.lineStyle, 2);
    EXPECT_EQ(ctx->curve.dashCount, 2);
    EXPECT_EQ(ctx->pen.dashPattern[0], 10);

    sink->steps.clear();
    setShadingPattern(ctx, 17); // type 5: dots 1 long, 20 apart (line style 6)
    fill(ctx, square(100, 100, 300, 300));
    const std::vector<DrawnSegment> dots = segmentsOf(drawn());
    ASSERT_GT(dots.size(), 20u);
    for (const DrawnSegment& d : dots) EXPECT_LE(d.length(), 1.0f + 1e-3f);
    EXPECT_EQ(ctx->pen.lineStyle, 2);
    EXPECT_EQ(ctx->curve.dashCount, 2);
    EXPECT_EQ(ctx->pen.dashPattern[1], 10);
}

// A vertex touching a scan line from one side gives two equal crossings, which cancel; the
// concave area between two points of a crown stays empty.
TEST_F(AreaFill, ConcaveAreasAndTouchingVertices) {
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    // A crown: points up at x 100 and 300, a notch down to y 200 at x 200.
    fill(ctx, {{100, 200, 300, 300, 100}, {100, 200, 100, 300, 300}});
    for (const DrawnSegment& l : segmentsOf(drawn())) {
        EXPECT_GT(l.y1, 100.0f); // the points of the crown touch the line at 100
        if (l.y1 < 200.0f) {
            // Two pieces on each line above the notch, none across it.
            const float notchLeft = 100.0f + (l.y1 - 100.0f);
            const float notchRight = 300.0f - (l.y1 - 100.0f);
            EXPECT_TRUE(l.x1 <= notchLeft + 1e-3f || l.x2 >= notchRight - 1e-3f) << l.y1;
        } else {
            EXPECT_FLOAT_EQ(l.x1, 300.0f);
            EXPECT_FLOAT_EQ(l.x2, 100.0f);
        }
    }
}

// The crossings of one scan line fit a buffer of 100: a comb of 50 teeth is hatched, one of
// 51 (102 crossings) is stopped with warning 26 when the 101st crossing would be stored,
// keeping the lines drawn so far.
TEST_F(AreaFill, CrossingsBeyondTheBufferStopTheFill) {
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    fill(ctx, comb(50));
    EXPECT_EQ(captured(), "");
    std::vector<DrawnSegment> lines = segmentsOf(drawn());
    EXPECT_EQ(lines.size(), 1u + 50u * 9u); // the bar's upper edge, 50 teeth on lines 10 to 90
    EXPECT_EQ(ctx->map.hatchInProgress, 0);

    sink->steps.clear();
    fill(ctx, comb(51));
    EXPECT_EQ(captured(), " <<<< Warning  26: Too many intersections in dorude!   ( 101)\n");
    EXPECT_EQ(ctx->map.hatchInProgress, 0);
    lines = segmentsOf(drawn());
    EXPECT_EQ(lines.size(), 1u); // the line at 10 crosses every tooth already
}

// Fewer than three points, or a coordinate that is not finite, are refused before anything is
// allocated or drawn.
TEST_F(AreaFill, PolygonsThatCannotBeFilledAreRefused) {
    setShadingPattern(ctx, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Polygon> refused = {
        {{100, 200}, {100, 200}},
        {{100, 200, nan}, {100, 200, 300}},
        {{100, 200, 300}, {100, inf, 300}},
        {{1e30f, 200, 300}, {100, -inf, 300}},
    };
    for (const Polygon& p : refused) {
        const long long before = rtl::allocationsMade();
        fill(ctx, p);
        EXPECT_EQ(rtl::allocationsMade(), before);
    }
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in dorude!   (   2)\n"
                          " <<<< Warning   2: Incorrect parameter in dorude!\n"
                          " <<<< Warning   2: Incorrect parameter in dorude!\n"
                          " <<<< Warning   2: Incorrect parameter in dorude!\n");
}

// Far-off coordinates still end: the scan stops where single precision no longer advances
// (at 1e9 a step of 10 is lost in the rounding).
TEST_F(AreaFill, FarOffPolygonsEnd) {
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    fill(ctx, square(0, 1e9f, 100, 1e9f + 1000));
    EXPECT_LE(segmentsOf(drawn()).size(), 1u);
}

TEST_F(AreaFill, NoMemoryForTheLinksIsReported) {
    setShadingPattern(ctx, 1);
    rtl::failAllocation();
    fill(ctx, square(100, 100, 300, 300));
    rtl::clearAllocationFault();
    EXPECT_EQ(captured(), " <<<< Warning  53: Not enough memory in dorude!\n");
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
}

// A solid area on a device without a polygon fill: its outline and lines 0.99999 apart.
TEST_F(AreaFill, SolidAreasWithoutADeviceFillAreOutlinedAndHatchedDensely) {
    setShadingPattern(ctx, 16);
    fill(ctx, square(100, 100, 110, 103));
    // The lines lie on the multiples of 0.99999 from 99 x 0.99999 on.
    const std::vector<RecordedStep> expected = {
        moveTo(100, 100),        drawTo(110, 100),        drawTo(110, 103),
        drawTo(100, 103),        drawTo(100, 100),        moveTo(110, 100.99899f),
        drawTo(100, 100.99899f), moveTo(110, 101.99898f), drawTo(100, 101.99898f),
        moveTo(110, 102.99897f), drawTo(100, 102.99897f)};
    EXPECT_TRUE(samePath(drawn(), expected, 2e-4f));
}

// The origin shift moves hatch lines and device fills alike.
TEST_F(AreaFill, OriginShiftApplies) {
    ctx->session.originShiftX = 1000;
    ctx->session.originShiftY = 500;
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    fill(ctx, square(100, 100, 300, 120));
    const std::vector<DrawnSegment> lines = segmentsOf(drawn());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].x1, 1300.0f);
    EXPECT_FLOAT_EQ(lines[0].y1, 600.0f);
}

// A solid polygon goes to the device's own fill (PostScript), in the current colour and with
// the origin shift; a shield region, or the device fill switched off, makes it hatched, and so
// does every pattern but the solid one.
TEST_F(AreaFill, SolidAreasGoToTheDeviceFill) {
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    setColourDispatch(ctx, 3);
    ctx->session.originShiftX = 10;
    struct Case {
        const char* what;
        void (*setUp)(PlotContext*);
        bool device;
    };
    const Case cases[] = {
        {"solid", [](PlotContext* c) { setShadingPattern(c, 16); }, true},
        {"hatched", [](PlotContext* c) { setShadingPattern(c, 1); }, false},
        {"shielded",
         [](PlotContext* c) {
             setShadingPattern(c, 16);
             const float r[4] = {2000, 2000, 2100, 2100};
             addShieldRegion(c, RectangleRegion, r, nullptr, 4);
         },
         false},
        {"no device fill",
         [](PlotContext* c) {
             c->shield.shieldRegionCount = 0;
             c->axisSystem.deviceSolidFillOption = 0;
         },
         false},
    };
    for (const Case& c : cases) {
        sink->steps.clear();
        c.setUp(ctx);
        fill(ctx, square(100, 100, 200, 200));
        const std::vector<RecordedStep> steps = drawn();
        const std::vector<RecordedStep> fills = fillsOf(steps);
        if (c.device) {
            ASSERT_EQ(steps.size(), 1u) << c.what;
            EXPECT_EQ(fills[0].xs, (std::vector<float>{110, 210, 210, 110})) << c.what;
            EXPECT_EQ(fills[0].ys, (std::vector<float>{100, 100, 200, 200})) << c.what;
            EXPECT_EQ(fills[0].colour, 3);
        } else {
            EXPECT_TRUE(fills.empty()) << c.what;
            EXPECT_FALSE(segmentsOf(steps).empty()) << c.what;
        }
    }
}

// The linked lists of the hatch generator: ascending, equal keys in their order.
TEST(ListMergeSort, OrdersKeysStably) {
    const std::vector<std::vector<float>> cases = {
        {}, {5}, {2, 1}, {1, 2}, {3, 1, 2, 1, 3, 0, 7, 1, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}};
    for (const std::vector<float>& keys : cases) {
        const int n = static_cast<int>(keys.size());
        std::vector<int> links(keys.size() + 20, -1);
        listMergeSort(keys.data(), n, links);
        std::vector<int> order;
        for (int i = n > 0 ? links[keys.size()] : 0; i != 0; i = links[i - 1]) order.push_back(i);
        ASSERT_EQ(order.size(), keys.size());
        for (size_t k = 1; k < order.size(); ++k) {
            const float a = keys[order[k - 1] - 1], b = keys[order[k] - 1];
            EXPECT_TRUE(a < b || (a == b && order[k - 1] < order[k]));
        }
    }
    // A million keys need nothing behind the list's n + 1 entries.
    const int n = 1 << 20;
    std::vector<float> keys(n);
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = static_cast<float>((i * 7919LL) % n);
    std::vector<int> links(static_cast<size_t>(n) + 1);
    listMergeSort(keys.data(), n, links);
    int count = 0;
    float last = -1.0f;
    for (int i = links[static_cast<size_t>(n)]; i != 0; i = links[static_cast<size_t>(i) - 1]) {
        EXPECT_LE(last, keys[static_cast<size_t>(i) - 1]);
        last = keys[static_cast<size_t>(i) - 1];
        ++count;
    }
    EXPECT_EQ(count, n);
}

// --- Rectangles -------------------------------------------------------------------------------

TEST_F(AreaFill, RectanglesOnLineDevicesAreLinesAcross) {
    setColourDispatch(ctx, 3);
    sink->steps.clear();
    fillRectangle(ctx, 100, 200, 150, 203, 5);
    const std::vector<RecordedStep> expected = {
        colourOf(5),         moveTo(100, 200),    drawTo(150, 200),
        moveTo(100, 201.4f), drawTo(150, 201.4f), moveTo(100, 202.8f),
        drawTo(150, 202.8f), moveTo(100, 203),    drawTo(150, 203)};
    EXPECT_TRUE(samePath(drawn(), expected, 1e-4f));

    // A corner that is not a number is refused.
    sink->steps.clear();
    fillRectangle(ctx, 100, std::nanf(""), 150, 203, 5);
    EXPECT_EQ(sink->steps, std::vector<RecordedStep>{});
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in dorude!\n");
    // A rectangle of height 0 is one line; one outside the clip window nothing; one across the
    // clip window's edge is cut at it.
    sink->steps.clear();
    fillRectangle(ctx, 100, 200, 150, 200, 5);
    fillRectangle(ctx, 3000, 100, 3100, 200, 5);
    ctx->session.clipWindow[3] = 250;
    fillRectangle(ctx, 10, 249, 20, 300, 5);
    EXPECT_TRUE(samePath(sink->lines(), {moveTo(100, 200), drawTo(150, 200), moveTo(10, 249),
                                         drawTo(20, 249), moveTo(10, 250), drawTo(20, 250)}));
}

// --- areaf ------------------------------------------------------------------------------------

TEST_F(AreaFill, AreafStrokesItsOutlineAndFills) {
    const int x[4] = {100, 300, 300, 100};
    const int y[4] = {100, 100, 120, 120};
    areaf(x, y, 4); // pattern 0: the outline alone
    const std::vector<RecordedStep> outline = {moveTo(100, 100), drawTo(300, 100), drawTo(300, 120),
                                               drawTo(100, 120), drawTo(100, 100)};
    EXPECT_TRUE(samePath(drawn(), outline));

    sink->steps.clear();
    setShadingPattern(ctx, 110);
    ctx->curve.hatchSpacing = 10.0f;
    ctx->curve.areaOutline = 0;
    ctx->session.originAtBottom = 1; // y measured from the bottom of the page
    const int up[4] = {2099 - 100, 2099 - 100, 2099 - 120, 2099 - 120};
    areaf(x, up, 4);
    EXPECT_TRUE(samePath(drawn(),
                         {moveTo(300, 100), drawTo(100, 100), moveTo(300, 110), drawTo(100, 110)}));
}

TEST_F(AreaFill, AreafRefusesFewerThanThreePointsBeforeAllocating) {
    const int x[3] = {100, 300, 300};
    const int y[3] = {100, 100, 120};
    setShadingPattern(ctx, 1);
    for (int n : {2, 0, -5}) {
        const long long before = rtl::allocationsMade();
        areaf(x, y, n);
        EXPECT_EQ(rtl::allocationsMade(), before);
    }
    areaf(nullptr, y, 3);
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in areaf!   (   2)\n"
                          " <<<< Warning   2: Incorrect parameter in areaf!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in areaf!   (  -5)\n"
                          " <<<< Warning   2: Incorrect parameter in areaf!   (   3)\n");
    rtl::failAllocation();
    areaf(x, y, 3);
    rtl::clearAllocationFault();
    EXPECT_NE(captured().find("Warning  53: Not enough memory in areaf!"), std::string::npos);
}

// --- Glyph fills ------------------------------------------------------------------------------

// A stroked glyph's outline is filled with vertical lines 0.99999 apart, straight into the pen
// buffer; nothing happens while filled glyphs are off.
TEST_F(AreaFill, GlyphOutlinesAreFilledWithVerticalLines) {
    FontState& f = ctx->font;
    const float x[4] = {100, 103, 103, 100}, y[4] = {200, 200, 230, 230};
    auto load = [&] {
        std::copy(x, x + 4, f.outlineX);
        std::copy(y, y + 4, f.outlineY);
    };
    load();
    fillGlyphOutline(ctx, 4);
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
    f.filledGlyphs = 1;
    load();
    fillGlyphOutline(ctx, 4);
    // Lines on the multiples of 0.99999 across the outline (99.999 touches nothing).
    const std::vector<DrawnSegment> lines = segmentsOf(drawn());
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x1, 100.99899f + 0.99999f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(lines[i].x2, lines[i].x1, 1e-4f);
        EXPECT_NEAR(std::fmin(lines[i].y1, lines[i].y2), 200.0f, 1e-3f);
        EXPECT_NEAR(std::fmax(lines[i].y1, lines[i].y2), 230.0f, 1e-3f);
    }
}

// TrueType glyphs: closed contours stroked in page coordinates, and filled with their holes
// left empty.
TEST_F(AreaFill, GlyphContoursAreStrokedAndFilledAroundHoles) {
    ctx->font.filledGlyphs = 1;
    ctx->session.originShiftX = 500; // page coordinates: no shift
    const std::vector<float> x = {100, 110, 110, 100, 100, 103, 107, 107, 103, 103};
    const std::vector<float> y = {200, 200, 210, 210, 200, 203, 203, 207, 207, 203};
    const int counts[2] = {5, 5};
    drawGlyphContours(ctx, x.data(), y.data(), counts, 2);
    const std::vector<RecordedStep> steps = drawn();
    // The two outlines first, each drawn to every one of its points.
    const std::vector<RecordedStep> outlines = {
        moveTo(100, 200), drawTo(100, 200), drawTo(110, 200), drawTo(110, 210),
        drawTo(100, 210), drawTo(100, 200), moveTo(103, 203), drawTo(103, 203),
        drawTo(107, 203), drawTo(107, 207), drawTo(103, 207), drawTo(103, 203)};
    ASSERT_GT(steps.size(), outlines.size());
    EXPECT_TRUE(samePath({steps.begin(), steps.begin() + 12}, outlines));
    // Then lines from 199.5, 0.99999 apart; those across the hole in two pieces.
    const std::vector<DrawnSegment> lines = segmentsOf({steps.begin() + 12, steps.end()});
    int across = 0, split = 0;
    for (const DrawnSegment& l : lines) {
        EXPECT_FLOAT_EQ(l.y1, l.y2);
        if (l.y1 > 203.0f && l.y1 < 207.0f) {
            ++split;
            EXPECT_TRUE(l.x2 >= 107.0f - 1e-3f || l.x1 <= 103.0f + 1e-3f);
        } else {
            ++across;
            EXPECT_FLOAT_EQ(l.x1, 110.0f);
            EXPECT_FLOAT_EQ(l.x2, 100.0f);
        }
    }
    EXPECT_EQ(split, 8); // the lines 203.5 to 206.5 in two pieces
    EXPECT_EQ(across, 6);
    // A contour of a negative count is an empty one.
    sink->steps.clear();
    const int brokenCounts[2] = {5, -2};
    drawGlyphContours(ctx, x.data(), y.data(), brokenCounts, 2);
    EXPECT_EQ(segmentsOf(drawn()).size(), 5u + 10u); // the outline's draws and 10 whole lines
}

} // namespace
