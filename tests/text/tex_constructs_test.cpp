// Fractions, roots, lines over and under groups, vectors and brackets of formula mode, and
// scripts as limits, through the recording of what is drawn: where bars, signs, lines, limits
// and bracket glyphs land. Formulas are drawn at (100, 400), so the base line lies at y 435.

#include "text/tex_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float startX = 100.0f, baseY = 435.0f;

// A straight line drawn by itself: a move and one draw.
struct Segment {
    float x1, up1, x2, up2;
};

// The segments of two points among the steps (lines, bars and arrows), in the text's frame.
std::vector<Segment> segmentsOf(const Steps& steps) {
    std::vector<Segment> segments;
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].kind == RecordedStep::Move && steps[i + 1].kind == RecordedStep::Draw &&
            (i + 2 == steps.size() || steps[i + 2].kind != RecordedStep::Draw))
            segments.push_back({steps[i].x - startX, baseY - steps[i].y, steps[i + 1].x - startX,
                                baseY - steps[i + 1].y});
    return segments;
}

// The horizontal segments at least as long as length: bars and lines.
std::vector<Segment> linesOf(const Steps& steps, float length = 20.0f) {
    std::vector<Segment> lines;
    for (const Segment& s : segmentsOf(steps))
        if (std::fabs(s.up1 - s.up2) < 1e-3f && std::fabs(s.x2 - s.x1) >= length)
            lines.push_back(s);
    return lines;
}

// The points whose height above the base line lies in lo..hi.
Steps between(const Steps& steps, float lo, float hi) {
    Steps kept;
    for (const RecordedStep& s : steps)
        if ((s.kind == RecordedStep::Move || s.kind == RecordedStep::Draw) && baseY - s.y >= lo &&
            baseY - s.y <= hi)
            kept.push_back(s);
    return kept;
}

int movesIn(const Steps& steps) {
    int n = 0;
    for (const RecordedStep& s : steps) n += s.kind == RecordedStep::Move ? 1 : 0;
    return n;
}

class TexConstructs : public TexFormulas {
protected:
    using TexFormulas::drawn;
    Steps drawn(const std::string& formula) { return drawnAt(formula, 100, 400); }
};

// The bar lies 0.42 H above the base line from the fraction's start over the wider part; the
// narrower numerator is centred over it; a nested fraction keeps clear of the outer bar.
TEST_F(TexConstructs, FractionBarsAndParts) {
    const Steps steps = drawn("$\\frac{a}{bbb}$");
    const std::vector<Segment> bars = linesOf(steps);
    ASSERT_FALSE(bars.empty());
    const Segment bar = bars.back();
    EXPECT_NEAR(bar.up1, 0.42f * 36, 1e-3f);
    EXPECT_NEAR(bar.up2, 0.42f * 36, 1e-3f);
    EXPECT_NEAR(bar.x1, 0.0f, 1e-3f);
    EXPECT_NEAR(bar.x2, 105.0f, 1e-3f);
    const TextExtent numerator = extentOf(between(steps, 16.0f, 100.0f), startX, baseY, 0.0f);
    EXPECT_GE(numerator.alongMin, 35.0f);
    EXPECT_LE(numerator.alongMax, 70.0f);
    EXPECT_GE(numerator.upMin, 0.3f * 36 + 0.42f * 36 - 1e-3f);

    for (const char* nested : {"$\\frac{\\frac{a}{b}}{c}$", "$\\frac{c}{\\frac{a}{b}}$"}) {
        const Steps all = drawn(nested);
        const std::vector<Segment> lines = linesOf(all, 15.0f);
        ASSERT_EQ(lines.size(), 2u) << nested;
        const float outer = 0.42f * 36;
        int near = 0;
        for (const RecordedStep& s : all)
            if (std::fabs(baseY - s.y - outer) < 5.0f) ++near;
        EXPECT_EQ(near, 2) << nested << ": only the outer bar lies near the outer bar";
    }
}

