// Formulas measured and drawn in formula mode with the default font (fixed pitch: every
// character advances by the height less one, with no gap): widths, heights and depths of
// scripts, limits, fractions, roots and brackets, the measuring and drawing passes against each
// other, styles, sizes, colours and alphabets, and every warning of the typesetter.

#include "text/tex_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MeasureCase {
    const char* formula;
    TexSize size;
};

// Script heights: trunc(36 * 0.6 + 0.5) = 22 in script style, 18 in scriptscript style.
const MeasureCase measureCases[] = {
    {"x", {35, 36, 0}},
    {"$x^2$", {35 + 21, 46, 0}},                               // 2 at 22, raised 1.1 * 22
    {"$x_i$", {35 + 21, 36, 13}},                              // i lowered 0.6 * 22
    {"$x_i^2$", {35 + 21, 46, 13}},                            // both at one start
    {"$x_{ii}^2$", {35 + 42, 46, 13}},                         // after the wider
    {"$x^{22}$", {35 + 42, 46, 0}},                            // a group
    {"$x^{a^b}$", {35 + 21 + 17, 62, 0}},                      // 24.2 + 1.1 * 18 + 18
    {"$_{a^b}$", {21 + 17, 21, 13}},                           // inside a subscript: 0.9 * 18
    {"$a+b$", {35 * 3 + 14, 36, 0}},                           // 7.2 on each side of +
    {"$\\scriptstyle x^2$", {21 + 17, 38, 0}},                 // 22, then 18 raised 1.1 * 18
    {"$\\SS x^2$", {17 + 17, 38, 0}},                          // a script keeps scriptscript style
    {"$\\frac{a}{b}$", {35, 62, 32}},                          // bar at 15.12, parts at full height
    {"$\\textstyle\\frac{a}{b}$", {21, 38, 19}},               // parts at 22
    {"$\\sqrt{x}$", {78, 50, 0}},                              // 1.2 * 36 for the sign
    {"$\\sqrt{\\sqrt{x}}$", {121, 79, 0}},                     // the outer root 0.4 * 36 higher
    {"{\\large x}", {42, 43, 0}},                              // trunc(36 * 1.2 + 0.5)
    {"{\\large\\large x}", {42, 43, 0}},                       // sizes are not cumulative
    {"$\\alpha\\beta$", {70, 36, 0}},                          // Greek letters
    {"$\\sum_{i=1}^n x_i$", {114, 73, 40}},                    // limits 2.3 d above, 1.8 d below
    {"$\\sum\\nolimits_{i=1}^n x_i$", {186, 46, 13}},          // scripts beside the glyph
    {"$\\int_0^1 x$", {83, 73, 40}},                           // limits of an integral
    {"$\\lim_{n \\to \\infty} x$", {146, 36, 40}},             // a lower limit only
    {"$\\frac{\\frac{a}{b}}{\\frac{c}{d}}$", {21, 83, 53}},    // parts at 22, lifted 10.6
    {"$\\sqrt[3]{x}$", {78, 50, 0}},                           // the index over the sign
    {"$\\left(\\frac{a}{b}\\right)$", {149, 62, 32}},          // brackets of 0.9 * 94
    {"$\\overline{ab}\\underline{g}\\vec{v}$", {140, 47, 22}}, // 0.3 H above, 0.6 H below
    {"$\\big( x \\Bigg]$", {150, 54, 18}},                     // Bigg: 72 high, lowered 18
    {"\\sin x", {140, 36, 0}}, // the blank after a name is swallowed
};

