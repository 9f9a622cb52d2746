/*
 * Checks how autoScaleAxis turns the data extremes of an axis into its two ends, first label and
 * step, for numbers, logarithms, times of day and dates. The scale() helper stores the extremes
 * and the automatic flag in ctx->axisSystem, makes the call and returns the four values. Further
 * results are left in ctx: the decimals, the logarithmic label form, the time format and the date
 * step codes. The loops over tables preset such fields before a call, so that a value from the row
 * before cannot pass for a new one.
 */
#include "graphs/axis_scaling.h"

#include "graphs/dates.h"
#include "graphs_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

// Labels measured as text of 25 plot units a character, as by a text layer.
int narrowLabels(PlotContext*, const char* text) {
    return 25 * static_cast<int>(std::strlen(text));
}
int wideLabels(PlotContext*, const char*) {
    return 400;
}

struct Scaled {
    float a, e, first, step;
};

class AxisScaling : public GraphsFixture {
protected:
    // Scales an axis from its data extremes, starting from the values a graf call passes.
    Scaled scale(int axis, float dataMin, float dataMax, LabelWidth width = narrowLabels) {
        const int ax = axis - 1;
        ctx->axisSystem.autoScaleFlags[ax] = 1;
        ctx->axisSystem.dataMin[ax] = dataMin;
        ctx->axisSystem.dataMax[ax] = dataMax;
        // These values survive when the data is refused: the rows with a maximum that is not a
        // number, or a span beyond floats, expect 0, 1, 0, 1 back.
        Scaled s{0.0f, 1.0f, 0.0f, 1.0f};
        autoScaleAxis(ctx, s.a, s.e, s.first, s.step, axis, width);
        return s;
    }
    AxisSettings& settings() { return ctx->axisSettings; }
};

const float notANumber = std::nanf("");

} // namespace

