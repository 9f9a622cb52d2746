#include "support/calendar_dates.h"

#include "platform/console_lines.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>

namespace enf {
namespace {

constexpr int dateLength = 10;
constexpr int gregorianStart = 1582;
constexpr int firstValidYear = 1900;

// The three fields of a date, a leading '0' of the day and month blanked.
struct DateFields {
    kalvot::FixedField<2> day;
    kalvot::FixedField<2> month;
    kalvot::FixedField<4> year;
};

DateFields takeFields(ConstFixedText date) {
    DateFields fields;
    fields.day.assign(date.sub(0, 2).view());
    fields.month.assign(date.sub(3, 2).view());
    fields.year.assign(date.sub(6, 4).view());
    if (fields.day[0] == '0') fields.day[0] = ' ';
    if (fields.month[0] == '0') fields.month[0] = ' ';
    return fields;
}

// Bound of the values read from fields, far beyond any date.
constexpr int fieldValueLimit = 100000000;

// A field read as a decimal integer with its blanks ignored; nothing when it is not a number.
std::optional<int> fieldInteger(ConstFixedText field) {
    int sign = 1;
    int value = 0;
    bool signAllowed = true;
    bool digits = false;
    for (char c : field.view()) {
        if (c == ' ') continue;
        if (signAllowed && (c == '-' || c == '+')) {
            sign = c == '-' ? -1 : 1;
        } else if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), fieldValueLimit);
            digits = true;
        } else {
            return std::nullopt;
        }
        signAllowed = false;
    }
    if (!signAllowed && !digits) return std::nullopt; // a sign alone
    return sign * value;
}

// Day, month and year of a date; nothing when a field is not a number.
struct Date {
    int day;
    int month;
    int year;
};

std::optional<Date> readDate(const DateFields& fields) {
    const auto day = fieldInteger(fields.day.text());
    const auto month = fieldInteger(fields.month.text());
    const auto year = fieldInteger(fields.year.text());
    if (!day || !month || !year) return std::nullopt;
    return Date{*day, *month, *year};
}

// Months outside 1 to 12 count as months of 31 days.
int monthLength(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return bisestile(year) ? 29 : 28;
    default:
        return 31;
    }
}

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// The console line of a date that routine cannot take, showing its 10 characters as passed;
// which is "data1" or "data2".
void formatError(const char* which, ConstFixedText date, std::string_view routine) {
    rtl::consoleLine({" ERRORE nel formato di " + std::string(which) + " ",
                      date.sub(0, dateLength).view(),
                      " in '" + std::string(routine) + "' (CHAR_transf)"});
}

// The console line of a date that verifica_data finds invalid.
void checkDate(ConstFixedText date, const DateFields& fields, const char* which,
               std::string_view routine) {
    int f = dateValid;
    verifica_data(fields.day.text(), fields.month.text(), fields.year.text(), f);
    if (f == dateInvalid) formatError(which, date, routine);
}

// Both dates checked and read (a field that is not a number counts as 0).
std::pair<Date, Date> checkedDates(ConstFixedText d1, ConstFixedText d2, std::string_view routine) {
    const DateFields f1 = takeFields(d1);
    const DateFields f2 = takeFields(d2);
    checkDate(d1, f1, "data1", routine);
    checkDate(d2, f2, "data2", routine);
    const Date zero{0, 0, 0};
    return {readDate(f1).value_or(zero), readDate(f2).value_or(zero)};
}

// -1, 0 or 1 as d1 comes before, equals or comes after d2.
int compareDates(ConstFixedText d1, ConstFixedText d2, std::string_view routine) {
    const auto [a, b] = checkedDates(d1, d2, routine);
    const auto ka = std::tie(a.year, a.month, a.day);
    const auto kb = std::tie(b.year, b.month, b.day);
    return ka < kb ? -1 : ka == kb ? 0 : 1;
}

// Whether value fits the characters of field, which a short text may cut.
bool fits(int value, ConstFixedText field) {
    return static_cast<int>(std::to_string(value).size()) <= field.length();
}
// Writes value right-justified over field, which it fits.
void writeRightJustified(FixedText field, int value) {
    const std::string digits = std::to_string(value);
    field.assign(std::string(static_cast<std::size_t>(field.length()) - digits.size(), ' ') +
                 digits);
}

