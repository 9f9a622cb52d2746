// The stroked fonts: the design constants of each font set, the registrations of kalalf and
// complx, the glyph scales of the selected alphabet, the italic shear of alphabet 4, the base
// glyphs of the script alphabet, and filled glyphs larger than the outline buffer.

#include "text/text_fixture.h"

#include "text/characters.h"
#include "text/messages.h"
#include "text/stroked_font_tables.h"
#include "text/stroked_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Steps = std::vector<RecordedStep>;

class StrokedFonts : public TextFixture {};

TEST_F(StrokedFonts, FontSetsHaveTheirDesignUnits) {
    struct Case {
        int set;
        int main[3];    // design width, height of slot 0
        float mainGap;  //
        int other[2];   // design width, height of slot 2
        float slot4Gap; //
        int blank;
    };
    const Case cases[] = {
        {1, {6, 7}, 0.0f, {20, 21}, 0.0f, 6},       {2, {12, 13}, 1.0f / 6.0f, {20, 21}, 0.0f, 5},
        {3, {20, 21}, 0.25f, {20, 21}, 0.0f, 9},    {7, {20, 21}, 0.25f, {20, 21}, 0.25f, 9},
        {11, {200, 200}, 0.2f, {20, 21}, 0.0f, 60},
    };
    const FontState& f = ctx->font;
    for (const Case& c : cases) {
        ctx->text.fixedWidthUnits = 0.0f;
        ctx->font.fontKind = 2;
        kalvot::setupStrokedFont(ctx, c.set);
        EXPECT_EQ(f.fontKind, 0);
        EXPECT_EQ(f.strokedFontSet, c.set);
        EXPECT_EQ(f.alphabetSlots, 0);
        EXPECT_EQ(f.designWidth[0], c.main[0]) << c.set;
        EXPECT_EQ(f.designHeight[0], c.main[1]) << c.set;
        EXPECT_FLOAT_EQ(f.gapFactor[0], c.mainGap) << c.set;
        EXPECT_EQ(f.designWidth[3], c.main[0]) << c.set;
        EXPECT_EQ(f.designWidth[2], c.other[0]) << c.set;
        EXPECT_EQ(f.designHeight[2], c.other[1]) << c.set;
        EXPECT_FLOAT_EQ(f.gapFactor[4], c.slot4Gap) << c.set;
        EXPECT_EQ(f.blankWidth, c.blank) << c.set;
        EXPECT_EQ(f.fullAlphabet[0], 1);
        EXPECT_EQ(f.fullAlphabet[1], 0);
        EXPECT_EQ(f.glyphCount[0], 102);
        EXPECT_FLOAT_EQ(ctx->text.fixedWidthUnits, 1.4f);
    }
    // Slot 1 is a main slot of sets 1 and 2 only.
    kalvot::setupStrokedFont(ctx, 11);
    EXPECT_EQ(f.designWidth[1], 20);
    kalvot::setupStrokedFont(ctx, 2);
    EXPECT_EQ(f.designWidth[1], 12);
}

// kalalf and complx register six alphabets with their glyph counts; shared tables take slot
// 0's, with no stroke base of their own.
TEST_F(StrokedFonts, KalalfAndComplxRegisterSixAlphabets) {
    const FontState& f = ctx->font;
    EXPECT_EQ(f.alphabetSlots, 6); // dorude chose the default font
    const int defaultGlyphs[6] = {132, 95, 96, 102, 102, 95};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(f.glyphCount[s], defaultGlyphs[s]) << s;
    EXPECT_EQ(f.coordXTable[1], f.coordXTable[0]);
    EXPECT_NE(f.strokeTable[1], f.strokeTable[0]);
    EXPECT_EQ(f.strokeTable[3], f.strokeTable[0]);
    EXPECT_EQ(f.coordBase[1], 0);
    EXPECT_EQ(f.strokeBase[3], 0);
    EXPECT_EQ(f.strokeBase[1], static_cast<int>(kalvot::defaultLatinStrokes.size()));
    int strokes = 0;
    for (const auto& r : kalvot::defaultFontRegistrations) strokes += r.strokeWords;
    EXPECT_EQ(f.totalStrokes, strokes);

    complx();
    EXPECT_EQ(f.strokedFontSet, 3);
    const int complexGlyphs[6] = {233, 116, 96, 102, 102, 95};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(f.glyphCount[s], complexGlyphs[s]) << s;
    for (int s = 1; s < 6; ++s) EXPECT_NE(f.strokeBase[s], 0) << s;
    EXPECT_EQ(f.strokeTable[2], kalvot::symbolStrokes.data());

    // A seventh registration has no slot and changes nothing.
    const int before = f.totalStrokes;
    kalvot::registerAlphabet(ctx, f.coordXTable[0], nullptr, 10, f.strokeTable[0], 10, 5);
    EXPECT_EQ(f.alphabetSlots, 6);
    EXPECT_EQ(f.totalStrokes, before);

    kalfin();
    kalalf();
    EXPECT_TRUE(captured().ends_with(" <<<< Warning   3: Incorrect level in kalalf!   (   0)\n"));
}