TEST_F(AxisScaling, NumbersAndLogarithms) {
    struct Case {
        const char* what;
        // The axis length limits how fine the step may be: for data from 0 to 1.5, an x axis of
        // 1980 units gets 0.2, one of 800 gets 0.5 and one of 300 gets 1.
        int axis, logarithmic, labelType, length;
        float dataMin, dataMax;
        // On logarithmic axes these are exponents: a minimum of 0.05 begins at about -1.3, and the
        // first label is the next whole exponent, -1.
        float a, e, first, step;
        // Steps of 1 or 10 give -1, no decimal point, while 5e-7 gives 7. Refused rows keep the 1
        // that is set before the call.
        int decimals;
        const char* warning;
    } cases[] = {
        {"first digit 7 keeps the step", 1, 0, 1, 1980, 0.3f, 7.8f, 0.3f, 7.8f, 1.0f, 1.0f, -1, ""},
        {"tiny", 2, 0, 1, 1400, 1e-6f, 3.5e-6f, 1e-6f, 3.5e-6f, 1e-6f, 5e-7f, 7, ""},
        {"huge", 2, 0, 1, 1400, 0.0f, 3.2e12f, 0.0f, 3.2e12f, 0.0f, 1e12f / 2, -1, ""},
        {"negative", 2, 0, 1, 1400, -47.0f, -3.0f, -47.0f, -3.0f, -40.0f, 10.0f, -1, ""},
        {"around zero", 1, 0, 1, 1980, -2.5f, 2.5f, -2.5f, 2.5f, -2.0f, 1.0f, -1, ""},
        {"first digit 1: fifths", 1, 0, 1, 1980, 0.0f, 1.5f, 0.0f, 1.5f, 0.0f, 0.2f, 1, ""},
        {"first digit 1: halves", 1, 0, 1, 800, 0.0f, 1.5f, 0.0f, 1.5f, 0.0f, 0.5f, 1, ""},
        {"first digit 1: no room", 1, 0, 1, 300, 0.0f, 1.5f, 0.0f, 1.5f, 0.0f, 1.0f, -1, ""},
        {"first digit 3: halves", 2, 0, 1, 1400, 10.0f, 40.0f, 10.0f, 40.0f, 10.0f, 5.0f, -1, ""},
        {"first digit 3: no room", 2, 0, 1, 500, 10.0f, 40.0f, 10.0f, 40.0f, 10.0f, 10.0f, -1, ""},
        {"first digit 9: doubled", 2, 0, 1, 800, 0.0f, 0.95f, 0.0f, 0.95f, 0.0f, 0.2f, 1, ""},
        {"one value", 2, 0, 1, 1400, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 0.0f, 3, ""},
        {"data not a number", 2, 0, 1, 1400, 0.0f, notANumber, 0.0f, 1.0f, 0.0f, 1.0f, 1,
         "Warning   2: Incorrect parameter"},
        {"span beyond floats", 2, 0, 1, 1400, -3e38f, 3e38f, 0.0f, 1.0f, 0.0f, 1.0f, 1,
         "Warning   2: Incorrect parameter"},
        {"log over seven decades", 2, 1, 1, 1400, 0.05f, 3e5f, std::log10(0.05f), std::log10(3e5f),
         -1.0f, 1.0f, -1, ""},
        {"log over sixty decades", 2, 1, 1, 1400, 1e-30f, 1e30f, -30.0f, 30.0f, -30.0f, 10.0f, -1,
         ""},
        {"log over fifteen decades", 2, 1, 1, 1400, 1e-3f, 1e12f, -3.0f, 12.0f, -3.0f, 1.0f, -1,
         ""},
        {"log from zero", 2, 1, 1, 1400, 0.0f, 100.0f, -1.0f, 2.0f, -1.0f, 1.0f, -1,
         "Warning  23: Non positive minimum for log scaling (set to 0.1)"},
        {"log to zero", 2, 1, 1, 1400, 0.001f, -5.0f, -3.0f, 0.0f, -3.0f, 1.0f, -1,
         "Warning  24: Non positive maximum for log scaling (set to 1.0)"},
        {"log of a minimum not a number", 2, 1, 1, 1400, notANumber, 100.0f, -1.0f, 2.0f, -1.0f,
         1.0f, -1, "Warning  23"},
        {"exponent labels", 2, 0, 13, 1400, 0.0f, 50000.0f, 0.0f, 50000.0f, 0.0f, 10000.0f, 1, ""},
        {"exponent labels: first digit 8 doubled", 1, 0, 13, 1980, 0.0f, 0.8f, 0.0f, 0.8f, 0.0f,
         0.2f, 1, ""},
        {"exponent labels: first digit 1 halved", 1, 0, 2, 1980, 0.0f, 1.9f, 0.0f, 1.9f, 0.0f, 0.5f,
         1, ""},
        {"exponent labels: small", 2, 0, 13, 1400, 0.0012f, 0.0047f, 0.0012f, 0.0047f, 0.0015f,
         0.0005f, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int ax = c.axis - 1;
        settings().logAxis[ax] = c.logarithmic;
        settings().labelType[ax] = c.labelType;
        settings().axisLength[ax] = c.length;
        settings().labelDecimals[ax] = 1;
        const Scaled s = scale(c.axis, c.dataMin, c.dataMax);
        EXPECT_FLOAT_EQ(s.a, c.a);
        EXPECT_FLOAT_EQ(s.e, c.e);
        EXPECT_FLOAT_EQ(s.first, c.first);
        EXPECT_FLOAT_EQ(s.step, c.step);
        EXPECT_EQ(settings().labelDecimals[ax], c.decimals);
        // Rows that warn are followed by rows that expect nothing, so the warnings are taken once
        // in each row, whichever branch checks them.
        const std::string warnings = newWarnings();
        if (*c.warning == '\0') {
            EXPECT_EQ(warnings, "");
        } else {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        }
        if (c.logarithmic) {
            EXPECT_EQ(settings().logLabelForm[ax], 1);
        }
    }
}

TEST_F(AxisScaling, LogarithmicSubstitutesReplaceTheData) {
    settings().logAxis[1] = 1;
    // The minimum of -4 becomes 0.1 and the maximum of 0 becomes 1. Both are written over the
    // stored extremes, so whatever reads dataMin and dataMax later sees the substitutes.
    scale(2, -4.0f, 0.0f);
    EXPECT_EQ(ctx->axisSystem.dataMin[1], 0.1f);
    EXPECT_EQ(ctx->axisSystem.dataMax[1], 1.0f);
}

TEST_F(AxisScaling, WideLabelsOfTheXAxisNeedMoreRoom) {
    EXPECT_FLOAT_EQ(scale(1, 0.0f, 1.5f, narrowLabels).step, 0.2f);
    // 1.25 times 400 is more than a fifth of the axis: halves.
    EXPECT_FLOAT_EQ(scale(1, 0.0f, 1.5f, wideLabels).step, 0.5f);
    // The y axis does not measure its labels.
    settings().axisLength[1] = 1980;
    EXPECT_FLOAT_EQ(scale(2, 0.0f, 1.5f, wideLabels).step, 0.2f);
}

TEST_F(AxisScaling, AxesNotScaledAutomaticallyKeepTheirValues) {
    // These extremes lie outside the values passed below, so scaling the axis by mistake would
    // change them.
    ctx->axisSystem.dataMin[0] = 3.0f;
    ctx->axisSystem.dataMax[0] = 9.0f;
    float a = -1, e = 1, first = -1, step = 0.5f;
    autoScaleAxis(ctx, a, e, first, step, 1);
    EXPECT_EQ(a, -1.0f);
    EXPECT_EQ(e, 1.0f);
    EXPECT_EQ(first, -1.0f);
    EXPECT_EQ(step, 0.5f);
}

TEST_F(AxisScaling, TimesOfDay) {
    struct Case {
        float dataMin, dataMax;
        // The first label is the lowest whole multiple of the step that is not below the begin:
        // -90 in steps of 20 starts at -80, and 100 in steps of 300 starts at 300.
        float first, step;
        // Steps under a minute show seconds, format 2; the longer ones show hours and minutes,
        // format 0.
        int format;
    } cases[] = {
        {1000.0f, 1005.0f, 1000.0f, 1.0f, 2},
        {0.0f, 10.0f, 0.0f, 2.0f, 2},
        {0.0f, 20.0f, 0.0f, 5.0f, 2},
        {0.0f, 90.0f, 0.0f, 20.0f, 2},
        {-90.0f, 0.0f, -80.0f, 20.0f, 2},
        {-50.0f, 50.0f, -40.0f, 20.0f, 2},
        {100.0f, 1300.0f, 300.0f, 300.0f, 0},
        {3600.0f, 14400.0f, 3600.0f, 1800.0f, 0},
        {-7250.0f, 3600.0f, -7200.0f, 1800.0f, 0},
        {0.0f, 36000.0f, 0.0f, 7200.0f, 0},
        {0.0f, 86400.0f, 0.0f, 14400.0f, 0},
        {0.0f, 5 * 86400.0f, 0.0f, 86400.0f, 0},
        {0.0f, 30 * 86400.0f, 0.0f, 5 * 86400.0f, 0},
    };
    settings().labelMode[0] = 1;
    for (const Case& c : cases) {
        ctx->axisSystem.timeLabelFormat = 1;
        const Scaled s = scale(1, c.dataMin, c.dataMax);
        EXPECT_EQ(s.a, c.dataMin);
        EXPECT_EQ(s.e, c.dataMax);
        EXPECT_EQ(s.first, c.first) << c.dataMin << " to " << c.dataMax;
        EXPECT_EQ(s.step, c.step) << c.dataMin << " to " << c.dataMax;
        EXPECT_EQ(ctx->axisSystem.timeLabelFormat, c.format) << c.dataMax;
    }
}

// The labels of a time axis are every whole multiple of the step from the begin to the end,
// the first of them included, below zero as above it: checked against a count of every whole
// second of the axis.
TEST_F(AxisScaling, TimeLabelsFromEveryStartMissNone) {
    // Fractional begins sit on both sides of a multiple: in steps of 20, -40 belongs to the axis
    // from -40.3 but not to the one from -39.6.
    const float ranges[][2] = {
        {-50, 50},
        {-7250, 3600},
        {-90, 0},
        {-60, 30},
        {-1, 7},
        {-7.5f, 0},
        {-0.5f, 5},
        {0.4f, 7.9f},
        {-40.3f, 60},
        {-39.6f, 60},
        {100, 1300},
        {3601, 20000},
        {-3599, 1},
        {-86400, 0},
        {-100000, 50000},
        {-200000, 400000},
        {-1000001, -500},
        {-5 * 3600, -3600},
        {-13 * 86400 - 7, 2 * 86400},
    };
    settings().labelMode[0] = 1;
    for (const auto& range : ranges) {
        const float a = range[0], e = range[1];
        const Scaled s = scale(1, a, e);
        std::vector<double> labels;
        // labelSteps counts steps, not labels, so <= takes in the last label.
        for (int i = 0; i <= labelSteps(s.e, s.first, s.step); ++i)
            labels.push_back(static_cast<double>(s.first) + i * static_cast<double>(s.step));
        // The model: each whole second of the axis that the step divides.
        const auto step = static_cast<long long>(s.step);
        // The remainder below works on whole numbers, so a step with a fraction must stop the test
        // here.
        ASSERT_EQ(static_cast<float>(step), s.step);
        std::vector<double> expected;
        // floor may start up to a second before the axis, which t >= a filters out. The remainder
        // of a negative multiple is 0 as well, so labels below zero are found.
        for (auto t = static_cast<long long>(std::floor(a)); t <= e; ++t)
            if (t >= a && t % step == 0) expected.push_back(static_cast<double>(t));
        EXPECT_EQ(labels, expected) << a << " to " << e << " in steps of " << step;
    }
}

TEST_F(AxisScaling, Dates) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2000));
    // Day 0 is 1 January 2000, in a leap year: 1 March is day 60 and 15 March day 74.
    const float march15 = 31 + 29 + 14;
    const float december10 = 335 + 9;
    struct Case {
        float dataMin, span;
        float first, step;
        // Code 0 steps by days, with their number in the step. Codes 1 to 4 step by months,
        // quarters, half years and years; the step then stays 1 and the first label moves on to
        // the start of such a period, as from 10 December to 1 January, day 366.
        int stepCode;
    } cases[] = {
        {10.6f, 3.0f, 11.0f, 1.0f, 0},         {10.0f, 8.0f, 10.0f, 2.0f, 0},
        {10.0f, 12.0f, 10.0f, 3.0f, 0},        {10.0f, 20.0f, 10.0f, 7.0f, 0},
        {march15, 100.0f, 91.0f, 1.0f, 1},   // 1 April
        {march15, 200.0f, 91.0f, 1.0f, 2},   // 1 April: a quarter starts
        {march15, 700.0f, 182.0f, 1.0f, 3},  // 1 July
        {march15, 2000.0f, 366.0f, 1.0f, 4}, // 1 January 2001
        {91.0f, 100.0f, 91.0f, 1.0f, 1},     // already the first of a month
        {december10, 100.0f, 366.0f, 1.0f, 1}, {december10, 400.0f, 366.0f, 1.0f, 2},
    };
    settings().labelMode[1] = 3;
    for (const Case& c : cases) {
        settings().dateMinorCode[1] = 3;
        const Scaled s = scale(2, c.dataMin, c.dataMin + c.span);
        EXPECT_EQ(s.first, c.first) << c.dataMin << " + " << c.span;
        EXPECT_EQ(s.step, c.step) << c.dataMin << " + " << c.span;
        EXPECT_EQ(settings().dateStepCode[1], c.stepCode) << c.dataMin << " + " << c.span;
        EXPECT_EQ(settings().dateMinorCode[1], 0);
    }
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(AxisScaling, DatesWithoutBaseDateStepByDays) {
    settings().labelMode[0] = 3;
    // With a base date, a span of about 200 days steps by quarters. Without one no month can be
    // found, so the axis falls back to single days, starting at the nearest whole day.
    const Scaled s = scale(1, 100.2f, 300.0f);
    EXPECT_EQ(s.first, 100.0f);
    EXPECT_EQ(s.step, 1.0f);
    EXPECT_EQ(settings().dateStepCode[0], 0);
    EXPECT_NE(newWarnings().find("Warning 111"), std::string::npos);
}
