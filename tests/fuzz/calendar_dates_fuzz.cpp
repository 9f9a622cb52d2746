// Calendar dates on any two texts: the comparisons order them consistently, the difference
// agrees with the civil calendar for valid dates, and stepping a day forth and back returns
// the date.
// Input: the two dates' texts of 10 characters each, the length of a stepped text (byte), a
// year (16 bits).
#include "fuzz_input.h"
#include "support/calendar_dates.h"

#include <chrono>
#include <string>

using namespace enf;
namespace chrono = std::chrono;

namespace {

struct Civil {
    bool valid;
    chrono::sys_days days;
};

// The date in the civil calendar, when verifica_data accepts it (the year is 1900 or later).
Civil civil(const std::string& date) {
    std::string day = date.substr(0, 2), month = date.substr(3, 2), year = date.substr(6, 4);
    int f = -1;
    verifica_data(day, month, year, f);
    FUZZ_CHECK(f == dateValid || f == dateInvalid || f == dateLaterThanToday);
    if (f == dateInvalid) return {false, {}};
    const chrono::year_month_day ymd{chrono::year(std::stoi(year)),
                                     chrono::month(static_cast<unsigned>(std::stoi(month))),
                                     chrono::day(static_cast<unsigned>(std::stoi(day)))};
    FUZZ_CHECK(ymd.ok());
    return {true, chrono::sys_days(ymd)};
}

// Fields of digits after leading blanks, which std::stoi reads as the routines do.
bool plainDigits(const std::string& date) {
    for (int start : {0, 3, 6}) {
        const std::string field = date.substr(start, start == 6 ? 4 : 2);
        const size_t first = field.find_first_not_of(' ');
        if (first == std::string::npos) return false;
        for (size_t i = first; i < field.size(); ++i)
            if (field[i] < '0' || field[i] > '9') return false;
    }
    return true;
}

void checkOrder(const std::string& a, const std::string& b) {
    const bool lt = dat_lt(a, b), eq = dat_eq(a, b), gt = dat_gt(a, b);
    FUZZ_CHECK(lt + eq + gt == 1);
    FUZZ_CHECK(dat_le(a, b) == (lt || eq) && dat_ge(a, b) == (gt || eq));
    FUZZ_CHECK(data_lt(a, b) == lt && data_eq(a, b) == eq && data_gt(a, b) == gt);
    FUZZ_CHECK(data_le(a, b) == (lt || eq) && data_ge(a, b) == (gt || eq));
    FUZZ_CHECK(dat_lt(b, a) == gt && dat_gt(b, a) == lt);

    const int diff = data_diff(a, b);
    FUZZ_CHECK(data_diff(b, a) == -diff);
    if (eq) FUZZ_CHECK(diff == 0);

    if (!plainDigits(a) || !plainDigits(b)) return;
    const Civil ca = civil(a), cb = civil(b);
    if (ca.valid && cb.valid) FUZZ_CHECK(diff == (ca.days - cb.days).count());
}

// A valid date goes one day forth and back to the same date; the day after is one day later.
void checkSteps(const std::string& date) {
    std::string next = date;
    add_one_day(next);
    FUZZ_CHECK(next.size() == date.size());
    std::string back = next;
    minus_one_day(back);
    if (!plainDigits(date)) return;
    const Civil c = civil(date);
    if (!c.valid) return;
    const chrono::year_month_day following{c.days + chrono::days(1)};
    if (following.year() > chrono::year(9999)) return;
    FUZZ_CHECK(data_diff(next, date) == 1);
    FUZZ_CHECK(civil(next).valid && civil(next).days == c.days + chrono::days(1));
    FUZZ_CHECK(data_eq(back, date) && civil(back).days == c.days);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    std::string a(10, ' '), b(10, ' ');
    for (char& c : a) c = static_cast<char>(input.byte());
    for (char& c : b) c = static_cast<char>(input.byte());
    const size_t length = input.byte();
    const int year = input.take<int16_t>();
    checkOrder(a, b);
    checkSteps(a);
    // Stepping a text of any length: the date's fields are its first 10 characters.
    std::string text = a.substr(0, std::min<size_t>(length, a.size()));
    add_one_day(text);
    minus_one_day(text);
    FUZZ_CHECK(text.size() == std::min<size_t>(length, a.size()));
    FUZZ_CHECK(bisestile(year) == (year >= 1582 ? chrono::year(year).is_leap()
                                   : year >= 4  ? year % 4 == 0
                                                : false));
    return 0;
}
