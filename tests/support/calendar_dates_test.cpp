/*
 * Tests date routines that work on day, month and year held as text: validity, leap years,
 * stepping by a day, comparisons and differences in days. Most tests run a table of cases through
 * one loop and name the failing case by its input. Where a routine reports a bad date, a
 * ConsoleCapture collects the console lines and the test compares the whole list with lines built
 * by errorLine, so a missing, extra or reordered report fails as well. Results that depend on the
 * current day are checked against the local clock.
 */
#include "support/calendar_dates.h"

#include "platform/console_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace enf;

namespace {

using Lines = std::vector<std::string>;

// Builds the local date as dd/mm/yyyy. tm_mon counts from 0 and tm_year from 1900, so 4 and 124
// come out as 05 and 2024.
std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900);
    return text;
}

// Cuts the fields at fixed places, so "05/11/2024" gives "05", "11" and "2024"; the text must have
// at least six characters or substr throws. The -1 is a value no test expects, so a result that
// was never set shows.
int check(const std::string& date) {
    int f = -1;
    verifica_data(date.substr(0, 2), date.substr(3, 2), date.substr(6, 4), f);
    return f;
}

// `which` is the place of the bad date among the routine's arguments, 1 or 2. The spacing and
// wording must agree exactly, since the captured lines are compared as whole strings.
std::string errorLine(int which, const std::string& date, const std::string& routine) {
    return "  ERRORE nel formato di data" + std::to_string(which) + " " + date + " in '" + routine +
           "' (CHAR_transf)";
}

} // namespace

// The expected codes are 0 for an accepted date, 1 for an invalid one and 2 for a valid one later
// than today. An invalid date stays 1 even in the future, as 31/04/9998 shows. Years before 1900
// are refused, and a day or month padded with a blank is read like one padded with a zero.
TEST(CalendarDates, VerificaData) {
    struct Case {
        const char* gg;
        const char* mm;
        const char* aa;
        int f;
    } cases[] = {
        {"29", "02", "2000", 0},
        {"29", "02", "1900", 1},
        {"00", "02", "2010", 1},
        {"31", "04", "2020", 1},
        {"15", "13", "2020", 1},
        {"01", "01", "1899", 1},
        {"01", "01", "9998", 2},
        {"31", "04", "9998", 1},
        {" 8", " 8", "2001", 0},
        {"08", "08", "2001", 0},
        {"31", "12", "1900", 0},
        // Fields that are not numbers make an invalid date.
        {"1a", "01", "2020", 1},
        {"01", "x ", "2020", 1},
        {"01", "01", "20.0", 1},
        {"1.", "01", "2020", 1},
        {"01", "01", "", 1},
        {"--", "01", "2020", 1},
    };
    for (const auto& c : cases) {
        int f = -1;
        verifica_data(c.gg, c.mm, c.aa, f);
        EXPECT_EQ(f, c.f) << c.gg << "/" << c.mm << "/" << c.aa;
    }
}

TEST(CalendarDates, VerificaDataAgainstToday) {
    // Read today's date around the checks, so that a change of day during the test shows.
    for (;;) {
        const std::string today = todayText();
        std::string tomorrow = today;
        add_one_day(tomorrow);
        const int fToday = check(today);
        const int fTomorrow = check(tomorrow);
        // If midnight passes during the round, the two results may belong to different days, so
        // the round is thrown away and repeated.
        if (todayText() != today) continue;
        // Today itself is still accepted; the future begins with the next day.
        EXPECT_EQ(fToday, 0) << today;
        EXPECT_EQ(fTomorrow, 2) << tomorrow;
        break;
    }
}

// The century rule shows in 1700, 1900 and 2100 against 2000, while 1500 is a leap year as in the
// Julian calendar. Zero and negative years are never leap here, not even -4.
TEST(CalendarDates, Bisestile) {
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true},  {2024, true}, {2023, false}, {1500, true},
                 {1700, false}, {1580, true},  {4, true},    {3, false},    {0, false},
                 {-4, false},   {2100, false}, {9996, true}};
    for (const auto& c : cases) EXPECT_EQ(bisestile(c.year), c.leap) << c.year;
}