// A root leaves 1.2 H for its sign; an index is set in script style 1.25 d above the base line
// from the root's start; without a group no sign is drawn.
TEST_F(TexConstructs, RootSignsAndIndices) {
    const Steps x = drawn("$x$");
    EXPECT_TRUE(samePath(moved(drawn("$\\sqrt x$"), 1.2f * 36, 0.0f), x));

    const Steps root = drawn("$\\sqrt{x}$");
    ASSERT_GE(root.size(), 7u);
    // The sign: its bar 0.4 H above the radicand's top, ending over the radicand's end.
    const RecordedStep& barEnd = root[root.size() - 3];
    EXPECT_NEAR(baseY - barEnd.y, 0.4f * 36 + 36, 1e-3f);
    EXPECT_NEAR(barEnd.x - startX, 1.2f * 36 + 35, 1e-3f);

    Steps index;
    for (const RecordedStep& s : between(drawn("$\\sqrt[3]{x}$"), 20.0f, 49.0f))
        if (s.x - startX <= 21.0f) index.push_back(s);
    const TextExtent e = extentOf(index, startX, baseY, 0.0f);
    EXPECT_NEAR(e.upMin, 1.25f * 22, 0.5f);
    EXPECT_GE(e.alongMin, 0.0f);
    EXPECT_LE(e.alongMax, 21.0f);
}

// Over short letters an overline comes 0.3 H closer; an underline under a descender keeps
// 0.3 H further away, and the formula's depth follows it; a vector ends in an arrowhead.
TEST_F(TexConstructs, LinesOverAndUnderGroups) {
    struct Case {
        const char* formula;
        float up;
    };
    const Case cases[] = {
        {"$\\overline{t}$", 0.3f * 36 + 36},
        {"$\\overline{ace}$", 36},
        {"$\\underline{a}$", -0.3f * 36},
        {"$\\underline{g}$", -0.6f * 36},
    };
    for (const Case& c : cases) {
        const std::vector<Segment> lines = linesOf(drawn(c.formula));
        ASSERT_FALSE(lines.empty()) << c.formula;
        EXPECT_NEAR(lines.back().up1, c.up, 1e-3f) << c.formula;
        EXPECT_NEAR(lines.back().up2, c.up, 1e-3f) << c.formula;
    }
    EXPECT_EQ(measured("$\\underline{g}$").depth, 22);
    EXPECT_EQ(measured("$\\underline{a}$").depth, 11);
    // Nested lines stack: the inner one closes with two lines open, 0.6 H above its group; the
    // outer one 0.3 H above that.
    const std::vector<Segment> two = linesOf(drawn("$\\overline{\\overline{t}}$"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].up1, 0.6f * 36 + 36, 1e-3f);
    EXPECT_NEAR(two[1].up1, 0.9f * 36 + 36, 1e-3f);

    // The arrowhead's strokes are a gap long and meet the line's end one gap before the group's.
    ctx->text.defaultSpacing = 0.1f;
    const float g = 0.1f * 36;
    const std::vector<Segment> vec = segmentsOf(drawn("$\\vec{t}$"));
    ASSERT_GE(vec.size(), 3u);
    const Segment line = vec[vec.size() - 3], head1 = vec[vec.size() - 2],
                  head2 = vec[vec.size() - 1];
    EXPECT_NEAR(line.up1, line.up2, 1e-3f);
    EXPECT_NEAR(head1.x1, line.x2, 1e-3f);
    EXPECT_NEAR(head2.x1, line.x2, 1e-3f);
    EXPECT_NEAR(head1.x2, line.x2 - g, 1e-3f);
    EXPECT_NEAR(head1.up2, line.up2 + g, 1e-3f);
    EXPECT_NEAR(head2.up2, line.up2 - g, 1e-3f);
}

