/*
 * Checks how axis labels are written, chosen, measured and listed. A test sets fields of
 * ctx->axisSettings through s(), then formats one value with text(), or lets forEachAxisLabel hand
 * the labels of an axis to a CollectedLabels sink. The settings arrays count from 0 while the
 * functions take the axis number from 1, so axis 2 reads slot 1. Settings stay in ctx until the
 * test ends, so a test that changes one between checks has to put it back itself.
 */
#include "graphs/axis_labels.h"

#include "graphs/dates.h"
#include "graphs_fixture.h"
#include "kernel/text_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

class AxisLabels : public GraphsFixture {
protected:
    // Formats into a local buffer and returns a copy of it as a string. The returned count must be
    // the text's length without the terminating zero, so each call through here checks that too.
    std::string text(float value, int axis = 1, bool logarithmic = false, int index = 0) {
        char buffer[labelBufferSize];
        const int n = formatAxisLabel(ctx, value, index, logarithmic, axis, buffer, sizeof buffer);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
        return buffer;
    }
    AxisSettings& s() { return ctx->axisSettings; }
};

// Sink that keeps what forEachAxisLabel hands it. The four vectors grow together, so entry i of
// each belongs to the same label.
struct CollectedLabels : AxisLabelSink {
    void label(const AxisLabel& l) override {
        indices.push_back(l.index);
        values.push_back(l.value);
        positions.push_back(l.position);
        texts.push_back(l.text);
    }
    std::vector<int> indices;
    std::vector<float> values, positions;
    std::vector<std::string> texts;
};

// Ten plot units a character; remembers the text modes it measured in.
std::vector<int> measuredIndexModes;
// Control characters count too: "10[1.0$" is 7 characters, 70 units. Both modes are packed into
// one number, index mode in the tens and text mode in the units. The list is global and keeps
// growing until a test clears it.
int tenPerCharacter(PlotContext* ctx, const char* text) {
    measuredIndexModes.push_back(ctx->text.indexMode * 10 + ctx->text.texMode);
    return 10 * static_cast<int>(std::strlen(text));
}

} // namespace

TEST_F(AxisLabels, Numbers) {
    struct Case {
        float value;
        // -1 drops the decimal point as well, while 0 keeps it: 3 becomes "3" with -1 and "3."
        // with 0.
        int decimals;
        bool logarithmic;
        int logForm;
        const char* text;
    } cases[] = {
        {2.5f, 1, false, 2, "2.5"},
        {3.0f, -1, false, 2, "3"},
        {3.0f, 0, false, 2, "3."},
        {-0.25f, 2, false, 2, "-0.25"},
        {0.3f, 1, false, 2, "0.3"},
        {1e6f, -1, false, 2, "1000000"},
        // Logarithmic axes: the power of ten, the exponent raised after "10", the exponent.
        {2.0f, 1, true, 2, "100.0"},
        {-1.0f, 1, true, 2, "0.1"},
        {2.0f, -1, true, 1, "10[2$"},
        {-3.0f, 1, true, 1, "10[-3.0$"},
        {2.0f, 1, true, 0, "2.0"},
    };
    for (const Case& c : cases) {
        s().labelDecimals[1] = c.decimals;
        s().logLabelForm[1] = c.logForm;
        EXPECT_EQ(text(c.value, 2, c.logarithmic), c.text) << c.text;
    }
}

