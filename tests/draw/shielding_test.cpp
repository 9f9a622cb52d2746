#include "draw/pen_fixture.h"
#include "draw/segments.h"
#include "draw/shielding.h"
#include "draw/symbols.h"
#include "kalvot.h"

#include <cmath>
#include <vector>

using namespace kalvot;

namespace {

class Shielding : public PenFixture {
protected:
    void SetUp() override {
        PenFixture::SetUp();
        ctx->axisSystem.frameThickness = 0; // the regions alone, without their frames
    }

    // The moves and draws of a line across the page at height y.
    std::vector<RecordedStep> lineAcross(int y) {
        sink->steps.clear();
        line(0, y, 500, y);
        return drawn();
    }

    void region(ShieldType type, std::vector<float> values, std::vector<float> ys = {}) {
        const int n =
            type == PolygonRegion ? static_cast<int>(ys.size()) : static_cast<int>(values.size());
        ASSERT_TRUE(addShieldRegion(ctx, type, values.data(), ys.data(), n));
    }
};

std::vector<RecordedStep> whole(float y) {
    return {moveTo(0, y), drawTo(500, y)};
}

// A line across a rectangle region: drawn up to it, a move across it, drawn on; inside it a
// move only; from its border a move to the far border first.
TEST_F(Shielding, RectanglesCutTheLinesAcrossThem) {
    shlrec(100, 100, 201, 101); // 100..300 x 100..200
    EXPECT_TRUE(samePath(lineAcross(150),
                         {moveTo(0, 150), drawTo(100, 150), moveTo(300, 150), drawTo(500, 150)}));
    EXPECT_TRUE(samePath(lineAcross(250), whole(250)));
    sink->steps.clear();
    line(150, 150, 250, 150);
    EXPECT_TRUE(samePath(drawn(), {moveTo(150, 150), moveTo(250, 150)}));
    sink->steps.clear();
    line(100, 120, 400, 120);
    EXPECT_TRUE(samePath(drawn(), {moveTo(100, 120), moveTo(300, 120), drawTo(400, 120)}));
    // A segment along the border is inside (the border belongs to the region).
    sink->steps.clear();
    line(120, 100, 200, 100);
    EXPECT_TRUE(samePath(drawn(), {moveTo(120, 100), moveTo(200, 100)}));
    // And the line is whole again once the region is gone.
    shlres(1);
    EXPECT_EQ(ctx->shield.shieldRegionCount, 0);
    EXPECT_TRUE(samePath(lineAcross(150), whole(150)));
}

// A rectangle turned by 30 degrees about its corner: the line is cut where it crosses the
// turned edges.
TEST_F(Shielding, RotatedRectanglesCutWhereTheirTurnedEdgesLie) {
    shlrct(200, 100, 201, 101, 30.0f);
    ASSERT_EQ(ctx->shield.blankingBuffer[0], 200); // type 2, user class, active
    EXPECT_EQ(ctx->shield.blankingBuffer[6], 524); // 30 degrees in milliradians
    // The corners of the turned rectangle: (u, v) to (200 + cos a u + sin a v,
    // 100 - sin a u + cos a v); the line y = 150 enters it through the edge u = 0 and leaves
    // through the edge v = 100.
    const float a = 30.0f * 3.14159265f / 180.0f;
    const float enter = 200 + std::sin(a) * 50 / std::cos(a);
    const float v = 100, u = (100 + std::cos(a) * v - 150) / std::sin(a);
    const float leave = 200 + std::cos(a) * u + std::sin(a) * v;
    EXPECT_TRUE(samePath(lineAcross(150),
                         {moveTo(0, 150), drawTo(enter, 150), moveTo(leave, 150), drawTo(500, 150)},
                         0.5f));
    shlres(1);
    EXPECT_TRUE(samePath(lineAcross(150), whole(150)));
}

// A text shields itself while the shielding of texts is on: a line across it stops at its box
// (half a character height round the text), and is whole again once the texts' regions are
// deleted.
TEST_F(Shielding, TextsShieldThemselves) {
    shield("MESS", "ON");
    messag("AB", 100, 200); // 70 units long, 36 high
    ASSERT_EQ(ctx->shield.shieldRegionCount, 1);
    EXPECT_EQ(ctx->shield.blankingBuffer[0], 110); // an unrotated region of a text
    EXPECT_TRUE(samePath(lineAcross(220),
                         {moveTo(0, 220), drawTo(82, 220), moveTo(187, 220), drawTo(500, 220)}));
    // Turned texts shield their turned box.
    angle(90);
    messag("AB", 300, 400);
    ASSERT_EQ(ctx->shield.shieldRegionCount, 2);
    EXPECT_EQ(ctx->shield.blankingBuffer[6] / 100, RotatedRectangleRegion);
    EXPECT_EQ(lineAcross(380).size(), 4u);
    shlres(1); // removes user regions only
    EXPECT_EQ(ctx->shield.shieldRegionCount, 2);
    shield("MESS", "DELE");
    EXPECT_TRUE(samePath(lineAcross(220), whole(220)));
    EXPECT_TRUE(samePath(lineAcross(380), whole(380)));
}

// Circles, turned ellipses, sectors and polygons, which only the buffer's format knows: the
// cut points and the visibility of the pieces.
TEST_F(Shielding, CirclesEllipsesSectorsAndPolygonsCutLines) {
    struct Case {
        const char* what;
        ShieldType type;
        std::vector<float> values, ys;
        int y;
        std::vector<RecordedStep> expected;
    };
    const float r = std::sqrt(100.0f * 100.0f - 50.0f * 50.0f);
    const std::vector<Case> cases = {
        {"circle",
         CircleRegion,
         {250, 200, 100},
         {},
         150,
         {moveTo(0, 150), drawTo(250 - r, 150), moveTo(250 + r, 150), drawTo(500, 150)}},
        {"circle missed", CircleRegion, {250, 200, 100}, {}, 350, whole(350)},
        // Turned by 90 degrees the ellipse of half axes 150 and 50 stands upright.
        {"turned ellipse",
         EllipseRegion,
         {250, 200, 150, 50, 1571},
         {},
         200,
         {moveTo(0, 200), drawTo(200, 200), moveTo(300, 200), drawTo(500, 200)}},
        // The quarter from 0 to 90 degrees: above and right of the centre.
        {"sector",
         SectorRegion,
         {250, 200, 100, 0, 1571},
         {},
         150,
         {moveTo(0, 150), drawTo(250, 150), moveTo(250 + r, 150), drawTo(500, 150)}},
        // Below the centre: only the line of the sector's 90-degree edge splits the line.
        {"sector missed",
         SectorRegion,
         {250, 200, 100, 0, 1571},
         {},
         250,
         {moveTo(0, 250), drawTo(250, 250), drawTo(500, 250)}},
        {"triangle",
         PolygonRegion,
         {100, 400, 250},
         {300, 300, 100},
         200,
         {moveTo(0, 200), drawTo(175, 200), moveTo(325, 200), drawTo(500, 200)}},
    };
    for (const Case& c : cases) {
        region(c.type, c.values, c.ys);
        EXPECT_TRUE(samePath(lineAcross(c.y), c.expected, 0.05f)) << c.what;
        shlres(1);
    }
}

// Whole segments inside a circle or an ellipse are one move; an inactive region hides nothing.
TEST_F(Shielding, SegmentsInsideAndInactiveRegions) {
    ctx->shield.definingShieldClass = MessageShield;
    region(CircleRegion, {250, 200, 100});
    ctx->shield.definingShieldClass = UserShield;
    sink->steps.clear();
    line(200, 200, 300, 200);
    EXPECT_TRUE(samePath(drawn(), {moveTo(200, 200), moveTo(300, 200)}));
    shield("MESS", "NOVI");
    EXPECT_TRUE(samePath(lineAcross(200), whole(200)));
    shield("MESS", "VIS");
    EXPECT_EQ(lineAcross(200).size(), 4u);
    shield("mess", "dele");
    EXPECT_EQ(ctx->shield.shieldRegionCount, 0);
    EXPECT_TRUE(samePath(lineAcross(200), whole(200)));
}

// shield switches the classes and treats their regions; an unknown word changes nothing.
TEST_F(Shielding, ClassesAreSwitchedAndTheirRegionsTreated) {
    ShieldState& sh = ctx->shield;
    shield("LEGE", "ON");
    shield("SYMB", "ON");
    EXPECT_EQ(sh.classShieldOn[4], 1);
    EXPECT_EQ(sh.classShieldOn[1], 1);
    // A legend shields its rectangle while the legends' shielding is on, without a frame.
    ctx->axisSystem.frameThickness = 1;
    shieldElement(ctx, LegendShield, 10, 10, 50, 20, 0.0f);
    EXPECT_EQ(drawn(), std::vector<RecordedStep>{});
    ctx->axisSystem.frameThickness = 0;
    ASSERT_EQ(sh.shieldRegionCount, 1);
    EXPECT_EQ(sh.blankingBuffer[0], 150);
    EXPECT_EQ(sh.definingShieldClass, UserShield);
    shield("LEGE", "DELE");
    shield("LEGE", "OFF");
    EXPECT_EQ(sh.classShieldOn[4], 0);
    shieldElement(ctx, LegendShield, 10, 10, 50, 20, 0.0f);
    EXPECT_EQ(sh.shieldRegionCount, 0);
    // Symbols shield a square of 1.2 symbol sizes about their centre: an unrotated region of
    // their class.
    ctx->curve.symbolSize = 20;
    ctx->session.originShiftX = 5;
    drawSymbol(ctx, 3, 100, 200);
    ASSERT_EQ(sh.shieldRegionCount, 1);
    EXPECT_EQ(sh.userRegionCount, 0);
    const std::vector<int16_t> record(sh.blankingBuffer, sh.blankingBuffer + 6);
    EXPECT_EQ(record, (std::vector<int16_t>{120, 1, 93, 188, 116, 211}));
    shlrec(300, 300, 10, 10);
    shield("SYMB", "NOVI");
    EXPECT_EQ(sh.blankingBuffer[0], 121);
    EXPECT_EQ(sh.blankingBuffer[6], 100);
    shield("SYMB", "RESE");
    EXPECT_EQ(sh.classShieldOn[1], 0);
    EXPECT_EQ(sh.shieldRegionCount, 1);
    EXPECT_EQ(sh.blankingFill, 6);
    EXPECT_EQ(sh.blankingBuffer[0], 100);
    shield("WHAT", "ON");
    shield("SYMB", "MAYB");
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in shield!   (WHAT)\n"
                          " <<<< Warning   2: Incorrect parameter in shield!   (MAYB)\n");
}