TEST_F(TexFormulas, MeasuresFormulas) {
    for (const MeasureCase& c : measureCases) EXPECT_EQ(measured(c.formula), c.size) << c.formula;
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

// The drawing pass lays the formula out as the measuring pass measured it: the text position
// ends one gap after the measured width, and every stroke lies within the measured height and
// depth, and the strokes lie within the measured box but for the glyphs' descenders and
// overshoot and the slant of math mode's letters.
TEST_F(TexFormulas, DrawsWhatItMeasured) {
    const float overshoot = 36.0f / 3;
    for (const MeasureCase& c : measureCases) {
        const TexSize size = measured(c.formula);
        float advance = 0.0f;
        const Steps steps = drawnAt(c.formula, 100, 400, &advance);
        EXPECT_NEAR(advance - ctx->text.characterGap, static_cast<float>(size.width), 0.5f)
            << c.formula;
        EXPECT_EQ(static_cast<int>(ctx->text.texHighest + 0.5f), size.height) << c.formula;
        EXPECT_EQ(static_cast<int>(-ctx->text.texLowest + 0.5f), size.depth) << c.formula;
        const TextExtent e = extentOf(steps, 100.0f, 435.0f, 0.0f);
        ASSERT_GT(e.points, 0) << c.formula;
        EXPECT_LE(e.upMax, static_cast<float>(size.height) + overshoot) << c.formula;
        EXPECT_GE(e.upMin, -static_cast<float>(size.depth) - overshoot) << c.formula;
        EXPECT_GE(e.alongMin, -overshoot) << c.formula;
        EXPECT_LE(e.alongMax, static_cast<float>(size.width) + overshoot) << c.formula;
    }
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

// The colours that strokes are drawn in, each with the number of its strokes.
std::vector<std::pair<int, int>> coloursAndStrokesAfter(const Steps& steps, int start) {
    std::vector<std::pair<int, int>> out;
    int colour = start;
    for (const RecordedStep& s : steps) {
        if (s.kind == RecordedStep::Colour) {
            colour = s.colour;
            continue;
        }
        if (out.empty() || out.back().first != colour) out.push_back({colour, 0});
        ++out.back().second;
    }
    return out;
}

// A colour inside a group holds until its closing brace, outside any group until the end of the
// message, where the message's colour comes back.
TEST_F(TexFormulas, ColoursHoldToTheEndOfTheirGroup) {
    const int before = ctx->colour.currentColour;
    const auto inGroup = coloursAndStrokesAfter(drawnAt("{\\red a}b", 100, 400), before);
    ASSERT_EQ(inGroup.size(), 2u);
    EXPECT_NE(inGroup[0].first, before);
    EXPECT_EQ(inGroup[1].first, before);
    EXPECT_EQ(ctx->colour.currentColour, before);
    const auto outside = coloursAndStrokesAfter(drawnAt("\\red a b", 100, 400), before);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NE(outside[0].first, before);
    EXPECT_EQ(ctx->colour.currentColour, before);
}

// In math mode letters are set in alphabet 4 unless a font switch came first; digits and signs
// stay in alphabet 1; Greek letters come from alphabet 2.
TEST_F(TexFormulas, MathModeAlphabets) {
    const Steps mathX = drawnAt("$x$", 100, 400);
    EXPECT_TRUE(samePath(drawnAt("$\\it x$", 100, 400), mathX));
    EXPECT_FALSE(samePath(drawnAt("$\\rm x$", 100, 400), mathX));
    EXPECT_TRUE(samePath(drawnAt("$\\rm x$", 100, 400), drawnAt("x", 100, 400)));
    EXPECT_TRUE(samePath(drawnAt("$2$", 100, 400), drawnAt("2", 100, 400)));
    ctx->font.defaultAlphabet = 2;
    ctx->text.texMode = 0;
    const Steps greek = drawnAt("a", 100, 400);
    ctx->font.defaultAlphabet = 1;
    ctx->text.texMode = 1;
    EXPECT_TRUE(samePath(drawnAt("$\\alpha$", 100, 400), greek));
    ctx->font.texFontOption = 0;
    EXPECT_TRUE(samePath(drawnAt("$x$", 100, 400), drawnAt("x", 100, 400)));
}

// Each pass and each formula starts in the style, baseline and alphabet the first one started
// in, whatever a formula left behind.
TEST_F(TexFormulas, NothingCarriesOverToTheNextFormula) {
    const TexSize plain = measured("$x$");
    EXPECT_EQ(measured("$\\scriptstyle x$"), (TexSize{21, 22, 0}));
    EXPECT_EQ(measured("$x^{\\rm a"), (TexSize{56, 46, 0})); // open groups: no warning
    EXPECT_EQ(measured("$x$"), plain);
    EXPECT_EQ(ctx->text.texStyle, 0);
    EXPECT_EQ(ctx->text.texBaseline, 0.0f);
    EXPECT_EQ(ctx->font.currentAlphabet, 1);
    EXPECT_EQ(ctx->text.charHeight, 36);
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

std::string repeated(const std::string& part, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += part;
    return all;
}

// Each fault ends the measuring pass with its warning in routine "messag", and nothing is
// drawn.
TEST_F(TexFormulas, WarnsOfFaultsAndDrawsNothing) {
    struct Case {
        std::string formula;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {"$" + repeated("\\sqrt", 9) + " x$", 136, "Too many nested roots"},
        {"$\\frac a$", 137, "Syntax error for fractions"},
        {"$" + repeated("\\frac{a}{b}", 21) + "$", 138, "Too many fractions"},
        {"$" + repeated("\\frac{", 9) + "a" + repeated("}{b}", 9) + "$", 138, "Too many fractions"},
        {"$\\overline a$", 139, "Syntax error for overstrike"},
        {"$\\vec a$", 140, "Syntax error for vec"},
        {"$\\underline a$", 141, "Syntax error for understrike"},
        {"$x \\foo$", 142, "Unknown TeX command"},
        {"$x \\limits$", 142, "Unknown TeX command"},
        {"$" + repeated("a^{", 8) + "a^a" + repeated("}", 8) + "$", 143,
         "Too many nested exponents/indices"},
        {"$\\big x$", 143, "Not allowed bracket symbol"},
        {"$x^2^3$", 144, "Syntax error for Indices/Exponents"},
        {"$x_^_a$", 144, "Syntax error for Indices/Exponents"},
        {"$\\sqrt[{3}]{x}$", 145, "Syntax error - missing root"},
        {repeated("{", 9) + "x" + repeated("}", 9), 146, "Too many nested parenthesis"},
        {"x}", 147, "Unbalanced parenthesis"},
        {"$\\frac{a} b$", 148, "Missing denominator for fractions"},
        {"$\\left x \\right)$", 176, "Not allowed bracket symbol"},
        {"$\\left( x \\right|$", 176, "Not allowed bracket symbol"},
        {"$x \\right)$", 176, "Missing left bracket symbol"},
        {"$" + repeated("\\left(", 21) + "x$", 177, "Too many brackets"},
    };
    for (const Case& c : cases) {
        const int before = ctx->message.warningCount;
        EXPECT_TRUE(strokesOf(c.formula.c_str(), 100, 400).empty()) << c.formula;
        EXPECT_EQ(ctx->message.warningCount, before + 1) << c.formula;
        EXPECT_NE(
            captured().find("Warning " + std::to_string(c.number) + ": " + c.text + " in messag!"),
            std::string::npos)
            << c.formula << captured();
        EXPECT_EQ(nlmess(c.formula.c_str()), 0) << c.formula;
    }
}

} // namespace