// Steps each date both ways from the same start. A day is compared with the month's length but not
// checked for validity, so 35/01 becomes 36/01. Fields are written back padded with zeros, which
// turns " 9- 1-2023" into 10-01-2023, and a field cut to one character keeps that width.
TEST(CalendarDates, StepOneDay) {
    struct Case {
        const char* date;
        const char* next;
        const char* previous;
    } cases[] = {
        {"28/02/2023", "01/03/2023", "27/02/2023"},
        {"28/02/2024", "29/02/2024", "27/02/2024"},
        {"28/02/1900", "01/03/1900", "27/02/1900"},
        {"31/12/2023", "01/01/2024", "30/12/2023"},
        {"30/04/2023", "01/05/2023", "29/04/2023"},
        {" 9- 1-2023", "10-01-2023", "08-01-2023"},
        {"01/03/2024", "02/03/2024", "29/02/2024"},
        {"01/03/2023", "02/03/2023", "28/02/2023"},
        {"01/01/2024", "02/01/2024", "31/12/2023"},
        {"01/05/2023", "02/05/2023", "30/04/2023"},
        {"35/01/2020", "36/01/2020", "34/01/2020"}, // not checked
        {"31/13/2020", "01/14/2020", "30/13/2020"}, // other months have 31 days
        {"10.10.2020", "11.10.2020", "09.10.2020"}, // the separators are kept
        {"31/1", "01/2", "30/1"},                   // fields cut by a short text
    };
    for (const auto& c : cases) {
        // The routines change their argument in place, so each direction needs its own copy.
        std::string next = c.date, previous = c.date;
        add_one_day(next);
        minus_one_day(previous);
        EXPECT_EQ(next, c.next) << c.date;
        EXPECT_EQ(previous, c.previous) << c.date;
    }
}

