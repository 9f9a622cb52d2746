/*
 * Checks date arithmetic, weekday lookup, month stepping and date labels, with std::chrono as the
 * independent reference where a calendar result has to be computed. A base date set through ctx
 * gives day number 0: incdat turns a date into a day number, trfdat turns it back, and the
 * month-step functions work on the same numbers held as floats. It must therefore be set before
 * any of these calls, while weekdays and labels do without it. Labels are driven by per-axis
 * settings, written into ctx before the label is built. Failures show up as warning text, which
 * newWarnings hands over once, so each check sees only what came since the last.
 */
#include "graphs/dates.h"

#include "graphs_fixture.h"
#include "kalvot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace kalvot;
namespace chr = std::chrono;

namespace {

// Days between two dates by the standard library's proleptic Gregorian calendar.
long long daysBetween(int d0, int m0, int y0, int d1, int m1, int y1) {
    // Converting to sys_days gives a serial day count, so the subtraction is exact and negative
    // when the second date is earlier. chr::year holds only -32767 to 32767, so dates beyond that
    // cannot be checked with this helper.
    auto at = [](int d, int m, int y) {
        return chr::sys_days{chr::year{y} / chr::month{static_cast<unsigned>(m)} /
                             chr::day{static_cast<unsigned>(d)}};
    };
    return (at(d1, m1, y1) - at(d0, m0, y0)).count();
}

class Dates : public GraphsFixture {
protected:
    // Axis numbers start at 1 while the settings arrays start at 0, so axis 1 reads index 0. Each
    // call also checks that the returned length equals that of the text written.
    std::string label(int day, int month, int year, int axis = 1) {
        char text[81];
        int n = formatDateLabel(ctx, day, month, year, axis, text, sizeof text);
        EXPECT_EQ(n, static_cast<int>(std::string(text).size()));
        return text;
    }
};

} // namespace

TEST_F(Dates, DayNumbersMatchTheGregorianCalendarBothWays) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 3, 1900));
    // Every day of 1500 years around the base date, century leap rules included.
    for (int n = -200000; n <= 350000; ++n) {
        // ASSERT stops at the first mismatch, which keeps one wrong rule from printing hundreds of
        // thousands of failures. trfdat is checked against chrono first, so a failure in the next
        // line points to incdat.
        int d = 0, m = 0, y = 0;
        trfdat(n, &d, &m, &y);
        ASSERT_EQ(daysBetween(1, 3, 1900, d, m, y), n) << d << "." << m << "." << y;
        ASSERT_EQ(incdat(d, m, y), n) << d << "." << m << "." << y;
    }
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Dates, LeapDaysAndYearEnds) {
    ASSERT_TRUE(setBaseDate(ctx, 31, 12, 1999));
    struct Case {
        int day, month, year;
    } cases[] = {{28, 2, 1900}, {1, 3, 1900},   {29, 2, 2000},  {1, 3, 2000}, {31, 12, 2000},
                 {29, 2, 2024}, {1, 1, 2100},   {28, 2, 2100},  {1, 3, 2100}, {29, 2, 2400},
                 {1, 1, 1000},  {15, 10, 1582}, {31, 12, 9999}, {1, 1, 10000}};
    for (const Case& c : cases) {
        // With 31 December 1999 as day 0, 29 February 2000 is day 31 + 29 = 60, and dates before
        // the base come out negative.
        const int n = incdat(c.day, c.month, c.year);
        EXPECT_EQ(n, daysBetween(31, 12, 1999, c.day, c.month, c.year)) << c.day << "." << c.month;
        int d = 0, m = 0, y = 0;
        trfdat(n, &d, &m, &y);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(y, c.year);
    }
    EXPECT_EQ(incdat(31, 12, 1999), 0);
    EXPECT_EQ(incdat(30, 12, 1999), -1);
}