// The value is split into a mantissa with one digit before the point and a power of ten. Type 13
// joins them with E, type 2 raises the exponent: 2500 gives "2.5E3" or "2.5*10[3$". On a
// logarithmic axis the value is the exponent itself, so the mantissa is 1.
TEST_F(AxisLabels, ExponentForms) {
    struct Case {
        int type;
        float value;
        int decimals;
        bool logarithmic;
        const char* text;
    } cases[] = {
        {13, 2500.0f, 1, false, "2.5E3"},      {13, -0.01f, 1, false, "-1.0E-2"},
        {13, 9.996f, 2, false, "1.00E1"}, // rounding reaches 10: the next power
        {13, -9.96f, 1, false, "-1.0E1"},      {13, 0.0f, 1, false, "0.0E0"},
        {13, 1.0f, 0, false, "1.E0"},          {13, 3.0f, 1, true, "1.0E3"},
        {13, 1.4e-45f, 1, false, "1.4E-45"},   {2, 2500.0f, 1, false, "2.5*10[3$"},
        {2, -0.05f, 2, false, "-5.00*10[-2$"}, {2, -2.0f, 1, true, "1.0*10[-2$"},
    };
    for (const Case& c : cases) {
        s().labelType[0] = c.type;
        s().labelDecimals[0] = c.decimals;
        EXPECT_EQ(text(c.value, 1, c.logarithmic), c.text) << c.text;
    }
    char buffer[labelBufferSize];
    const float inf = std::numeric_limits<float>::infinity();
    formatExponentLabel(ctx, inf, 1, buffer, sizeof buffer, 2);
    EXPECT_STREQ(buffer, "Inf");
    // Six bytes hold five characters and the terminating zero: the mantissa 1.23456 is rounded to
    // "1.235", and the power of ten no longer fits.
    formatExponentLabel(ctx, 123456.0f, 3, buffer, 6, 2); // cut to the buffer
    EXPECT_STREQ(buffer, "1.235");
}

// Values are seconds, folded into 24 hours: -90000 is -25 hours and shows as 23:00. Rounding must
// come before the last fold, since 84600 seconds, 23.5 hours, round to 24 and have to show as "0".
TEST_F(AxisLabels, TimesOfDay) {
    s().labelMode[0] = 1;
    struct Case {
        // With type 1 the form picks the parts: 0 hours and minutes, 1 hours alone, 2 seconds as
        // well. Types 9, 10 and 11 fix the parts themselves, so their rows pass a form that asks
        // for others.
        int type, form, colon;
        float value;
        bool logarithmic;
        const char* text;
    } cases[] = {
        {1, 0, 1, 30600.0f, false, "08:30"},
        {1, 0, 0, 30600.0f, false, "0830"},
        {1, 0, 1, -3600.0f, false, "23:00"},
        {1, 0, 1, -90000.0f, false, "23:00"},
        {1, 0, 1, 90000.0f, false, "01:00"},
        {1, 0, 1, 32371.0f, false, "09:00"}, // 8:59:31 rounds to the next hour
        {1, 2, 1, 32371.0f, false, "08:59:31"},
        {1, 2, 0, 32371.4f, false, "085931"},
        {1, 1, 1, 30600.0f, false, "9"}, // 8.5 hours round away from zero
        {1, 1, 1, 84600.0f, false, "0"},
        {9, 2, 1, 30605.0f, false, "08:30"},
        {10, 0, 1, 28805.0f, false, "8"},
        {11, 0, 1, 30605.0f, false, "08:30:05"},
        {1, 0, 1, 2.0f, true, "00:02"}, // 100 seconds
    };
    for (const Case& c : cases) {
        s().labelType[0] = c.type;
        ctx->axisSystem.timeLabelFormat = c.form;
        s().timeColon = c.colon;
        EXPECT_EQ(text(c.value, 1, c.logarithmic), c.text) << c.text;
    }
}