// Values beyond the buffer's 16-bit words are held at its range, so that the region still
// covers the page; a symbol's region lies about the symbol also with y measured from the
// bottom (the symbol's point is a plot point already).
TEST_F(Shielding, RegionValuesStayWithinTheirWords) {
    ShieldState& sh = ctx->shield;
    shlrec(-40000, 100, 80000, 50);
    EXPECT_EQ(sh.blankingBuffer[2], -32768);
    EXPECT_EQ(sh.blankingBuffer[4], 32767);
    EXPECT_EQ(lineAcross(120).size(), 2u); // from its start to its end hidden
    shlres(1);
    ctx->session.originAtBottom = 1;
    shield("SYMB", "ON");
    ctx->curve.symbolSize = 20;
    drawSymbol(ctx, 0, 100, 200);
    EXPECT_EQ(sh.blankingBuffer[3], 188);
}

// shlres removes the last user regions only, however many are asked for.
TEST_F(Shielding, ShlresRemovesTheLastUserRegions) {
    ShieldState& sh = ctx->shield;
    shlrec(10, 10, 5, 5);
    sh.definingShieldClass = LegendShield;
    shieldRectangle(ctx, 20, 20, 5, 5, 0.0f);
    sh.definingShieldClass = UserShield;
    shlrct(30, 30, 5, 5, 45.0f);
    shlrec(40, 40, 5, 5);
    shlres(2);
    EXPECT_EQ(sh.shieldRegionCount, 2);
    EXPECT_EQ(sh.userRegionCount, 1);
    EXPECT_EQ(sh.blankingFill, 12);
    EXPECT_EQ(sh.blankingBuffer[2], 10);
    EXPECT_EQ(sh.blankingBuffer[6 + 2], 20);
    shlres(10);
    EXPECT_EQ(sh.shieldRegionCount, 1);
    EXPECT_EQ(sh.userRegionCount, 0);
    EXPECT_EQ(sh.blankingBuffer[0], 150);
    // The sequence numbers run on until the buffer is empty.
    shlrec(50, 50, 5, 5);
    EXPECT_EQ(sh.blankingBuffer[6 + 1], 5);
}