TEST_F(Dates, BaseDayOfYearDecidesWhereDayNumbersOfTrfdatCount) {
    // No routine sets the base date; trfdat counts from its day of the year.
    ctx->baseDate = {1, 1, 2000, 61, 1}; // 1 March 2000 by the day of the year
    // In a leap year 31 + 29 = 60 days precede 1 March, making it day 61. Going back 61 days
    // reaches day 0 of 2000, which is the last day of 1999.
    int d = 0, m = 0, y = 0;
    trfdat(0, &d, &m, &y);
    EXPECT_EQ((d == 1 && m == 3 && y == 2000), true) << d << "." << m << "." << y;
    trfdat(-61, &d, &m, &y);
    EXPECT_EQ((d == 31 && m == 12 && y == 1999), true) << d << "." << m << "." << y;
}

TEST_F(Dates, WithoutBaseDateBothWaysWarnAndGiveNothing) {
    EXPECT_EQ(incdat(5, 7, 1999), 0);
    EXPECT_EQ(newWarnings(), " <<<< Warning 105: No base date is defined with basdat in incdat!\n");
    // Odd starting values show that trfdat leaves its outputs untouched when it fails.
    int d = 7, m = 8, y = 9;
    trfdat(100, &d, &m, &y);
    EXPECT_EQ(newWarnings(), " <<<< Warning 111: No base date is defined with basdat in trfdat!\n");
    EXPECT_EQ(d, 7);
    EXPECT_EQ(m, 8);
    EXPECT_EQ(y, 9);
}

TEST_F(Dates, InvalidDatesWarnAndGiveZero) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2000));
    // The number in brackets is the parameter that was refused, padded to four places and wider
    // when needed. February is checked against the leap rule: 1900 is divisible by 100 but not by
    // 400, so it has no 29th.
    struct Case {
        int day, month, year;
        const char* warning;
    } cases[] = {
        {29, 2, 1900, " <<<< Warning   2: Incorrect parameter in incdat!   (  29)\n"},
        {0, 5, 2000, " <<<< Warning   2: Incorrect parameter in incdat!   (   0)\n"},
        {1, 13, 2000, " <<<< Warning   2: Incorrect parameter in incdat!   (  13)\n"},
        {1, 1, 999, " <<<< Warning   2: Incorrect parameter in incdat!   ( 999)\n"},
        // A day number beyond 32 bits names the year.
        {1, 1, 2000000000, " <<<< Warning   2: Incorrect parameter in incdat!   (2000000000)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(incdat(c.day, c.month, c.year), 0);
        EXPECT_EQ(newWarnings(), c.warning);
    }
    // 0 lies outside the weekday range 1 to 7, so callers can tell it from a real weekday.
    EXPECT_EQ(nwkday(30, 2, 2000), 0);
    EXPECT_NE(newWarnings(), "");
    // The days of months other than February are not compared with the month's length.
    EXPECT_EQ(incdat(31, 4, 2000), incdat(1, 5, 2000));
    // A date whose year leaves 32 bits has no date.
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2147483647));
    // The base year is the largest 32-bit int, so 400 days later falls in a year that no int can
    // hold.
    int d = 7, m = 8, y = 9;
    trfdat(400, &d, &m, &y);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(newWarnings(), " <<<< Warning   2: Incorrect parameter in trfdat!   ( 400)\n");
}