// Writes the stepped date back: the day, the month and year when they changed, then a blank
// first position of the day or month becomes '0'. Nothing is written unless all of that fits
// the fields as the text holds them.
void writeDate(FixedText d1, const Date& before, const Date& after, std::string_view routine) {
    const bool monthChanged = after.month != before.month, yearChanged = after.year != before.year;
    if (!fits(after.day, d1.sub(0, 2)) || (monthChanged && !fits(after.month, d1.sub(3, 2))) ||
        (yearChanged && !fits(after.year, d1.sub(6, 4)))) {
        formatError("data1", d1, routine);
        return;
    }
    writeRightJustified(d1.sub(0, 2), after.day);
    if (monthChanged) writeRightJustified(d1.sub(3, 2), after.month);
    if (yearChanged) writeRightJustified(d1.sub(6, 4), after.year);
    for (int pos : {0, 3})
        if (pos < d1.length() && d1[pos] == ' ') d1[pos] = '0';
}

// The date as read for stepping; nothing (with the console line) when a field is not a number.
std::optional<Date> dateToStep(ConstFixedText d1, std::string_view routine) {
    const auto date = readDate(takeFields(d1));
    if (!date) formatError("data1", d1, routine);
    return date;
}

// Days from a fixed origin: 365 per year, the leap days of the years before, the days of the
// months before and the day.
int dayNumber(const Date& d) {
    int leapDays = 0;
    for (int y = 1; y < d.year; ++y) leapDays += bisestile(y) ? 1 : 0;
    int monthDays = 0;
    for (int m = 1; m < d.month; ++m) monthDays += monthLength(m, d.year);
    return 365 * d.year + leapDays + monthDays + d.day;
}

} // namespace

void verifica_data(ConstFixedText gg, ConstFixedText mm, ConstFixedText aa, int& f) {
    f = dateInvalid;
    if (!fieldInteger(gg) || !fieldInteger(mm) || !fieldInteger(aa)) return;
    const auto truncated = [](ConstFixedText field) {
        float value = 0.0f;
        ascreal(field, value);
        return static_cast<int>(
            std::trunc(std::clamp<float>(value, -fieldValueLimit, fieldValueLimit)));
    };
    const int g = truncated(gg);
    const int m = truncated(mm);
    const int a = truncated(aa);
    if (m < 1 || m > 12 || g < 1 || g > monthLength(m, a) || a < firstValidYear) return;
    const Date now = today();
    const bool later = std::tie(a, m, g) > std::tie(now.year, now.month, now.day);
    f = later ? dateLaterThanToday : dateValid;
}

bool bisestile(int anno) {
    if (anno < 4) return false;
    if (anno < gregorianStart) return anno % 4 == 0;
    return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

void add_one_day(FixedText d1) {
    const auto date = dateToStep(d1, "add_one_day");
    if (!date) return;
    Date next = *date;
    if (++next.day == monthLength(date->month, date->year) + 1) {
        next.day = 1;
        next.month = date->month == 12 ? 1 : date->month + 1;
        if (date->month == 12) ++next.year;
    }
    writeDate(d1, *date, next, "add_one_day");
}

void minus_one_day(FixedText d1) {
    const auto date = dateToStep(d1, "minus_one_day");
    if (!date) return;
    Date previous = *date;
    if (--previous.day == 0) {
        previous.month = date->month == 1 ? 12 : date->month - 1;
        if (date->month == 1) --previous.year;
        previous.day = monthLength(previous.month, previous.year);
    }
    writeDate(d1, *date, previous, "minus_one_day");
}

bool dat_eq(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "dat_eq") == 0;
}
bool dat_lt(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "dat_lt") < 0;
}
bool dat_le(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "dat_le") <= 0;
}
bool dat_gt(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "dat_gt") > 0;
}
bool dat_ge(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "dat_ge") >= 0;
}
bool data_eq(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "data_eq") == 0;
}
bool data_lt(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "data_lt") < 0;
}
bool data_le(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "data_le") <= 0;
}
bool data_gt(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "data_gt") > 0;
}
bool data_ge(ConstFixedText d1, ConstFixedText d2) {
    return compareDates(d1, d2, "data_ge") >= 0;
}

int data_diff(ConstFixedText d1_, ConstFixedText d2_) {
    kalvot::FixedField<dateLength> later(d1_.view());
    kalvot::FixedField<dateLength> earlier(d2_.view());
    int sign = 1;
    if (data_gt(earlier.text(), later.text())) {
        std::swap(later, earlier);
        sign = -1;
    }
    if (data_eq(later.text(), earlier.text())) return 0;
    const auto [a, b] = checkedDates(later.text(), earlier.text(), "data_diff");
    return sign * (dayNumber(a) - dayNumber(b));
}

} // namespace enf