TEST_F(Shielding, BadSizesAndCountsAreRefused) {
    shlrec(10, 10, 0, 5);
    shlrct(10, 10, 5, -3, 10.0f);
    shlrct(10, 10, 5, 5, std::nanf(""));
    shlres(0);
    EXPECT_EQ(ctx->shield.shieldRegionCount, 0);
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in shlrec!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in shlrct!   (  -3)\n"
                          " <<<< Warning   2: Incorrect parameter in shlrct!\n"
                          " <<<< Warning   2: Incorrect parameter in shlres!   (   0)\n");
}

// The buffer of 1000 words holds 166 rectangles; the 167th is refused with warning 47.
TEST_F(Shielding, TheBufferHolds166Rectangles) {
    for (int i = 0; i < 167; ++i) shlrec(i, 10, 5, 5);
    EXPECT_EQ(ctx->shield.shieldRegionCount, 166);
    EXPECT_EQ(ctx->shield.blankingFill, 996);
    EXPECT_EQ(captured(), " <<<< Warning  47: Blanking buffer overflow in shlrec!\n");
}

// User regions get the frame of the axis systems drawn first, turned with a turned region.
TEST_F(Shielding, UserRegionsGetTheirFrame) {
    ctx->axisSystem.frameThickness = 1;
    shlrec(100, 100, 11, 6);
    EXPECT_TRUE(samePath(drawn(), {moveTo(100, 100), drawTo(110, 100), drawTo(110, 105),
                                   drawTo(100, 105), drawTo(100, 100)}));
    sink->steps.clear();
    shlrct(200, 100, 11, 6, 90.0f);
    // Turned counter-clockwise by 90 degrees: the width runs up the page.
    EXPECT_TRUE(samePath(
        drawn(),
        {moveTo(200, 100), drawTo(200, 90), drawTo(205, 90), drawTo(205, 100), drawTo(200, 100)},
        1e-3f));
}