TEST_F(Dates, Weekdays) {
    // Weekdays run from 1 for Monday to 7 for Sunday, the same numbering as chrono's iso_encoding.
    EXPECT_EQ(nwkday(5, 7, 1999), 1);
    EXPECT_EQ(nwkday(4, 7, 1999), 7);
    EXPECT_EQ(nwkday(1, 1, 2000), 6);
    // Days of the years 1000 to 3065, before and after the Monday the count starts from,
    // without a base date.
    for (int n = -354000; n <= 400000; n += 37) {
        // n counts days from 1 January 1970. The stride of 37 leaves remainder 2 when divided by
        // 7, so the samples still pass through every weekday.
        const chr::year_month_day date{chr::sys_days{chr::days{n}}};
        const int d = static_cast<int>(static_cast<unsigned>(date.day()));
        const int m = static_cast<int>(static_cast<unsigned>(date.month()));
        const int y = static_cast<int>(date.year());
        ASSERT_EQ(nwkday(d, m, y),
                  static_cast<int>(chr::weekday{chr::sys_days{date}}.iso_encoding()))
            << d << "." << m << "." << y;
    }
    EXPECT_EQ(ctx->baseDate.baseDateSet, 0);
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Dates, WeekdayKeepsTheBaseDate) {
    ASSERT_TRUE(setBaseDate(ctx, 24, 12, 2010));
    // Copied by value, so the later comparisons would reveal a base date that nwkday changed and
    // did not put back.
    const BaseDate before = ctx->baseDate;
    EXPECT_EQ(nwkday(24, 12, 2010), 5);
    EXPECT_EQ(ctx->baseDate.baseDay, before.baseDay);
    EXPECT_EQ(ctx->baseDate.baseMonth, before.baseMonth);
    EXPECT_EQ(ctx->baseDate.baseYear, before.baseYear);
    EXPECT_EQ(ctx->baseDate.baseDayOfYear, before.baseDayOfYear);
    EXPECT_EQ(incdat(25, 12, 2010), 1);
}

TEST_F(Dates, DaysInMonth) {
    const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(daysInMonth(m, 2001), common[m - 1]);
    EXPECT_EQ(daysInMonth(2, 2004), 29);
    EXPECT_EQ(daysInMonth(2, 1900), 28);
    EXPECT_EQ(daysInMonth(2, 2000), 29);
}

TEST_F(Dates, CountingMonthSteps) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2001));
    // Day numbers here are 14 and 109. The count starts from 1 January, and 109 days reach past
    // the 90 days of January to March, giving 3 months. Codes 2 and 3 divide that by 3 and 6
    // months, rounding down to 1 and 0.
    const float jan15 = static_cast<float>(incdat(15, 1, 2001));
    const float apr20 = static_cast<float>(incdat(20, 4, 2001));
    EXPECT_EQ(countDateSteps(ctx, jan15, apr20, 1), 3);
    EXPECT_EQ(countDateSteps(ctx, jan15, apr20, 2), 1);
    EXPECT_EQ(countDateSteps(ctx, jan15, apr20, 3), 0);
    // Towards smaller values the count runs as far the other way: 20 April to 24 July.
    EXPECT_EQ(countDateSteps(ctx, apr20, jan15, 1), 3);
    // Whole months from the start of the month of `from`: 1 January + 31 days ends January.
    const float jan1 = 0.0f;
    // Day 30 is still 31 January; day 31 is 1 February and completes the month.
    EXPECT_EQ(countDateSteps(ctx, jan1, jan1 + 30, 1), 0);
    EXPECT_EQ(countDateSteps(ctx, jan1, jan1 + 31, 1), 1);
    // 4000 years of months by every code.
    const float far = static_cast<float>(daysBetween(1, 1, 2001, 1, 1, 6001));
    // Indexed by step code, giving the months in one step; entry 0 is a filler. 48000 months
    // divide evenly by each of them.
    const int divisors[8] = {0, 1, 3, 6, 12, 2, 24, 48};
    for (int code = 1; code <= 7; ++code)
        EXPECT_EQ(countDateSteps(ctx, jan1, far, code), 48000 / divisors[code]) << code;
}