TEST_F(StrokedFonts, SelectedAlphabetGivesTheGlyphScales) {
    const FontState& f = ctx->font;
    height(36);
    kalvot::selectAlphabet(ctx, 3);
    EXPECT_FLOAT_EQ(f.glyphScaleX, 35.0f / 20.0f);
    EXPECT_FLOAT_EQ(f.glyphScaleY, 35.0f / 21.0f);
    EXPECT_FLOAT_EQ(ctx->text.characterGap, 0.25f * 36.0f);
    EXPECT_EQ(f.currentStrokes, kalvot::symbolStrokes.data());
    EXPECT_EQ(f.selectedAlphabet, 3);
    // A selected alphabet keeps its scales until height or width changes force them anew.
    ctx->text.widthFactor = 2.0f;
    kalvot::selectAlphabet(ctx, 3);
    EXPECT_FLOAT_EQ(f.glyphScaleX, 35.0f / 20.0f);
    kalvot::setCharacterHeight(ctx, 36);
    ctx->text.fixedWidth = 1;
    ctx->text.spacing = 0.5f;
    kalvot::selectAlphabet(ctx, 3);
    EXPECT_FLOAT_EQ(f.glyphScaleX, 2.0f * 35.0f / 20.0f);
    EXPECT_FLOAT_EQ(ctx->text.characterGap, 18.0f); // fixed width: the spacing alone
}

TEST_F(StrokedFonts, SymbolFontKeysOfGreekLetters) {
    const char from[] = "CGUYcguyAZz1";
    const char to[] = "GCYUgcyuAZz1";
    for (int i = 0; from[i] != '\0'; ++i) EXPECT_EQ(kalvot::swapSymbolGreek(from[i]), to[i]);
}

// Alphabet 4 of the default font is alphabet 1 sheared by 15 degrees: x grows by y / 3.732.
TEST_F(StrokedFonts, DefaultItalicIsTheBaseAlphabetSheared) {
    const Steps upright = strokesOf("A", 100, 200);
    ctx->font.defaultAlphabet = 4;
    const Steps italic = strokesOf("A", 100, 200);
    ASSERT_EQ(italic.size(), upright.size());
    Steps expected = upright;
    for (RecordedStep& step : expected) step.x += (235.0f - step.y) / 3.732f;
    EXPECT_TRUE(samePath(italic, expected));
    EXPECT_FLOAT_EQ(ctx->font.textX, 135.0f);
}

// The script alphabet draws digits from the base alphabet, sheared, one gap after its own
// letters.
TEST_F(StrokedFonts, ScriptAlphabetTakesDigitsFromTheBase) {
    complx();
    ctx->font.defaultAlphabet = 5;
    const Steps a = strokesOf("a", 100, 200);
    const float afterA = ctx->font.textX;
    const Steps one = strokesOf("1", 100, 200); // first in its message: no gap before it
    const Steps both = strokesOf("a1", 100, 200);
    Steps expected = a;
    const Steps shifted = moved(one, 100.0f - (afterA + 0.25f * 36.0f), 0.0f);
    expected.insert(expected.end(), shifted.begin(), shifted.end());
    EXPECT_TRUE(samePath(both, expected));
    // Sheared like alphabet 4: the top of the 1 leans right of its foot.
    ctx->font.defaultAlphabet = 1;
    const TextExtent upright = extentOf(strokesOf("1", 100, 200), 100, 235, 0);
    const TextExtent script = extentOf(one, 100, 235, 0);
    EXPECT_GT(script.alongMax, upright.alongMax);
}