// When a field cannot be read, or the result needs more characters than the field has, the text
// must stay untouched and exactly one line must appear. For example, 99 + 1 needs three characters
// where the day has two, and "9" would need a second one.
TEST(CalendarDates, StepOneDayLeavesWhatCannotBeReadOrWritten) {
    struct Case {
        const char* date;
        bool forward;
        const char* routine;
    } cases[] = {
        {"1x/01/2020", true, "add_one_day"},
        {"01/01/20a0", false, "minus_one_day"},
        {"31/12/9999", true, "add_one_day"}, // year 10000 does not fit
        {"99/01/2020", true, "add_one_day"},
        // Texts shorter than a date: a result longer than the characters its field has there
        // (found by fuzzing: it ended the program).
        {"9", true, "add_one_day"},
        {"31/12/99", true, "add_one_day"},
        {"1", false, "minus_one_day"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of one date out of the next check.
        rtl::ConsoleCapture console;
        std::string date = c.date;
        c.forward ? add_one_day(date) : minus_one_day(date);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(console.lines(), Lines{errorLine(1, c.date, c.routine)});
    }
}

// Runs every routine over every pair. Each comparison exists under two names with the same
// results, but the line it prints carries the name that was called.
TEST(CalendarDates, Comparisons) {
    using Compare = bool (*)(ConstFixedText, ConstFixedText);
    struct Routine {
        Compare compare;
        const char* name;
        bool before, equal, after; // results for d1 before, equal to and after d2
    } routines[] = {
        {dat_eq, "dat_eq", false, true, false}, {data_eq, "data_eq", false, true, false},
        {dat_lt, "dat_lt", true, false, false}, {data_lt, "data_lt", true, false, false},
        {dat_le, "dat_le", true, true, false},  {data_le, "data_le", true, true, false},
        {dat_gt, "dat_gt", false, false, true}, {data_gt, "data_gt", false, false, true},
        {dat_ge, "dat_ge", false, true, true},  {data_ge, "data_ge", false, true, true},
    };
    // `order` is how d1 stands to d2 by year, month and day, not as text: 31/12/2020 comes before
    // 01/01/2021. A bad date still takes part with the numbers read from it, so month 13 follows
    // month 12 and the year 2x20 counts as 0. `lines` is a function because the expected line
    // quotes the routine; null means no output.
    struct Pair {
        const char* d1;
        const char* d2;
        int order; // -1, 0, 1
        Lines (*lines)(const char* routine);
    } pairs[] = {
        {"01/02/2020", "15/01/2021", -1, nullptr},
        {"15/01/2021", "01/02/2020", 1, nullptr},
        {"15/01/2021", "15-01-2021", 0, nullptr},
        {"31/12/2020", "01/01/2021", -1, nullptr},
        {"02/01/2021", "01/01/2021", 1, nullptr},
        {"01/01/9999", "01/01/9999", 0, nullptr}, // later than today: no line
        // Invalid dates are compared after their lines.
        {"01/13/2020", "01/12/2020", 1,
         [](const char* r) { return Lines{errorLine(1, "01/13/2020", r)}; }},
        {"01/01/2020", "31/04/2020", -1,
         [](const char* r) { return Lines{errorLine(2, "31/04/2020", r)}; }},
        // A field that is not a number counts as 0.
        {"01/01/2020", "01/01/2x20", 1,
         [](const char* r) { return Lines{errorLine(2, "01/01/2x20", r)}; }},
    };
    for (const auto& r : routines) {
        for (const auto& p : pairs) {
            SCOPED_TRACE(std::string(r.name) + " " + p.d1 + " " + p.d2);
            rtl::ConsoleCapture console;
            // Picks the routine's expected answer for this order: for dat_le, -1 and 0 give true
            // and 1 gives false.
            const bool expected = p.order < 0 ? r.before : p.order == 0 ? r.equal : r.after;
            EXPECT_EQ(r.compare(p.d1, p.d2), expected);
            EXPECT_EQ(console.lines(), p.lines ? p.lines(r.name) : Lines{});
        }
    }
}

// The result is the first date minus the second, negative when the first is earlier. The long span
// shows that 1900 has no 29 February: 101 years of 365 days, 25 leap days and one more day make
// 36891.
TEST(CalendarDates, DataDiff) {
    struct Case {
        const char* d1;
        const char* d2;
        int days;
    } cases[] = {
        {"01/03/2023", "01/02/2023", 28},    {"01/03/2024", "01/02/2024", 29},
        {"01/01/2024", "01/01/2023", 365},   {"01/01/2023", "01/01/2024", -365},
        {"01/01/2025", "01/01/2024", 366},   {"15/06/2023", "15/06/2023", 0},
        {"01/03/2001", "28/02/1900", 36891}, {"01/01/2000", "31/12/1999", 1},
        {"31/12/1999", "01/01/2000", -1},    {"15-08-2024", "15/08/2024", 0},
    };
    for (const auto& c : cases) {
        rtl::ConsoleCapture console;
        EXPECT_EQ(data_diff(c.d1, c.d2), c.days) << c.d1 << " " << c.d2;
        EXPECT_EQ(console.lines(), Lines{});
    }
}

TEST(CalendarDates, DataDiffOfAnInvalidDateReportsEachCheck) {
    rtl::ConsoleCapture console;
    // 31/04 reads as day 31 of April: one day after 30/04.
    EXPECT_EQ(data_diff("31/04/2023", "30/04/2023"), 1);
    // The order of the lines shows the checks made on the way: data_gt receives the bad date as
    // its second argument, then data_eq and data_diff itself report it as the first. The
    // difference is still returned after all three.
    EXPECT_EQ(console.lines(),
              (Lines{errorLine(2, "31/04/2023", "data_gt"), errorLine(1, "31/04/2023", "data_eq"),
                     errorLine(1, "31/04/2023", "data_diff")}));
}