// With y measured from the bottom of the page, shlrec and shlrct take y as line does, so a
// region covers a line drawn with the same numbers.
TEST_F(Shielding, RegionsTakeYAsLinesDo) {
    ctx->session.originAtBottom = 1;
    shlrec(100, 1000, 201, 101); // from 1000 down to 900
    shlrct(100, 500, 201, 101, 0.0005f);
    EXPECT_EQ(lineAcross(1050).size(), 2u);
    EXPECT_EQ(lineAcross(950).size(), 4u);
    EXPECT_EQ(lineAcross(450).size(), 4u);
}

// More than 300 cut points for one segment (a polygon of 400 edges) stop the cutting with
// warning 26; the segment is drawn with the points found so far.
TEST_F(Shielding, TooManyCutPointsAreReported) {
    std::vector<float> x, y;
    for (int i = 0; i < 400; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 400.0f;
        x.push_back(250 + 100 * std::cos(a));
        y.push_back(200 + 100 * std::sin(a));
    }
    region(PolygonRegion, x, y);
    const std::vector<RecordedStep> steps = lineAcross(200);
    EXPECT_EQ(captured(), " <<<< Warning  26: Too many intersections in line!\n");
    EXPECT_FALSE(steps.empty());
    EXPECT_FLOAT_EQ(steps.back().x, 500.0f);
}

} // namespace