TEST_F(Dates, AdvancingMonthSteps) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2000));
    // A step adds the lengths of the months passed instead of keeping the day of the month: one
    // month from 31 January adds 31 days and lands on 2 March 2000.
    const float jan31 = 30.0f;
    struct Case {
        int steps, code;
        bool forwards;
        long long days;
        int nominal;
    } cases[] = {
        {0, 1, true, 0, 30},
        {1, 1, true, 31, 30}, // January's days
        {2, 1, true, 31 + 29, 30},
        {1, 4, true, 366, 365}, // the leap year 2000
        {1, 6, true, 366 + 365, 730},
        {1, 7, true, 366 + 365 + 365 + 365, 1461},
        {1, 5, true, 31 + 29, 30},
        {1, 2, true, 31 + 29 + 31, 30},
        {1, 1, false, -31, 30}, // back through December first
        {1, 3, false, -(31 + 30 + 31 + 31 + 30 + 31), 30},
        // 4000 years: whole Gregorian cycles.
        {1000, 7, true, daysBetween(1, 1, 2000, 1, 1, 6000), 1461},
        {1000, 7, false, -daysBetween(1, 1, -2000, 1, 1, 2000), 1461},
        {2401, 1, true, daysBetween(1, 1, 2000, 1, 2, 2200), 30},
    };
    for (const Case& c : cases) {
        // The nominal length depends on the code, not on the number of steps: 365, 730 and 1461
        // days for codes 4, 6 and 7, and 30 for the others, even those spanning several months.
        int nominal = 0;
        // The target supplies only the direction; the steps run far beyond these ten days.
        const float to = c.forwards ? jan31 + 10 : jan31 - 10;
        const float v = advanceDateSteps(ctx, jan31, to, &nominal, c.steps, c.code);
        // Exact comparison works because whole numbers up to 2^24 fit a float, and 4000 years are
        // only 1460970 days.
        EXPECT_EQ(static_cast<double>(v), jan31 + static_cast<double>(c.days))
            << c.steps << " steps of code " << c.code;
        EXPECT_EQ(nominal, c.nominal);
    }
}

TEST_F(Dates, StepsWithoutBaseDateWarn) {
    int nominal = 0;
    EXPECT_EQ(countDateSteps(ctx, 10.0f, 100.0f, 1), 0);
    // Without a base date the start value comes back unchanged.
    EXPECT_EQ(advanceDateSteps(ctx, 10.0f, 100.0f, &nominal, 2, 1), 10.0f);
    const std::string warnings = newWarnings();
    // Position 6 is right behind the leading " <<<< ", so this is the first warning; the two line
    // ends show one warning per call.
    EXPECT_EQ(warnings.find("Warning 111: No base date is defined with basdat"), 6u);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2);
}

TEST_F(Dates, LabelsInTheThreeLanguages) {
    AxisSettings& s = ctx->axisSettings;
    EXPECT_EQ(label(5, 7, 1999), "5-Jul-1999"); // the defaults
    s.dateDayForm[0] = 4;
    s.dateMonthForm[0] = 4;
    s.dateOrder[0] = 5;
    s.dateYearForm[0] = 1;
    EXPECT_EQ(label(5, 7, 1999), "99-07-05");

    // Day forms 0 to 4 give short weekday, number, nothing, full weekday and two digits. Month
    // forms follow the same pattern with names, and 5 gives one letter. Year forms 0 and 1 give
    // the full year and two digits; 2 and 3 drop it. Orders 0 to 5 are DMY, DYM, MDY, MYD, YDM and
    // YMD. A '!' stands before an accented letter.
    struct Case {
        int language, dayForm, monthForm, yearForm, order, upper, separator;
        int day, month, year;
        const char* text;
    } cases[] = {
        {0, 0, 3, 0, 0, 0, '-', 5, 7, 1999, "Mon-July-1999"},
        {0, 3, 0, 2, 2, 0, ' ', 6, 7, 1999, "Jul Tuesday"},
        {0, 1, 5, 0, 3, 0, '/', 12, 10, 2004, "O/2004/12"},
        {0, 0, 0, 0, 0, 1, '.', 4, 12, 2022, "SUN.DEC.2022"},
        {0, 2, 2, 0, 0, 0, '-', 4, 12, 2022, "2022"},
        {0, 2, 2, 3, 0, 0, '-', 4, 12, 2022, ""},
        {0, 1, 1, 1, 1, 0, '-', 9, 3, 2005, "9-05-3"},
        {0, 4, 1, 0, 4, 0, '-', 9, 11, 2005, "2005-09-11"},
        {1, 1, 0, 0, 0, 0, '-', 2, 3, 2021, "2-M!ar-2021"},
        {1, 1, 3, 0, 0, 0, '-', 2, 3, 2021, "2-M!arz-2021"},
        {1, 3, 3, 2, 0, 1, ' ', 6, 5, 2023, "SONNABEND MAI"},
        {1, 0, 0, 2, 0, 0, ' ', 6, 5, 2023, "Sa Mai"},
        {1, 0, 5, 2, 0, 0, ' ', 6, 5, 2023, "Sa M"},
        {1, 0, 5, 2, 0, 0, ' ', 5, 10, 2023, "Do O"}, // first letters of the English name
        {1, 1, 0, 0, 0, 0, '-', 24, 12, 2023, "24-Dez-2023"},
        {2, 0, 0, 0, 0, 0, '-', 3, 1, 2024, "Mi!e-Ene-2024"},
        {2, 3, 3, 0, 0, 0, ' ', 6, 1, 2024, "S!abado Enero 2024"},
        {2, 0, 5, 2, 0, 0, ' ', 15, 8, 2024, "Jue A"},
        {2, 1, 0, 0, 0, 1, '-', 15, 12, 2024, "15-DIC-2024"},
    };
    for (const Case& c : cases) {
        // Each case writes all seven settings, so nothing carries over from the case before. Index
        // 1 belongs to axis 2.
        s.dateLanguage[1] = c.language;
        s.dateDayForm[1] = c.dayForm;
        s.dateMonthForm[1] = c.monthForm;
        s.dateYearForm[1] = c.yearForm;
        s.dateOrder[1] = c.order;
        s.dateUpperCase[1] = c.upper;
        s.dateSeparator[1] = c.separator;
        EXPECT_EQ(label(c.day, c.month, c.year, 2), c.text) << c.text;
    }
}

