// Day numbers, weekdays and month steps of date axes, the date label texts, and the public
// routines incdat, trfdat and nwkday.
#include "graphs/dates.h"

#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kalvot {

namespace {

// Gregorian rule on any year, also beyond the 32-bit range that stepping may reach.
bool leapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int month, long long year) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : lengths[month - 1];
}

long long daysInYear(long long year) {
    return leapYear(year) ? 366 : 365;
}

long long floorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days of the years before `year`, counted from the start of year 1 (negative before it).
long long daysBeforeYear(long long year) {
    long long y = year - 1;
    return 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}

// 1 for 1 January.
int dayOfYear(int day, int month, long long year) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    month = std::clamp(month, 1, 12);
    return before[month - 1] + day + (month > 2 && leapYear(year) ? 1 : 0);
}

// A continuous count of days: equal steps between any two dates.
long long serialDay(int day, int month, long long year) {
    return daysBeforeYear(year) + dayOfYear(day, month, year);
}

// A Gregorian cycle of 400 years: 4800 months of 146097 days, whatever month it starts in.
constexpr long long cycleMonths = 4800;
constexpr long long cycleDays = 146097;

// Day numbers are taken whole: nearest to zero after 0.1 is added away from zero. False for
// values that hold no 32-bit day number.
bool wholeDayNumber(float value, int* n) {
    double v = value >= 0 ? static_cast<double>(value) + 0.1 : static_cast<double>(value) - 0.1;
    const std::optional<int> whole = checkedInt(v);
    if (!whole) return false;
    *n = *whole;
    return true;
}

int monthsPerStep(int code) {
    static const int months[8] = {0, 1, 3, 6, 12, 2, 24, 48};
    return code >= 1 && code <= 7 ? months[code] : 0;
}

struct DateNames {
    const char* months[12];
    const char* weekdays[7];
};