// Longitudes on axis 1 are folded into east and west, 190 being 360 - 190 = 170 W; latitudes on
// axis 2 turn back at the poles, 100 being 180 - 100 = 80 N. Type 7 keeps the signed number
// unfolded and ends in blanks instead of a letter. Type 15 leaves out the degree sign.
TEST_F(AxisLabels, MapDegrees) {
    for (int ax = 0; ax < 3; ++ax) s().labelMode[ax] = 2;
    struct Case {
        // mapForm varies in the type 1 rows, where it picks the letter: 3 small, 2 capital, 0
        // blanks. With 0 the sign is lost too, so -45 reads 45.
        int axis, type, mapForm, decimals;
        float value;
        bool logarithmic;
        const char* text;
    } cases[] = {
        {1, 6, 0, 1, 190.0f, false, "170.0[o$ W"},
        {1, 15, 0, 1, 190.0f, false, "170.0 W"},
        {1, 8, 0, 1, 190.0f, false, "170.0[o$ w"},
        {1, 7, 0, 1, 190.0f, false, "190.0[o$  "},
        {1, 7, 0, -1, -45.0f, false, "-45[o$  "},
        {1, 6, 0, -1, -200.0f, false, "160[o$ E"},
        {1, 6, 0, -1, 0.0f, false, "0[o$"},
        {1, 1, 3, 0, 45.0f, false, "45.[o$ e"},
        {1, 1, 2, -1, 45.0f, false, "45[o$ E"},
        {1, 1, 0, -1, -45.0f, false, "45[o$  "},
        {2, 6, 0, -1, 100.0f, false, "80[o$ N"},
        {2, 6, 0, -1, -95.0f, false, "85[o$ S"},
        {2, 8, 0, -1, 30.0f, false, "30[o$ n"},
        {3, 6, 0, -1, -200.0f, false, "200[o$ S"}, // the z axis is not folded
        {1, 6, 0, -1, 1.0f, true, "10[o$ E"},
    };
    for (const Case& c : cases) {
        const int ax = c.axis - 1;
        s().labelType[ax] = c.type;
        s().labelDecimals[ax] = c.decimals;
        ctx->view3d.mapLabelFormat = c.mapForm;
        EXPECT_EQ(text(c.value, c.axis, c.logarithmic), c.text) << c.text;
    }
}

TEST_F(AxisLabels, DatesInTheThreeLanguages) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2000));
    s().labelMode[0] = 3;
    s().labelType[0] = 14;
    s().dateDayForm[0] = 0;
    s().dateMonthForm[0] = 3;
    // Day 0 is the base date, 1 January 2000, so 31 days of January and 29 of that leap February
    // lead to 1 March.
    const float march1 = 31 + 29;
    const char* expected[3] = {"Wed-March-2000", "Mi-M!arz-2000", "Mi!e-Marzo-2000"};
    for (int language = 0; language < 3; ++language) {
        s().dateLanguage[0] = language;
        EXPECT_EQ(text(march1), expected[language]);
        EXPECT_EQ(text(march1 - 0.4f), expected[language]); // day numbers are rounded
    }
    s().dateLanguage[0] = 1;
    EXPECT_EQ(text(march1 + 0.5f), "Do-M!arz-2000");
    // Dates show only as date labels; without a base date they show nothing.
    s().labelType[0] = 1;
    EXPECT_EQ(text(march1), "");
    s().labelType[0] = 14;
    ctx->baseDate.baseDateSet = 0;
    EXPECT_EQ(text(march1), "");
    EXPECT_NE(newWarnings().find("Warning 111"), std::string::npos);
}

// Type 12 takes the string by index and ignores the value, which stays 7 while the texts differ.
// An index outside the strings, below 0 included, gives an empty text.
TEST_F(AxisLabels, UserStrings) {
    s().labelType[1] = 12;
    s().userLabelCount[1] = -3;
    copyText(s().userLabels[1][0], "low", 32);
    copyText(s().userLabels[1][1], "medium", 32);
    copyText(s().userLabels[1][2], "a label of exactly thirty-two ch", 32);
    EXPECT_EQ(text(0.0f, 2, false, 0), "low");
    EXPECT_EQ(text(7.0f, 2, false, 1), "medium");
    EXPECT_EQ(text(7.0f, 2, false, 2), "a label of exactly thirty-two ch");
    EXPECT_EQ(text(7.0f, 2, false, 3), "");
    EXPECT_EQ(text(7.0f, 2, false, -1), "");
    // Index 50 is below this count but one past the last slot, so the array's size has to limit
    // the lookup as well.
    s().userLabelCount[1] = 500; // more than the 50 an axis holds
    EXPECT_EQ(text(7.0f, 2, false, 50), "");
}