TEST_F(Dates, ShortWeekdayNames) {
    AxisSettings& s = ctx->axisSettings;
    // Form 2 drops month and year, leaving the bare weekday name without separators. 5 July 1999
    // was a Monday, so i runs from Monday to Sunday.
    s.dateDayForm[0] = 0;
    s.dateMonthForm[0] = 2;
    s.dateYearForm[0] = 2;
    const char* names[3][7] = {{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
                               {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
                               {"Lun", "Mar", "Mi!e", "Jue", "Vie", "S!a", "Dom"}};
    for (int language = 0; language < 3; ++language) {
        s.dateLanguage[0] = language;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(label(5 + i, 7, 1999), names[language][i]);
    }
}

TEST_F(Dates, DatesBeforeTheYear1000HaveNoWeekdayName) {
    ctx->axisSettings.dateDayForm[0] = 0;
    // The weekday lookup refuses years below 1000, and the empty day part takes its separator with
    // it.
    EXPECT_EQ(label(5, 7, 999), "Jul-999");
    EXPECT_NE(newWarnings().find("Warning   2"), std::string::npos);
}

TEST_F(Dates, JoiningParts) {
    char text[81];
    // Each part is followed by the most characters it may contribute. An empty part adds no
    // separator, so "12/2020" has length 7.
    EXPECT_EQ(joinDateParts("12", 2, "", 15, "2020", 4, '/', text, sizeof text), 7);
    EXPECT_STREQ(text, "12/2020");
    EXPECT_EQ(joinDateParts("", 2, "", 15, "", 4, '/', text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    joinDateParts("Monday", 3, "July", 15, "12345", 4, '-', text, sizeof text);
    EXPECT_STREQ(text, "Mon-July-1234");
    // Four bytes hold three characters and the terminator, so "1-2-3" loses its last two.
    joinDateParts("1", 2, "2", 2, "3", 2, '-', text, 4); // cut to the buffer
    EXPECT_STREQ(text, "1-2");
    joinDateParts("5", 2, "Jul", 3, "1999", 4, 0, text, sizeof text); // no separator
    EXPECT_STREQ(text, "5Jul1999");
}