// Brackets: "left" with "." draws only the right bracket, stretched to the contents at
// trunc(0.9 H + 0.5); measuring a formula with brackets draws nothing.
TEST_F(TexConstructs, StretchedBrackets) {
    const int xMoves = movesIn(drawn("$x$"));
    const Steps close = drawn("$)$");
    const Steps open = drawn("$($");
    EXPECT_EQ(movesIn(drawn("$\\left . x \\right)$")), xMoves + movesIn(close));
    EXPECT_EQ(movesIn(drawn("$\\left( x \\right)$")), xMoves + movesIn(close) + movesIn(open));
    EXPECT_EQ(movesIn(drawn("$\\left( x \\right .$")), xMoves + movesIn(open));

    height(32);
    const TextExtent small = extentOf(drawn("$)$"), startX, 400.0f + 31, 0.0f);
    height(36);
    const TextExtent stretched = extentOf(drawn("$\\left . x \\right)$"), startX, baseY, 0.0f);
    EXPECT_NEAR(stretched.upMax, small.upMax, 1e-3f);
    EXPECT_NEAR(stretched.upMin, small.upMin, 1e-3f);

    kalvot::flushPolyline(ctx);
    sink->steps.clear();
    EXPECT_GT(nlmess("$\\left( \\frac{a}{b} \\right)$"), 0);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(ctx->text.measureOnly, 0);
    // Fixed factors: "big" 1.25 H.
    const TextExtent big = extentOf(drawn("$\\big($"), startX, baseY, 0.0f);
    height(45);
    const TextExtent tall = extentOf(drawn("$($"), startX, 400.0f + 44, 0.0f);
    EXPECT_NEAR(big.upMax - big.upMin, tall.upMax - tall.upMin, 1e-3f);
}

// Limits in limits mode are centred on the operator's glyph, the upper 2.3 d above and the lower
// 1.8 d below the base line; after "int" they move 0.5 H forward and back; the text goes on
// after the glyph. With "nolimits" they are scripts after the glyph.
TEST_F(TexConstructs, LimitsCentredOnTheOperator) {
    auto limits = [&](const std::string& formula) {
        const Steps steps = drawn(formula);
        return std::pair{extentOf(between(steps, -40.0f, -17.0f), startX, baseY, 0.0f),
                         extentOf(between(steps, 50.0f, 80.0f), startX, baseY, 0.0f)};
    };
    // The narrower limit starts half the difference of the widths (21 / 2) later.
    auto [lower, upper] = limits("$\\sum_{aa}^{a}$");
    EXPECT_NEAR(upper.alongMin - lower.alongMin, 10.5f, 1e-3f);
    EXPECT_NEAR(upper.upMin, 2.3f * 22, 1.0f);
    EXPECT_NEAR(lower.upMin, -1.8f * 22, 1.0f);
    auto [below, above] = limits("$\\int_{a}^{a}$");
    EXPECT_NEAR(above.alongMin - below.alongMin, 36.0f, 1e-3f);

    EXPECT_EQ(measured("$\\sum\\nolimits_{a}^{bb}$").width - measured("$\\sum_{a}^{bb}$").width,
              42);
}

// The records hold 20 operators with limits: from the 21st on an operator sets its limits as
// with "nolimits", in both passes, with nothing written past the records.
TEST_F(TexConstructs, TheTwentyFirstOperatorSetsItsLimitsBesideIt) {
    const int one = measured("$\\sum_a$").width;
    const int beside = measured("$\\sum\\nolimits_a$").width;
    std::string many = "$";
    for (int i = 0; i < 21; ++i) many += "\\sum_a";
    many += "$";
    EXPECT_NEAR(measured(many).width, 20 * one + beside, 1);
    float advance = 0.0f;
    drawnAt(many, 100, 400, &advance);
    EXPECT_NEAR(advance, static_cast<float>(20 * one + beside), 1.0f);
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

} // namespace

class TexOnPostScript : public PlotFixture {};

// With a standard PostScript font the brackets are set at the full height of their contents and
// 0.09 of it higher; with stroked glyphs at trunc(0.9 H + 0.5).
TEST_F(TexOnPostScript, BracketsOfHardwareFontsTakeTheFullHeight) {
    ASSERT_TRUE(openPlot("PS"));
    ctx->text.texMode = 1;
    height(36);
    TexSize stroked{}, hardware{};
    kalvot::measureText(ctx, "$\\left(x\\right)$", &stroked.height, &stroked.depth, &stroked.width);
    psfont("Times-Roman");
    height(36);
    kalvot::measureText(ctx, "$\\left(x\\right)$", &hardware.height, &hardware.depth,
                        &hardware.width);
    EXPECT_EQ(stroked.height, 36);
    EXPECT_EQ(hardware.height, 39); // 36 + 0.09 * 36
    EXPECT_EQ(hardware.depth, 0);
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}