TEST_F(AxisLabels, SelectingLabels) {
    // n counts the steps between labels, so 4 means labels 0 to 4. Selections 1 to 3 leave out the
    // first, the last or both; 4 keeps the two ends by stepping n at once; 5 and 6 keep one end;
    // the unknown 9 shows all. With n = 0 the increment must stay 1, since a loop stepping by 0
    // would not end.
    struct Case {
        int n, selection, first, last, increment;
    } cases[] = {{4, 0, 0, 4, 1},
                 {4, 1, 1, 4, 1},
                 {4, 2, 0, 3, 1},
                 {4, 3, 1, 3, 1},
                 {4, 4, 0, 4, 4},
                 {4, 5, 0, 0, 1},
                 {4, 6, 4, 4, 1},
                 {4, 9, 0, 4, 1},
                 // A single label is both first and last: selection 4 shows it once.
                 {0, 4, 0, 0, 1}};
    for (const Case& c : cases) {
        int first = -1, last = -1, increment = -1;
        selectLabelRange(c.n, c.selection, &first, &last, &increment);
        EXPECT_EQ(first, c.first) << c.selection;
        EXPECT_EQ(last, c.last) << c.selection;
        EXPECT_EQ(increment, c.increment) << c.selection;
    }
}

TEST_F(AxisLabels, WidestLabel) {
    s().labelDecimals[0] = 1;
    EXPECT_EQ(measureAxisLabels(ctx, 10.0f, 0.0f, 2.5f, 1, tenPerCharacter), 40); // "10.0"
    s().labelSelection[0] = 2;                                                    // not the last
    EXPECT_EQ(measureAxisLabels(ctx, 10.0f, 0.0f, 2.5f, 1, tenPerCharacter), 30);
    s().labelSelection[0] = 0;
    EXPECT_EQ(measureAxisLabels(ctx, -20.0f, 5.0f, -5.0f, 1, tenPerCharacter), 50); // "-20.0"
    ctx->axisSystem.crossedAxes = 1; // negative labels are left out
    EXPECT_EQ(measureAxisLabels(ctx, -20.0f, 5.0f, -5.0f, 1, tenPerCharacter), 30);
    ctx->axisSystem.crossedAxes = 0;
    // Raised exponents and degree signs are measured in index mode, without formulas.
    ctx->text.texMode = 1;
    measuredIndexModes.clear();
    s().logAxis[0] = 1;
    s().logLabelForm[0] = 1;
    EXPECT_EQ(measureAxisLabels(ctx, 3.0f, 1.0f, 1.0f, 1, tenPerCharacter), 70); // "10[1.0$"
    // One entry each for the exponents 1, 2 and 3. The two checks after it make sure that
    // measuring put both modes back.
    EXPECT_EQ(measuredIndexModes, (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(ctx->text.indexMode, 0);
    EXPECT_EQ(ctx->text.texMode, 1);
    // The text layer's measure.
    EXPECT_GE(measureAxisLabels(ctx, 3.0f, 1.0f, 1.0f, 1), 0);
}

TEST_F(AxisLabels, LabelsOfAnAxis) {
    CollectedLabels all;
    forEachAxisLabel(ctx, 10.0f, 0.0f, 2.5f, false, 1, all);
    EXPECT_EQ(all.texts, (std::vector<std::string>{"0.0", "2.5", "5.0", "7.5", "10.0"}));
    EXPECT_EQ(all.indices, (std::vector<int>{0, 1, 2, 3, 4}));

    s().labelSelection[0] = 4; // first and last
    CollectedLabels ends;
    forEachAxisLabel(ctx, 10.0f, 0.0f, 2.5f, false, 1, ends);
    EXPECT_EQ(ends.texts, (std::vector<std::string>{"0.0", "10.0"}));
    s().labelSelection[0] = 0;

    s().labelPlacement[0] = 1; // between the ticks: one label fewer, half a step on
    CollectedLabels between;
    forEachAxisLabel(ctx, 10.0f, 0.0f, 2.5f, false, 1, between);
    EXPECT_EQ(between.texts, (std::vector<std::string>{"0.0", "2.5", "5.0", "7.5"}));
    // Positions move by 1.25 while the texts keep the values of the ticks; a fifth label would
    // stand at 11.25, past the end.
    EXPECT_EQ(between.positions, (std::vector<float>{1.25f, 3.75f, 6.25f, 8.75f}));
    s().labelPlacement[0] = 0;

    s().labelType[0] = 0;
    CollectedLabels none;
    forEachAxisLabel(ctx, 10.0f, 0.0f, 2.5f, false, 1, none);
    EXPECT_TRUE(none.texts.empty());
}

// A first label whose distance to the end of the axis leaves the floats (3e38 to -3e38): its
// labels are still counted, three of them, not two thousand million.
TEST_F(AxisLabels, FirstLabelBeyondTheFloatsFromTheEnd) {
    // The difference of -6e38 is beyond the largest float, about 3.4e38, yet the count must still
    // be -6e38 / -3e38 = 2.
    EXPECT_EQ(labelSteps(-3e38f, 3e38f, -3e38f), 2);
    EXPECT_EQ(labelSteps(3e38f, -3e38f, 1e37f), 60);
    EXPECT_EQ(labelSteps(10.0f, 0.0f, 2.5f), 4);
    CollectedLabels all;
    forEachAxisLabel(ctx, -3e38f, 3e38f, -3e38f, false, 2, all);
    EXPECT_EQ(all.values, (std::vector<float>{3e38f, 0.0f, -3e38f}));
}

TEST_F(AxisLabels, ExponentLabelsShowZeroAndCrossedAxesSkipIt) {
    s().labelType[1] = 13;
    CollectedLabels labels;
    // -0.9 + 3 * 0.3 is not quite 0 in floats.
    ASSERT_NE(3.0f * 0.3f + -0.9f, 0.0f);
    // The fourth label, index 3, falls on zero. Unless it is snapped to an exact 0, the leftover
    // rounding error would be written as a small power of ten instead of "0.0E0".
    forEachAxisLabel(ctx, 0.6f, -0.9f, 0.3f, false, 2, labels);
    ASSERT_EQ(labels.values.size(), 6u);
    EXPECT_EQ(labels.values[3], 0.0f);
    EXPECT_EQ(labels.texts[3], "0.0E0");
    ctx->axisSystem.crossedAxes = 1;
    CollectedLabels crossed;
    forEachAxisLabel(ctx, 0.6f, -0.9f, 0.3f, false, 2, crossed);
    // The label at the crossing is passed over, yet the others keep their numbers, so the indices
    // jump from 2 to 4.
    EXPECT_EQ(crossed.indices, (std::vector<int>{0, 1, 2, 4, 5}));
}

TEST_F(AxisLabels, UserStringsInReverse) {
    s().labelType[0] = 12;
    // The negative count makes forEachAxisLabel hand out the strings from last to first.
    // formatAxisLabel does not turn them round: in UserStrings the same -3 gives the first string
    // for index 0.
    s().userLabelCount[0] = -3;
    copyText(s().userLabels[0][0], "A", 32);
    copyText(s().userLabels[0][1], "B", 32);
    copyText(s().userLabels[0][2], "C", 32);
    CollectedLabels labels;
    forEachAxisLabel(ctx, 2.0f, 0.0f, 1.0f, false, 1, labels);
    EXPECT_EQ(labels.texts, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(AxisLabels, DecimalsFromTheFirstLabelAndStep) {
    s().autoDecimals[0] = 1;
    CollectedLabels labels;
    forEachAxisLabel(ctx, 1.0f, 0.25f, 0.25f, false, 1, labels);
    EXPECT_EQ(s().labelDecimals[0], 2);
    EXPECT_EQ(labels.texts, (std::vector<std::string>{"0.25", "0.50", "0.75", "1.00"}));
    // Not on an axis scaled automatically: the scaling chose its decimals.
    ctx->axisSystem.autoScaleFlags[0] = 1;
    // Starting from 1 again makes a recount visible, since it would write 2.
    s().labelDecimals[0] = 1;
    CollectedLabels scaled;
    forEachAxisLabel(ctx, 1.0f, 0.25f, 0.25f, false, 1, scaled);
    EXPECT_EQ(s().labelDecimals[0], 1);
}

TEST_F(AxisLabels, DateLabelsByMonths) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2001));
    s().labelMode[0] = 3;
    s().labelType[0] = 14;
    s().dateStepCode[0] = 2; // three months
    const float first = static_cast<float>(dayNumber(ctx, 1, 4, 2001));
    const float end = static_cast<float>(dayNumber(ctx, 20, 1, 2002));
    // The step code replaces the step of 1.0: April to July, October and January are three
    // intervals, and 20 January leaves no room for a fourth.
    EXPECT_EQ(axisLabelIntervals(ctx, end, first, 1.0f, 1), 3);
    CollectedLabels labels;
    forEachAxisLabel(ctx, end, first, 1.0f, false, 1, labels);
    EXPECT_EQ(labels.texts,
              (std::vector<std::string>{"1-Apr-2001", "1-Jul-2001", "1-Oct-2001", "1-Jan-2002"}));
    // The widest is that of the labels drawn, not of day labels between them ("15-Apr-2001").
    EXPECT_EQ(measureAxisLabels(ctx, end, first, 1.0f, 1, tenPerCharacter), 100);
}

// AxisLabelTextMode changes the text settings when it is built and puts them back when it is
// destroyed, so each inner block ends its life before the old values are checked.
TEST_F(AxisLabels, TextModeWhileLabelsAreDrawn) {
    ctx->text.indexMode = 0;
    ctx->text.texMode = 1;
    ctx->font.accentMode = 0;
    ctx->font.accentChars[0] = 7;
    ctx->font.accentChars[4] = 8;
    s().labelType[0] = 14;
    s().dateLanguage[0] = 1;
    {
        AxisLabelTextMode mode(ctx, false, 1);
        EXPECT_FALSE(mode.powerLabels());
        EXPECT_EQ(ctx->font.accentMode, 1);
        EXPECT_EQ(ctx->font.accentChars[0], '!');
        EXPECT_EQ(ctx->text.texMode, 1);
    }
    EXPECT_EQ(ctx->font.accentMode, 0);
    EXPECT_EQ(ctx->font.accentChars[0], 7);
    s().dateLanguage[0] = 2;
    {
        AxisLabelTextMode mode(ctx, false, 1);
        EXPECT_EQ(ctx->font.accentChars[4], '!');
        EXPECT_EQ(ctx->font.accentChars[0], 7);
    }
    EXPECT_EQ(ctx->font.accentChars[4], 8);
    s().labelType[0] = 1;
    s().logLabelForm[0] = 1;
    {
        AxisLabelTextMode mode(ctx, true, 1);
        EXPECT_TRUE(mode.powerLabels());
        EXPECT_EQ(ctx->text.indexMode, 1);
        EXPECT_EQ(ctx->text.texMode, 0);
    }
    EXPECT_EQ(ctx->text.indexMode, 0);
    EXPECT_EQ(ctx->text.texMode, 1);
}

TEST_F(AxisLabels, IntegersWithoutPadding) {
    char buffer[16];
    // The count leaves out the terminating zero, and the value 0 still gives one digit.
    EXPECT_EQ(formatIntToBuffer(-42, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "-42");
    EXPECT_EQ(formatIntToBuffer(0, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "0");
}