// The names as the labels show them; "!" is the accent escape that the label drawing turns
// into one accented letter.
const DateNames dateNames[3] = {
    {{"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
    {{"Januar", "Februar", "M!arz", "April", "Mai", "Juni", "Juli", "August", "September",
      "Oktober", "November", "Dezember"},
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Sonnabend", "Sonntag"}},
    {{"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
      "Octubre", "Noviembre", "Diciembre"},
     {"Lunes", "Martes", "Mi!ercoles", "Jueves", "Viernes", "S!abado", "Domingo"}},
};

constexpr int english = 0, german = 1, spanish = 2;

// A name, or its first `length` characters, into part (at least 16 bytes). A cut never falls
// between the accent escape "!" and its letter: "Mi!ercoles" gives "Mi!e", drawn as "Mié".
void copyName(char* part, const char* name, int length, bool upperCase) {
    if (length > 0 && static_cast<int>(std::strlen(name)) > length && name[length - 1] == '!')
        ++length;
    copyText(part, name, length);
    if (upperCase) upperCaseText(part);
}

// A day or month number: two digits when asked for or when it has two.
void copyNumber(char* part, int value, bool twoDigits) {
    formatInt(value, part, 16, twoDigits || value >= 10 ? 2 : 1, 1);
}

} // namespace

int daysInMonth(int month, int year) {
    return monthLength(std::clamp(month, 1, 12), year);
}

bool setBaseDate(PlotContext* ctx, int day, int month, int year) {
    if (checkDate(ctx, day, month, year) != 0) return false;
    BaseDate& b = ctx->baseDate;
    b.baseDay = day;
    b.baseMonth = month;
    b.baseYear = year;
    b.baseDayOfYear = dayOfYear(day, month, year);
    b.baseDateSet = 1;
    return true;
}

int dayNumber(PlotContext* ctx, int day, int month, int year) {
    if (checkDate(ctx, day, month, year) != 0) return 0;
    const BaseDate& b = ctx->baseDate;
    if (b.baseDateSet != 1) {
        setUserMessage(ctx, "No base date is defined with basdat");
        warn(ctx, 105);
        return 0;
    }
    long long n = serialDay(day, month, year) - serialDay(b.baseDay, b.baseMonth, b.baseYear);
    if (n < INT_MIN || n > INT_MAX) {
        warnInt(ctx, 2, year);
        return 0;
    }
    return static_cast<int>(n);
}

bool dateOfDayNumber(PlotContext* ctx, int n, int* day, int* month, int* year) {
    const BaseDate& b = ctx->baseDate;
    if (b.baseDateSet != 1) {
        setUserMessage(ctx, "No base date is defined with basdat");
        warn(ctx, 111);
        return false;
    }
    long long serial = daysBeforeYear(b.baseYear) + b.baseDayOfYear + n;
    // The year from the mean year of the Gregorian cycle, then corrected by whole years.
    long long y = floorDiv((serial - 1) * 400, cycleDays) + 1;
    while (serial <= daysBeforeYear(y)) --y;
    while (serial > daysBeforeYear(y) + daysInYear(y)) ++y;
    if (y < INT_MIN || y > INT_MAX) {
        warnInt(ctx, 2, n); // a base date so late that the year leaves 32 bits
        return false;
    }
    long long d = serial - daysBeforeYear(y);
    int m = 1;
    while (d > monthLength(m, y)) d -= monthLength(m++, y);
    *day = static_cast<int>(d);
    *month = m;
    *year = static_cast<int>(y);
    return true;
}

int weekdayOf(PlotContext* ctx, int day, int month, int year) {
    if (checkDate(ctx, day, month, year) != 0) return 0;
    // Counted from 5 July 1999, a Monday.
    long long n = serialDay(day, month, year) - serialDay(5, 7, 1999);
    return static_cast<int>(((n % 7) + 7) % 7) + 1;
}

int countDateSteps(PlotContext* ctx, float from, float to, int code) {
    int start = 0;
    if (!wholeDayNumber(from, &start)) return 0;
    int day = 0, month = 0, year = 0;
    if (!dateOfDayNumber(ctx, start, &day, &month, &year)) return 0;
    double target = to < from ? 2.0 * from - to : to;
    if (!std::isfinite(target)) return 0;
    // Whole months from the start of the month of `from` while they end by the target.
    double reached = from;
    long long months = 0;
    long long cycles = static_cast<long long>((target - reached) / cycleDays);
    if (cycles > 0) {
        reached += static_cast<double>(cycles * cycleDays);
        months += cycles * cycleMonths;
    }
    long long y = year;
    int m = month;
    while (reached + monthLength(m, y) <= target) {
        reached += monthLength(m, y);
        ++months;
        if (++m > 12) m = 1, ++y;
    }
    int per = monthsPerStep(code);
    if (per == 0) return 0;
    return static_cast<int>(std::min<long long>(months / per, INT_MAX));
}

float advanceDateSteps(PlotContext* ctx, float from, float to, int* nominalDays, int steps,
                       int code) {
    *nominalDays = code == 4 ? 365 : code == 6 ? 730 : code == 7 ? 1461 : 30;
    if (steps <= 0) return from;
    int start = 0;
    if (!wholeDayNumber(from, &start)) return from;
    int day = 0, month = 0, year = 0;
    if (!dateOfDayNumber(ctx, start, &day, &month, &year)) return from;
    long long months = static_cast<long long>(steps) * monthsPerStep(code);
    bool forwards = to >= from;
    long long total = (months / cycleMonths) * cycleDays;
    months %= cycleMonths;
    long long y = year;
    int m = month;
    for (long long i = 0; i < months; ++i) {
        if (forwards) {
            total += monthLength(m, y);
            if (++m > 12) m = 1, ++y;
        } else {
            if (--m < 1) m = 12, --y;
            total += monthLength(m, y);
        }
    }
    return forwards ? static_cast<float>(from + static_cast<double>(total))
                    : static_cast<float>(from - static_cast<double>(total));
}

int joinDateParts(const char* a, int lengthA, const char* b, int lengthB, const char* c,
                  int lengthC, int separator, char* buffer, int size) {
    if (size < 1) return 0;
    const char* parts[3] = {a, b, c};
    const int lengths[3] = {lengthA, lengthB, lengthC};
    int n = 0;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        int length = std::min(static_cast<int>(std::strlen(parts[i])), std::max(lengths[i], 0));
        if (length == 0) continue;
        // A separator of code 0 would end the text: the parts then stand side by side.
        if (any && separator != 0 && n < size - 1) buffer[n++] = static_cast<char>(separator);
        for (int j = 0; j < length && n < size - 1; ++j) buffer[n++] = parts[i][j];
        any = true;
    }
    buffer[n] = '\0';
    return n;
}

int formatDateLabel(PlotContext* ctx, int day, int month, int year, int axis, char* buffer,
                    int size) {
    const AxisSettings& s = ctx->axisSettings;
    const int ax = std::clamp(axis, 1, 3) - 1;
    const int language = s.dateLanguage[ax] >= german && s.dateLanguage[ax] <= spanish
                             ? s.dateLanguage[ax]
                             : english;
    const bool upper = s.dateUpperCase[ax] == 1;
    const DateNames& names = dateNames[language];

    char dayPart[16] = "", monthPart[16] = "", yearPart[16] = "";
    switch (s.dateDayForm[ax]) {
    case 1:
    case 4:
        copyNumber(dayPart, day, s.dateDayForm[ax] == 4);
        break;
    case 0:
    case 3: {
        int weekday = weekdayOf(ctx, day, month, year);
        if (weekday == 0) break; // no weekday for a date before the calendar's years
        const char* name = names.weekdays[weekday - 1];
        if (s.dateDayForm[ax] == 3)
            copyName(dayPart, name, 15, upper);
        else if (language == german)
            copyName(dayPart, weekday == 6 ? "Sa" : name, 2, upper); // "So" is Sunday
        else
            copyName(dayPart, name, 3, upper);
        break;
    }
    default:
        break;
    }

    const int mi = std::clamp(month, 1, 12) - 1;
    switch (s.dateMonthForm[ax]) {
    case 0:
        // The short German March keeps the accent escape of "M!arz".
        copyName(monthPart, names.months[mi], language == german && mi == 2 ? 4 : 3, upper);
        break;
    case 3:
        copyName(monthPart, names.months[mi], 15, upper);
        break;
    case 5:
        copyName(monthPart, dateNames[language == spanish ? spanish : english].months[mi], 1,
                 upper);
        break;
    case 1:
    case 4:
        copyNumber(monthPart, month, s.dateMonthForm[ax] == 4);
        break;
    default:
        break;
    }

    int yearLength = 0;
    if (s.dateYearForm[ax] == 0) {
        formatInt(year, yearPart, sizeof yearPart, 0, 0);
        yearLength = 4;
    } else if (s.dateYearForm[ax] == 1) {
        formatInt(((year % 100) + 100) % 100, yearPart, sizeof yearPart, 2, 1);
        yearLength = 2;
    }

    const char* d = dayPart;
    const char* m = monthPart;
    const char* y = yearPart;
    const int dl = 15, ml = 15, yl = yearLength;
    const int sep = s.dateSeparator[ax];
    switch (s.dateOrder[ax]) {
    case 1:
        return joinDateParts(d, dl, y, yl, m, ml, sep, buffer, size);
    case 2:
        return joinDateParts(m, ml, d, dl, y, yl, sep, buffer, size);
    case 3:
        return joinDateParts(m, ml, y, yl, d, dl, sep, buffer, size);
    case 4:
        return joinDateParts(y, yl, d, dl, m, ml, sep, buffer, size);
    case 5:
        return joinDateParts(y, yl, m, ml, d, dl, sep, buffer, size);
    default:
        return joinDateParts(d, dl, m, ml, y, yl, sep, buffer, size);
    }
}

} // namespace kalvot

using namespace kalvot;

extern "C" int incdat(int day, int month, int year) {
    PlotContext* ctx = enterRoutine(0, 3, "incdat");
    if (ctx == nullptr) return 0;
    return dayNumber(ctx, day, month, year);
}

extern "C" void trfdat(int n, int* day, int* month, int* year) {
    PlotContext* ctx = enterRoutine(0, 3, "trfdat");
    if (ctx == nullptr) return;
    int d = 0, m = 0, y = 0;
    if (!dateOfDayNumber(ctx, n, &d, &m, &y)) return;
    if (day != nullptr) *day = d;
    if (month != nullptr) *month = m;
    if (year != nullptr) *year = y;
}

extern "C" int nwkday(int day, int month, int year) {
    PlotContext* ctx = enterRoutine(0, 3, "nwkday");
    if (ctx == nullptr) return 0;
    return weekdayOf(ctx, day, month, year);
}