// A character lies outside the clip circle of a round map when its centre does: the centre is
// half its width along the text and half its height up from the text position.
TEST_F(StrokedFonts, CharactersOutsideTheClipCircle) {
    MapState& m = ctx->map;
    m.clipCircleCentreX = 1000.0f;
    m.clipCircleCentreY = 1000.0f;
    m.clipCircleRadius = 100.0f;
    struct Case {
        int option, angle;
        float x, y;
        int outside;
    };
    const Case cases[] = {
        {1, 0, 1000, 1000, 0},  {1, 0, 1079, 1000, 0}, {1, 0, 1081, 1000, 1},
        {1, 0, 980, 1109, 0},   {1, 0, 980, 1111, 1},  {1, 90, 1109, 1020, 0},
        {1, 90, 1111, 1020, 1}, {0, 0, 5000, 5000, 0},
    };
    for (const Case& c : cases) {
        ctx->axisSystem.clipCircleOption = static_cast<uint8_t>(c.option);
        angle(c.angle);
        // half width 20, half height 10
        EXPECT_EQ(kalvot::outsideClipCircle(ctx, c.x, c.y, 20.0f, 10.0f), c.outside)
            << c.option << " " << c.angle << " " << c.x << " " << c.y;
    }
}

// Measuring draws nothing and advances as drawing does.
TEST_F(StrokedFonts, MeasuringDrawsNothing) {
    ctx->text.measureOnly = 1;
    ctx->font.textX = 10.0f;
    ctx->font.textY = 50.0f;
    ctx->font.selectedAlphabet = 0;
    kalvot::drawCharacter(ctx, 'W');
    EXPECT_TRUE(drawn().empty());
    EXPECT_FLOAT_EQ(ctx->font.textX, 45.0f);
    ctx->text.measureOnly = 0;
}

// A filled font (set 11) whose glyph has 150 + 100 points: the first run goes into the
// 200-point outline buffer, the second would not fit and is not stored (the buffer behind the
// first run keeps what it held), and every point is still drawn as strokes.
TEST_F(StrokedFonts, FilledGlyphLargerThanTheOutlineBufferIsDrawnAsStrokes) {
    std::vector<std::int16_t> coordinates;
    for (int k = 0; k < 250; ++k)
        coordinates.push_back(kalvot::packGlyphPoint(k % 100, k / 100 * 50 + k % 7));
    const std::vector<std::int16_t> strokes = {5, 150, 1, 100, 151};
    kalvot::setupStrokedFont(ctx, 11);
    kalvot::registerAlphabet(ctx, coordinates.data(), nullptr, 250, strokes.data(), 5, 2);
    ctx->font.filledGlyphs = 1;
    FontState& f = ctx->font;
    std::fill(std::begin(f.outlineX), std::end(f.outlineX), -7.0f);
    sink->steps.clear();
    messag("!", 100, 500);
    const Steps steps = drawn();
    const auto draws = std::count_if(steps.begin(), steps.end(), [](const RecordedStep& step) {
        return step.kind == RecordedStep::Draw;
    });
    EXPECT_EQ(draws, 149 + 99);
    EXPECT_NE(f.outlineX[149], -7.0f);
    for (int k = 150; k < kalvot::glyphOutlineSize; ++k) ASSERT_EQ(f.outlineX[k], -7.0f) << k;
}

// Runs that fit are joined into one outline: the last point before a run is repeated after
// it, so that filling closes over every run.
TEST_F(StrokedFonts, OutlineRunsJoinIntoOneOutline) {
    const std::int16_t run[3] = {kalvot::packGlyphPoint(0, 0), kalvot::packGlyphPoint(10, 0),
                                 kalvot::packGlyphPoint(10, 10)};
    FontState& f = ctx->font;
    f.textX = 100.0f;
    f.textY = 200.0f;
    int count = 0;
    EXPECT_TRUE(kalvot::addGlyphOutlineRun(ctx, run, nullptr, 3, 0, 0, 1, 1, &count));
    EXPECT_TRUE(kalvot::addGlyphOutlineRun(ctx, run, nullptr, 3, 5, 0, 1, 1, &count));
    EXPECT_EQ(count, 7);
    const float xs[7] = {100, 110, 110, 105, 115, 115, 110};
    const float ys[7] = {200, 200, 190, 200, 200, 190, 190};
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(f.outlineX[k], xs[k]) << k;
        EXPECT_FLOAT_EQ(f.outlineY[k], ys[k]) << k;
    }
    count = kalvot::glyphOutlineSize - 3; // room for the run but not its closing point
    EXPECT_FALSE(kalvot::addGlyphOutlineRun(ctx, run, nullptr, 3, 0, 0, 1, 1, &count));
    EXPECT_EQ(count, kalvot::glyphOutlineSize - 3);
    EXPECT_EQ(drawn().size(), 9u); // all three runs drawn
}

} // namespace
